#pragma once

#include "imgprc/FileName.h"
#include "imgtools/ImageWorker.h"

#include <QString>
#include <QStringList>
#include <cstdint>

// Converting a folder of pictures into another type: the type names of the window's lists, which
// files a run takes, and the folder worker. Every output is written through a temporary file and
// a rename; nothing is written into the source folder unless it is also the export folder.
namespace picconvert {

// The seven types the tool converts between, in the order of its lists.
extern const QStringList kTypeNames;

// The picture type code of a type name, compared after upper-casing: the seven names, and
// "CXIMAGE_FORMAT_UNKNOWN" (0) and "CMAX_IMAGE_FORMATS" (16). Unlike imgprc::ExtToImageFormat
// there is no GIF: "GIF" and every other text give 16.
imgprc::ImageFormat FormatCodeOf(const QString& text);

// The names of folder's regular files a run takes, sorted as the file helpers list them: with
// sourceFormat 0 those of the seven types, else those whose extension has that code. Files the
// run would take but whose names are not UTF-8 are left out and, when leftOut is given, named
// there (zz::fs::ListFiles).
QStringList ListSources(const QString& folder, imgprc::ImageFormat sourceFormat,
                        QStringList* leftOut = nullptr);

// What the window hands its worker; the worker keeps its own copy.
struct ConvertJob {
    QString SourceFolder; // ends in "/"
    QString ExportFolder; // ends in "/"
    QString TargetExt;    // the target list's text, e.g. "PNG"
    imgprc::ImageFormat TargetFormat = imgprc::FormatUnknown;
    int32_t Quality = 80;        // JPEG quality of a JPG target
    int32_t TiffCompression = 1; // TIFF compression code of a TIF target
    QStringList Files;           // ListSources at the start of the run
};

// One file the worker has finished (converted, copied, or passed over as already there).
struct ConvertReport {
    QString Name;      // the source file's name
    int32_t DoneFiles; // files finished so far in this run, this one included
    QString Error;     // why the file was not converted; empty when it was done
};

// Why a file failed, as the window's final status names it.
extern const QString kCannotConvert;
extern const QString kCannotCopy;

// The output path of a source name: the name's extension (ExtractExt: after its last dot)
// replaced by "." + targetExt in the export folder, or "." + targetExt appended when the name
// has no dot ("bmp" becomes "bmp.PNG").
QString DestinationOf(const ConvertJob& job, const QString& name);

// Which files of job.Files may write their destination, decided in file order before any work
// starts: a destination that is another source of the run, or that an earlier file of the run
// writes, is refused (zz::fs::RunTargets). A file already in the export folder under the
// destination's name in another letter case stands for the destination, so IMG.BMP never
// turns into a JPG over the source IMG.jpg on a disk that ignores case.
QList<bool> ClaimDestinations(const ConvertJob& job);

// Converts one file of job.Files. A destination that names the source (ignoring case) is
// passed over; one the run may not write (claimed false) is not written and the report says
// why; a file of the target's own type is copied, unless a file of that name (ignoring case) is
// in the export folder already, which is left alone. Every other file goes through the
// conversion library with the job's JPEG quality or TIFF compression.
ConvertReport ConvertOne(const ConvertJob& job, const QString& name, int32_t done, bool claimed);

// The folder worker: every file of job.Files in order, each reported before the next starts.
void ConvertThread(ConvertJob job, const imgtools::Reporter<ConvertReport>& report,
                   const imgtools::StopFlag& stop);

} // namespace picconvert
