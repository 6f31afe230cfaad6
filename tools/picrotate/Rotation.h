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

// The picture as a 24-bit BMP the library can load: a BMP picture is its own working copy, any
// other type is converted into workDir. "" or why it failed.
QString MakeSourceBmp(const imgbridge::Binding& bridge, const QString& picture, const QString& workDir,
                      QString& sourceBmp);

// What angle 0 writes for a BMP picture: a byte copy, or the picture loaded and saved again as
// a 24-bit BMP.
enum class Unturned { CopyFile, SaveAgain };

// Writes the picture (sourceBmp from MakeSourceBmp) turned by angle at output, in the picture's
// own type: a BMP straight, any other type through a BMP working copy converted back at quality
// 80. Angle 0 copies the picture byte for byte (never onto itself), or for a BMP with SaveAgain
// saves it again. destination is the scratch picture of the turn. "" or why it failed.
QString WriteRotated(const imgbridge::Binding& bridge, const QString& picture, const QString& sourceBmp,
                     const QString& output, int32_t angle, Unturned unturned, const QString& workDir,
                     imgprc::C24BitMap& destination);

// Saves picture at path through the write helper.
bool SaveBitmap(const imgprc::C24BitMap& picture, const QString& path, const QString& workDir);

// The folder run's last pass over an output: a JPG through Mix2, a BMP through a quality-100
// JPEG, Mix2 and back to BMP (the JPEG stays in workDir, so the output is a BMP all along).
QString PassThroughMix2(const imgbridge::Binding& bridge, const QString& output, const QString& workDir);

// One picture of a folder run (name from job.Files, numbered index): turned into the trimmed
// output folder under its own name and passed through Mix2. The report names the output path
// in strSrcPath and strDstPath and says why the picture failed, if it did.
IMG_INFO_OUT RotateOne(const IMG_INFO_IN& job, const QString& outputFolder, const QString& name,
                       int32_t index);

// The folder worker: every picture of job.Files in order, each reported before the next starts.
void RotateThread(IMG_INFO_IN job, const imgtools::Reporter<IMG_INFO_OUT>& report,
                  const imgtools::StopFlag& stop);

} // namespace picrotate
