#pragma once

#include "extlib/imgbridge/Binding.h"
#include "imgtools/ImageInfo.h"
#include "imgtools/ImageWorker.h"

#include <QString>
#include <cstdint>

// Adjusting the contrast of pictures: the parameter rule of the two track bars, one picture
// adjusted in a working folder, and the folder worker. Working copies live in a private folder of
// the operation, never beside the user's pictures; every output is written through a temporary
// file and a rename.
namespace piccontrast {

using imgtools::contrast::IMG_INFO_IN;
using imgtools::contrast::IMG_INFO_OUT;

// How a picture is adjusted: automatically (AutoContrast: a subtracted, b the margin kept at each
// end) or by hand (AdjustContrast: a widens each channel's range at each end, b is added).
struct ContrastParams {
    bool automatic = false;
    int32_t a = 0;
    int32_t b = 0;
};

// The parameters of the two track bars, from their positions and their ranges (maximum -
// minimum), in 32-bit integers. Automatic: a = lightness * 200 / range, b = brightness * 100 /
// range, multiplied first. Manual: a = -(200 / range) * lightness, b = 50 - (100 / range) *
// brightness, divided first.
ContrastParams ContrastParameters(bool automatic, int32_t lightness, int32_t lightnessRange,
                                  int32_t brightness, int32_t brightnessRange);

// The kinds of picture the tool adjusts, by extension in any letter case; "jpeg" counts as JPG.
enum class Kind { Bmp, Jpg, Other };
Kind KindOf(const QString& path);

// The picture's ImageFormat code for the conversion library: a JPEG for "jpeg" too.
int TypeOf(const QString& path);

// Why a picture failed, as the messages name it.
extern const QString kCannotRead;
extern const QString kCannotConvert;
extern const QString kCannotWrite;
// What the tool says of a picture that is neither BMP nor JPG.
extern const QString kUnsupported;

// The JPEG quality of the outputs.
inline constexpr int kOutputQuality = 90;

// The most memory a folder run's work on a picture holds for each of its pixels: the picture as a
// 24-bit bitmap, beside the files the conversion library reads and writes whole. Measured on 24
// Mpx pictures: 7.2 bytes a pixel from a JPEG, 8.9 from a BMP.
inline constexpr long long kHeldBytesPerPixel = 9;

// Adjusts a BMP or JPG picture into workDir: its working copy, shrunk to previewWidth wide with
// its height in proportion when previewWidth is not 0, adjusted, then passed through Mix2 in
// the picture's own kind (a JPG at quality 90, a BMP through a quality-100 JPEG).
// passed receives that file in workDir. "" or why it failed.
QString AdjustInWorkDir(const imgbridge::Binding& bridge, const QString& picture,
                        const ContrastParams& params, int previewWidth, const QString& workDir,
                        QString& passed);

// One picture of a folder run (name from job.Files, numbered index): adjusted into outputFolder
// (the job's, trimmed, with its closing slash) under its own name. The report names the source
// path in strSrcPath, the output path in strDstPath, and says why the picture failed, if it did;
// a failed picture writes nothing, and so does one whose output the run may not write (claimed
// false, imgtools::ClaimOutputs).
IMG_INFO_OUT ContrastOne(const IMG_INFO_IN& job, const QString& outputFolder, const QString& name,
                         int32_t index, bool claimed);

// The folder worker: every picture of job.Files in order, each reported before the next starts.
void ContrastThread(IMG_INFO_IN job, const imgtools::Reporter<IMG_INFO_OUT>& report,
                    const imgtools::StopFlag& stop);

} // namespace piccontrast
