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

// The most memory the conversion of a file holds for each of its pixels beside Magick's pixel
// cache (which the conversion library admits by Magick's own limits): the source file read
// whole and the 24-bit rows of a BMP or JPEG output. Measured on a 60 Mpx JPEG to BMP: 3.8 bytes.
inline constexpr long long kHeldBytesPerPixel = 4;

// Why a file failed, as the window's final status names it.
extern const QString kCannotConvert;
extern const QString kCannotCopy;

// The output path of a source name: the name's extension (ExtractExt: after its last dot)
// replaced by "." + targetExt in the export folder, or "." + targetExt appended when the name
// has no dot ("bmp" becomes "bmp.PNG").
QString DestinationOf(const ConvertJob& job, const QString& name);

// What a run does with one file of job.Files, decided for every file in file order before any
// work starts, so that no file's fate depends on how far the others have come.
enum class Plan {
    Write,   // converted, or copied for a file of the target's type, into its destination
    Itself,  // the destination names the source itself: nothing is written
    Present, // a file of the target's type whose destination name is in the export folder
             // already (in any letter case): that file is left alone
    Taken,   // the destination is another source of the run, a picture of the export folder when
             // that is the source folder (one the type filter left out is an original all the
             // same), or what an earlier file of the run writes: nothing is written
};

// The plans of job.Files in order. Destinations and sources name one file by zz::fs::RunTargets'
// rule: their folder's real location and their name ignoring case, so IMG.BMP never turns into
// a JPG over the source IMG.jpg, and a.bmp and A.jpg never both become a.JPG.
QList<Plan> PlanDestinations(const ConvertJob& job);

// Converts one file of job.Files by its plan. Write goes through the conversion library with
// the job's JPEG quality or TIFF compression, or copies a file of the target's type; Itself and
// Present are done without writing; Taken is reported with the reason.
ConvertReport ConvertOne(const ConvertJob& job, const QString& name, int32_t done, Plan plan);

// The folder worker: every file of job.Files in order, each reported before the next starts.
void ConvertThread(ConvertJob job, const imgtools::Reporter<ConvertReport>& report,
                   const imgtools::StopFlag& stop);

} // namespace picconvert
