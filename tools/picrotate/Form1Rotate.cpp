#include "extlib/imgbridge/Binding.h"
#include "imgprc/FileName.h"
#include "imgtools/WorkingCopy.h"
#include "platform/fs/Files.h"
#include "platform/text/Text.h"
#include "tools/picrotate/Form1.h"

#include <QDir>
#include <QTemporaryDir>

namespace picrotate {
namespace {

constexpr int kPreviewWidth = 210;

QString Failed(const QString& name, const QString& reason) {
    return QStringLiteral("图片“%1”旋转失败：%2").arg(name, reason);
}

} // namespace

QString TForm1::RotateFile(int32_t angle, imgprc::C24BitMap& destination, int32_t write) {
    // A folder typed without its closing "/" still takes the outputs inside it.
    OutDir = zz::text::FolderOfText(suiEdit2->text());
    const QString name = imgprc::ExtractName(Folder.CurrentFile);
    const auto work = zz::fs::MakeWorkDir();
    if (!work)
        return Failed(name, QStringLiteral("无法创建临时文件夹"));
    const imgbridge::Binding bridge({imgbridge::Entry::ImgToImg, imgbridge::Entry::Mix2});
    imgprc::C24BitMap source;
    QString error = imgtools::LoadWorkingCopy(bridge, Folder.CurrentFile, TypeOf(Folder.CurrentFile),
                                              work->path(), source)
                        ? QString()
                        : kCannotRead;
    if (error.isEmpty() && write != 0)
        error =
            WriteRotated(bridge, Folder.CurrentFile, source, OutDir + name, angle, work->path(), destination);
    // The previews come after the output, so a picture that cannot be shown is written all the
    // same; they are made from the picture as it was read, so a BMP written over itself still
    // shows as it was.
    if (error.isEmpty()) {
        const QString shown = ShowRotatedPreview(bridge, source, angle, destination, work->path());
        if (write == 0)
            error = shown;
    }
    return error.isEmpty() ? QString() : Failed(name, error);
}

QString TForm1::ShowRotatedPreview(const imgbridge::Binding& bridge, const imgprc::C24BitMap& source,
                                   int32_t angle, imgprc::C24BitMap& destination, const QString& workDir) {
    const QDir work(workDir);
    const QString picture = work.filePath(QStringLiteral("mod_temp.bmp"));
    imgprc::C24BitMap preview;
    if (!imgtools::ShrinkToWidth(source, preview, kPreviewWidth) ||
        !preview.Save(imgtools::NativePath(picture)) || !SrcImage->LoadFromFile(picture))
        return kCannotRead;
    SrcImage->Fit();
    if (angle == 0) {
        DestImage->LoadFromFile(picture);
        DestImage->Fit();
        return {};
    }
    Rotate(preview, destination, angle);
    // The turned preview goes through the same JPEG pass as a folder run's outputs.
    imgprc::C24BitMap turned;
    const QString passed = imgtools::ShrinkToWidth(destination, turned, kPreviewWidth)
                               ? imgtools::PassThroughMix2(bridge, turned, false, kOutputQuality, workDir)
                               : QString();
    if (passed.isEmpty())
        return kCannotRead;
    const int type = TypeOf(Folder.CurrentFile);
    if (type == imgprc::FormatJpg) {
        const QString jpeg = work.filePath(QStringLiteral("mod_temp1.jpg"));
        if (!bridge.ImgToImg(passed, jpeg, imgprc::FormatBmp, imgprc::FormatJpg, 100) ||
            !DestImage->LoadFromFile(jpeg))
            return kCannotRead;
    } else if (type == imgprc::FormatBmp) {
        DestImage->LoadFromFile(passed);
    }
    DestImage->Fit();
    return {};
}

} // namespace picrotate
