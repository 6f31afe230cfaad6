#include "tools/picrotate/Rotation.h"

#include "imgprc/FileName.h"
#include "imgprc/Rotate.h"
#include "platform/fs/Files.h"
#include "platform/fs/Folders.h"
#include "platform/text/Exception.h"
#include "platform/text/Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace picrotate {
namespace {

constexpr int kOutputQuality = 80;

using imgbridge::Entry;

bool IsBmp(const QString& ext) {
    return ext.toUpper() == QLatin1String("BMP");
}

std::string Native(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

bool SameFile(const QString& a, const QString& b) {
    const QFileInfo first(a), second(b);
    return first.exists() && second.exists() && first.canonicalFilePath() == second.canonicalFilePath();
}

} // namespace

const QString kCannotRead = QStringLiteral("无法读取图片");
const QString kCannotWrite = QStringLiteral("无法写入旋转后的图片");

void Rotate(const imgprc::C24BitMap& work, imgprc::C24BitMap& destination, int32_t angle) {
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

QString MakeSourceBmp(const imgbridge::Binding& bridge, const QString& picture, const QString& workDir,
                      QString& sourceBmp) {
    const QString ext = imgprc::ExtractExt(imgprc::ExtractName(picture));
    if (IsBmp(ext)) {
        sourceBmp = picture;
        return {};
    }
    sourceBmp = QDir(workDir).filePath(QStringLiteral("picture.bmp"));
    return bridge.ImgToImg(picture, sourceBmp, imgprc::ExtToImageFormat(ext), imgprc::FormatBmp, 0)
               ? QString()
               : kCannotRead;
}

bool SaveBitmap(const imgprc::C24BitMap& picture, const QString& path, const QString& workDir) {
    const QString saved = QDir(workDir).filePath(QStringLiteral("saved.bmp"));
    return picture.Save(Native(saved)) && zz::fs::CopyWholeFile(saved, path);
}

QString WriteRotated(const imgbridge::Binding& bridge, const QString& picture, const QString& sourceBmp,
                     const QString& output, int32_t angle, Unturned unturned, const QString& workDir,
                     imgprc::C24BitMap& destination) {
    const QString ext = imgprc::ExtractExt(imgprc::ExtractName(picture));
    imgprc::C24BitMap work;
    if (angle == 0) {
        if (IsBmp(ext) && unturned == Unturned::SaveAgain)
            return !work.Load(Native(picture))          ? kCannotRead
                   : !SaveBitmap(work, output, workDir) ? kCannotWrite
                                                        : QString();
        // Copying a file onto itself would change nothing but its date.
        if (SameFile(picture, output))
            return {};
        return zz::fs::CopyWholeFile(picture, output) ? QString() : kCannotWrite;
    }
    if (!work.Load(Native(sourceBmp)))
        return kCannotRead;
    Rotate(work, destination, angle);
    if (IsBmp(ext))
        return SaveBitmap(destination, output, workDir) ? QString() : kCannotWrite;
    const QString outputBmp = QDir(workDir).filePath(QStringLiteral("output.bmp"));
    if (!destination.Save(Native(outputBmp)) ||
        !bridge.ImgToImg(outputBmp, output, imgprc::FormatBmp, imgprc::ExtToImageFormat(ext), kOutputQuality))
        return kCannotWrite;
    return {};
}

QString PassThroughMix2(const imgbridge::Binding& bridge, const QString& output, const QString& workDir) {
    const QString ext = imgprc::ExtractExt(imgprc::ExtractName(output));
    if (ext.toUpper() == QLatin1String("JPG"))
        return bridge.Mix2(output, output) ? QString() : kCannotWrite;
    if (!IsBmp(ext))
        return {};
    const QString jpeg = QDir(workDir).filePath(QStringLiteral("pass.jpg"));
    const bool passed = bridge.ImgToImg(output, jpeg, imgprc::FormatBmp, imgprc::FormatJpg, 100) &&
                        bridge.Mix2(jpeg, jpeg) &&
                        bridge.ImgToImg(jpeg, output, imgprc::FormatJpg, imgprc::FormatBmp, 100);
    return passed ? QString() : kCannotWrite;
}

IMG_INFO_OUT RotateOne(const IMG_INFO_IN& job, const QString& outputFolder, const QString& name,
                       int32_t index) {
    const QString source = job.strSrcDir + name;
    const QString output = outputFolder + name;
    IMG_INFO_OUT report;
    report.strExt = imgprc::ExtractExt(name);
    report.strSrcPath = output;
    report.strDstPath = output;
    report.nAngle = job.nAngle;
    report.nIndex = index;
    try {
        const imgbridge::Binding bridge({Entry::ImgToImg, Entry::Mix2});
        const auto work = zz::fs::MakeWorkDir();
        if (!work)
            throw zz::Exception(QStringLiteral("无法创建临时文件夹"));
        QString sourceBmp;
        imgprc::C24BitMap destination;
        report.strError =
            job.nAngle == 0 ? QString() : MakeSourceBmp(bridge, source, work->path(), sourceBmp);
        if (report.strError.isEmpty())
            report.strError = WriteRotated(bridge, source, sourceBmp, output, job.nAngle, Unturned::SaveAgain,
                                           work->path(), destination);
        if (report.strError.isEmpty())
            report.strError = PassThroughMix2(bridge, output, work->path());
    } catch (const zz::Exception& e) {
        report.strError = e.message();
    }
    return report;
}

void RotateThread(IMG_INFO_IN job, const imgtools::Reporter<IMG_INFO_OUT>& report,
                  const imgtools::StopFlag& stop) {
    const QString outputFolder = zz::fs::WithSlash(zz::text::Trim(job.strDstDir));
    imgtools::ForEachPicture(job.Files, stop, report, [&](const QString& name, int32_t index) {
        return RotateOne(job, outputFolder, name, index);
    });
}

} // namespace picrotate
