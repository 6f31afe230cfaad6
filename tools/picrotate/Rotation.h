#pragma once

#include "extlib/imgbridge/Binding.h"
#include "imgprc/BitMap.h"
#include "imgtools/ImageInfo.h"
#include "imgtools/ImageWorker.h"

#include <QString>

// Turning pictures: the angle table, writing a turned picture in its own type, and the folder
// worker. Working copies live in a private folder of the operation (workDir), never beside the
// user's pictures; every output is written through a temporary file and a rename.
namespace picrotate {

using imgtools::rotation::IMG_INFO_IN;
using imgtools::rotation::IMG_INFO_OUT;

// Turns work into destination: 90 a quarter turn clockwise, -90 counter-clockwise, 180 a half
// turn, any other angle about the top-left corner at the same size (0 copies it).
void Rotate(const imgprc::C24BitMap& work, imgprc::C24BitMap& destination, int32_t angle);

// Why a picture failed, as the final messages name it.
extern const QString kCannotRead;
extern const QString kCannotWrite;

// The JPEG quality of turned outputs.
inline constexpr int kOutputQuality = 80;

// The most memory a folder run's work on a picture holds for each of its pixels: the picture and
// its turned copy as 24-bit bitmaps, beside the files the conversion library reads and writes
// whole. Measured on 24 Mpx pictures: 9.8 bytes a pixel from a JPEG, 11.9 from a BMP.
inline constexpr long long kHeldBytesPerPixel = 12;

// The picture's ImageFormat code, by the extension of its name.
int TypeOf(const QString& picture);

// Writes picture (source: its working copy, imgtools::LoadWorkingCopy) turned by angle at
// output, in the picture's own type: a BMP straight, any other type through a BMP working copy
// converted back at quality 80. Angle 0 copies the picture byte for byte, never onto itself.
// destination is the scratch picture of the turn. "" or why it failed.
QString WriteRotated(const imgbridge::Binding& bridge, const QString& picture,
                     const imgprc::C24BitMap& source, const QString& output, int32_t angle,
                     const QString& workDir, imgprc::C24BitMap& destination);

// One picture of a folder run (name from job.Files, numbered index): turned into the trimmed
// output folder under its own name, passed through Mix2 on the way (imgtools::PassThroughMix2:
// a JPG at quality 80, a BMP through a quality-100 JPEG, so a BMP at angle 0 too). A JPG at
// angle 0 is copied byte for byte (never onto itself) and the copy passed through Mix2. The
// report names the output path in strSrcPath and strDstPath and says why the picture failed, if
// it did. A picture whose output the run may not write (claimed false, imgtools::ClaimOutputs)
// writes nothing and says so.
IMG_INFO_OUT RotateOne(const IMG_INFO_IN& job, const QString& outputFolder, const QString& name,
                       int32_t index, bool claimed);

// The folder worker: every picture of job.Files in order, each reported before the next starts.
void RotateThread(IMG_INFO_IN job, const imgtools::Reporter<IMG_INFO_OUT>& report,
                  const imgtools::StopFlag& stop);

} // namespace picrotate
