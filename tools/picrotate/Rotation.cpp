/*
 * Writes turned pictures in their own type for the single-picture path (WriteRotated, called by
 * the form) and for the folder worker (RotateThread to RotateOne to TurnAndPass). Each folder
 * picture is worked on in the workDir that imgtools::WorkOnPicture hands it. Every step reports
 * failure as kCannotRead or kCannotWrite and success as an empty string.
 */
#include "tools/picrotate/Rotation.h"

#include "imgprc/FileName.h"
#include "imgprc/Rotate.h"
#include "imgtools/RunFolders.h"
#include "imgtools/WorkingCopy.h"
#include "platform/fs/Files.h"
#include "platform/picture/PictureLimits.h"

#include <QDir>
#include <QFileInfo>

namespace picrotate {
namespace {

// canonicalFilePath is empty for a missing file, so both files must exist. Paths are compared
// after links and ".." are resolved.
bool SameFile(const QString& a, const QString& b) {
    const QFileInfo first(a), second(b);
    return first.exists() && second.exists() && first.canonicalFilePath() == second.canonicalFilePath();
}

// Copying a file onto itself would change nothing but its date.
bool CopyUnlessSame(const QString& picture, const QString& output) {
    return SameFile(picture, output) || zz::fs::CopyWholeFile(picture, output, zz::picture::kMaxFileBytes);
}

// A folder run's output of one JPG or BMP picture.
QString TurnAndPass(const imgbridge::Binding& bridge, const QString& picture, const QString& output,
                    int32_t angle, const QString& workDir) {
    const int type = TypeOf(picture);
    // A non-BMP picture at angle 0 is copied byte for byte and then passed through Mix2 in place.
    // A BMP still goes through loading and the pass.
    if (angle == 0 && type != imgprc::FormatBmp)
        return CopyUnlessSame(picture, output) && bridge.Mix2(output, output) ? QString() : kCannotWrite;
    imgprc::C24BitMap source, turned;
    if (!imgtools::LoadWorkingCopy(bridge, picture, type, workDir, source))
        return kCannotRead;
    // At angle 0, turned stays empty and the source itself is passed.
    if (angle != 0)
        Rotate(source, turned, angle);
    const QString passed = imgtools::PassThroughMix2(bridge, angle == 0 ? source : turned,
                                                     type == imgprc::FormatJpg, kOutputQuality, workDir);
    // An empty passed path means the pass failed, and the output is then reported as not written.
    return !passed.isEmpty() && zz::fs::CopyWholeFile(passed, output) ? QString() : kCannotWrite;
}

} // namespace

const QString kCannotRead = QStringLiteral("无法读取图片");
const QString kCannotWrite = QStringLiteral("无法写入旋转后的图片");

void Rotate(const imgprc::C24BitMap& work, imgprc::C24BitMap& destination, int32_t angle) {
    // Only 90, -90 and 180 take the exact quarter and half turns. Any other value, 0 and 270
    // included, goes to RolAngle.
    switch (angle) {
    case 90:
        work.RolRight90(destination);
        break;
    case -90:
        work.RolLeft90(destination);
        break;
    case 180:
        work.Rol180(destination);
        break;
    default:
        imgprc::RolAngle(work, destination, static_cast<float>(angle));
    }
}

int TypeOf(const QString& picture) {
    return imgprc::ExtToImageFormat(imgprc::ExtractExt(imgprc::ExtractName(picture)));
}

QString WriteRotated(const imgbridge::Binding& bridge, const QString& picture,
                     const imgprc::C24BitMap& source, const QString& output, int32_t angle,
                     const QString& workDir, imgprc::C24BitMap& destination) {
    // Angle 0 writes the picture's own bytes rather than re-encoding the working copy.
    if (angle == 0)
        return CopyUnlessSame(picture, output) ? QString() : kCannotWrite;
    Rotate(source, destination, angle);
    const int type = TypeOf(picture);
    // A BMP is saved straight to the output. Other types are saved as output.bmp in workDir and
    // then converted back at kOutputQuality.
    if (type == imgprc::FormatBmp)
        return destination.Save(imgtools::NativePath(output)) ? QString() : kCannotWrite;
    const QString outputBmp = QDir(workDir).filePath(QStringLiteral("output.bmp"));
    if (!destination.Save(imgtools::NativePath(outputBmp)) ||
        !bridge.ImgToImg(outputBmp, output, imgprc::FormatBmp, type, kOutputQuality))
        return kCannotWrite;
    return {};
}

IMG_INFO_OUT RotateOne(const IMG_INFO_IN& job, const QString& outputFolder, const QString& name,
                       int32_t index, bool claimed) {
    const QString source = job.strSrcDir + name;
    const QString output = outputFolder + name;
    IMG_INFO_OUT report;
    report.strExt = imgprc::ExtractExt(name);
    // strSrcPath also holds the output, which is why the form's CurrentFile becomes the output
    // after a report.
    report.strSrcPath = output;
    report.strDstPath = output;
    report.nAngle = job.nAngle;
    report.nIndex = index;
    // An output the run may not write gets its error without any file being touched.
    if (!claimed) {
        report.strError = imgtools::TargetTaken(name);
        return report;
    }
    report.strError = imgtools::WorkOnPicture([&](const imgbridge::Binding& bridge, const QString& workDir) {
        return TurnAndPass(bridge, source, output, job.nAngle, workDir);
    });
    return report;
}

void RotateThread(IMG_INFO_IN job, const imgtools::Reporter<IMG_INFO_OUT>& report,
                  const imgtools::StopFlag& stop) {
    imgtools::ForEachPictureInto(
        job, stop, report, kHeldBytesPerPixel,
        [&](const QString& outputFolder, const QString& name, int32_t index, bool claimed) {
            return RotateOne(job, outputFolder, name, index, claimed);
        });
}

} // namespace picrotate
