#include "extlib/imgbridge/Binding.h"
#include "imgprc/BinFile.h"
#include "imgprc/FileName.h"
#include "imgprc/Resample.h"
#include "imgtools/PreviewPair.h"
#include "platform/fs/Files.h"
#include "platform/fs/Folders.h"
#include "platform/text/Text.h"
#include "tools/picrotate/Form1.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace picrotate {
namespace {

constexpr int kPreviewWidth = 210;

std::string Native(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// Resizes a BMP file onto target at kPreviewWidth wide, its height in proportion.
bool ResizeToPreview(const QString& bmp, const QString& target) {
    int32_t width = 0, height = 0;
    if (!imgprc::GetBmpSize(Native(bmp), width, height))
        return false;
    const QSize size = imgtools::PreviewSize(width, height, width, kPreviewWidth);
    return imgprc::ResizeBmpFile(Native(bmp), Native(target), size.width(), size.height());
}

QString Failed(const QString& name, const QString& reason) {
    return QStringLiteral("图片“%1”旋转失败：%2").arg(name, reason);
}

} // namespace

QString TForm1::RotateFile(int32_t angle, imgprc::C24BitMap& destination, int32_t write) {
    // A folder typed without its closing "/" still takes the outputs inside it.
    OutDir = zz::fs::WithSlash(zz::text::Trim(suiEdit2->text()));
    const QString name = imgprc::ExtractName(Folder.CurrentFile);
    const auto work = zz::fs::MakeWorkDir();
    if (!work)
        return Failed(name, QStringLiteral("无法创建临时文件夹"));
    const imgbridge::Binding bridge({imgbridge::Entry::ImgToImg, imgbridge::Entry::Mix2});
    QString sourceBmp;
    QString error = MakeSourceBmp(bridge, Folder.CurrentFile, work->path(), sourceBmp);
    // The previews come first: a BMP written into its own folder would otherwise show its turn
    // as the picture.
    if (error.isEmpty())
        error = ShowRotatedPreview(bridge, sourceBmp, angle, destination, work->path());
    if (error.isEmpty() && write != 0)
        error = WriteRotated(bridge, Folder.CurrentFile, sourceBmp, OutDir + name, angle, Unturned::CopyFile,
                             work->path(), destination);
    return error.isEmpty() ? QString() : Failed(name, error);
}

QString TForm1::ShowRotatedPreview(const imgbridge::Binding& bridge, const QString& sourceBmp, int32_t angle,
                                   imgprc::C24BitMap& destination, const QString& workDir) {
    const QDir work(workDir);
    const QString picture = work.filePath(QStringLiteral("mod_temp.bmp"));
    if (!ResizeToPreview(sourceBmp, picture) || !SrcImage->LoadFromFile(picture))
        return kCannotRead;
    SrcImage->Fit();
    if (angle == 0) {
        DestImage->LoadFromFile(picture);
        DestImage->Fit();
        return {};
    }
    imgprc::C24BitMap preview;
    const QString turned = work.filePath(QStringLiteral("mod_temp1.bmp"));
    if (!preview.Load(Native(picture)))
        return kCannotRead;
    Rotate(preview, destination, angle);
    // The turned preview goes through the same JPEG pass as a folder run's outputs.
    if (!destination.Save(Native(turned)) || !ResizeToPreview(turned, turned) ||
        !bridge.ImgToImg(turned, turned, imgprc::FormatBmp, imgprc::FormatJpg, 100) ||
        !bridge.Mix2(turned, turned) ||
        !bridge.ImgToImg(turned, turned, imgprc::FormatJpg, imgprc::FormatBmp, 100))
        return kCannotRead;
    const QString ext = imgprc::ExtractExt(imgprc::ExtractName(Folder.CurrentFile)).toUpper();
    if (ext == QLatin1String("JPG")) {
        const QString jpeg = work.filePath(QStringLiteral("mod_temp1.jpg"));
        if (!bridge.ImgToImg(turned, jpeg, imgprc::FormatBmp, imgprc::FormatJpg, 100) ||
            !DestImage->LoadFromFile(jpeg))
            return kCannotRead;
    } else if (ext == QLatin1String("BMP")) {
        DestImage->LoadFromFile(turned);
    }
    DestImage->Fit();
    return {};
}

} // namespace picrotate
