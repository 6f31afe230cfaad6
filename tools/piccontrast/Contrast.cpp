/*
 * Adjusts picture contrast for one picture at a time or for a folder run. ContrastParameters turns
 * track-bar positions into the a and b of an automatic or manual adjustment. AdjustInWorkDir loads
 * a working copy, optionally shrinks it, adjusts it and passes it through Mix2, all inside a work
 * folder. ContrastOne wraps that for one folder entry and copies the result to the output path,
 * and ContrastThread runs ContrastOne over the job's files.
 */
#include "tools/piccontrast/Contrast.h"

#include "imgprc/Contrast.h"
#include "imgprc/FileName.h"
#include "imgtools/RunFolders.h"
#include "imgtools/WorkingCopy.h"
#include "platform/fs/Files.h"

namespace piccontrast {

// These texts are what a report's strError carries; an empty string means success.
const QString kCannotRead = QStringLiteral("无法读取相片");
const QString kCannotConvert = QStringLiteral("无法转换相片");
const QString kCannotWrite = QStringLiteral("无法写入调整后的相片");
const QString kUnsupported = QStringLiteral("不支持此格式图片,请选择bmp或jpg格式图片");

ContrastParams ContrastParameters(bool automatic, int32_t lightness, int32_t lightnessRange,
                                  int32_t brightness, int32_t brightnessRange) {
    // Automatic, multiplied first: lightness 50 with range 100 gives a = 50*200/100 = 100, and
    // brightness 30 with range 100 gives b = 30.
    if (automatic)
        return {true, lightness * 200 / lightnessRange, brightness * 100 / brightnessRange};
    // Manual, divided first: range 100 gives a = -2*50 = -100 and b = 50 - 1*30 = 20. With range
    // 150, 200/150 is 1, so a = -lightness.
    return {false, -(200 / lightnessRange) * lightness, 50 - (100 / brightnessRange) * brightness};
}

Kind KindOf(const QString& path) {
    // Compared upper-cased, so "Photo.Jpeg" and "x.JPG" are both Jpg.
    const QString ext = imgprc::ExtractExt(imgprc::ExtractName(path)).toUpper();
    if (ext == QLatin1String("BMP"))
        return Kind::Bmp;
    if (ext == QLatin1String("JPG") || ext == QLatin1String("JPEG"))
        return Kind::Jpg;
    return Kind::Other;
}

int TypeOf(const QString& path) {
    // Every Jpg kind gets FormatJpg whatever its spelling; other kinds take the code
    // ExtToImageFormat gives their extension.
    return KindOf(path) == Kind::Jpg
               ? imgprc::FormatJpg
               : imgprc::ExtToImageFormat(imgprc::ExtractExt(imgprc::ExtractName(path)));
}

QString AdjustInWorkDir(const imgbridge::Binding& bridge, const QString& picture,
                        const ContrastParams& params, int previewWidth, const QString& workDir,
                        QString& passed) {
    imgprc::C24BitMap bitmap;
    // A working copy that cannot be loaded, and a failed shrink below, are both reported as
    // unreadable.
    if (!imgtools::LoadWorkingCopy(bridge, picture, TypeOf(picture), workDir, bitmap))
        return kCannotRead;
    if (previewWidth > 0) {
        imgprc::C24BitMap preview;
        if (!imgtools::ShrinkToWidth(bitmap, preview, previewWidth))
            return kCannotRead;
        // From here the shrunk copy replaces the full-size one.
        bitmap.CopyFrom(preview);
    }
    if (params.automatic)
        imgprc::AutoContrast(bitmap, params.a, params.b);
    else
        imgprc::AdjustContrast(bitmap, params.a, params.b);
    // passed is empty when Mix2 produced no file, which is reported as a failed conversion.
    passed = imgtools::PassThroughMix2(bridge, bitmap, KindOf(picture) == Kind::Jpg, kOutputQuality, workDir);
    return passed.isEmpty() ? kCannotConvert : QString();
}

IMG_INFO_OUT ContrastOne(const IMG_INFO_IN& job, const QString& outputFolder, const QString& name,
                         int32_t index, bool claimed) {
    IMG_INFO_OUT report;
    report.strExt = imgprc::ExtractExt(name);
    report.strSrcPath = job.strSrcDir + name;
    report.strDstPath = outputFolder + name;
    report.nIndex = index;
    // The paths are filled in first, so a picture the run may not write still reports them.
    if (!claimed) {
        report.strError = imgtools::TargetTaken(name);
        return report;
    }
    report.strError = imgtools::WorkOnPicture([&](const imgbridge::Binding& bridge, const QString& workDir) {
        QString passed;
        const QString error = AdjustInWorkDir(bridge, report.strSrcPath,
                                              {job.bAuto, job.nParamA, job.nParamB}, 0, workDir, passed);
        if (!error.isEmpty())
            return error;
        // The output is only written once the adjustment succeeded, and a failed copy becomes
        // kCannotWrite.
        return zz::fs::CopyWholeFile(passed, report.strDstPath) ? QString() : kCannotWrite;
    });
    return report;
}

void ContrastThread(IMG_INFO_IN job, const imgtools::Reporter<IMG_INFO_OUT>& report,
                    const imgtools::StopFlag& stop) {
    // kHeldBytesPerPixel tells the run how much memory each picture's work holds, pixel by pixel.
    // The lambda's reference to job stays valid for this call, since job is this function's own
    // copy.
    imgtools::ForEachPictureInto(
        job, stop, report, kHeldBytesPerPixel,
        [&](const QString& outputFolder, const QString& name, int32_t index, bool claimed) {
            return ContrastOne(job, outputFolder, name, index, claimed);
        });
}

} // namespace piccontrast
