/*
 * Adjusts one picture for AdjustFile. It makes a working folder and runs AdjustInWorkDir with the
 * current Parameters. For a final run it writes the result into OutDir through the image bridge in
 * the picture's own format, then shows the adjusted file in DestImage.
 */
#include "extlib/imgbridge/Binding.h"
#include "imgprc/FileName.h"
#include "platform/fs/Files.h"
#include "platform/text/Text.h"
#include "tools/piccontrast/Form1.h"

#include <QTemporaryDir>

namespace piccontrast {
namespace {

constexpr int kPreviewWidth = 210;

QString Failed(const QString& name, const QString& reason) {
    return QStringLiteral("相片“%1”对比度调整失败：%2").arg(name, reason);
}

} // namespace

QString TForm1::OutputPath(const QString& name) const {
    return zz::text::FolderOfText(OutDir) + name;
}

QString TForm1::AdjustFile(const QString& path, int32_t final) {
    const QString name = imgprc::ExtractName(path);
    const Kind kind = KindOf(path);
    if (kind == Kind::Other)
        return Failed(name, kUnsupported);
    const auto work = zz::fs::MakeWorkDir();
    if (!work)
        return Failed(name, QStringLiteral("无法创建临时文件夹"));
    const imgbridge::Binding bridge({imgbridge::Entry::ImgToImg, imgbridge::Entry::Mix2});
    QString passed;
    // Width 0 for a final run keeps the whole picture, while a preview is shrunk to 210 wide
    // first; passed receives the adjusted file.
    QString error =
        AdjustInWorkDir(bridge, path, Parameters(), final != 0 ? 0 : kPreviewWidth, work->path(), passed);
    if (error.isEmpty() && final != 0) {
        const bool bmp = kind == Kind::Bmp;
        // A BMP stays BMP at quality 100; a JPG is written as JPG at kOutputQuality.
        if (!bridge.ImgToImg(passed, OutputPath(name), imgprc::FormatBmp,
                             bmp ? imgprc::FormatBmp : imgprc::FormatJpg, bmp ? 100 : kOutputQuality))
            error = kCannotWrite;
    }
    // Shown after it is written: a result too big to show is written all the same.
    if (error.isEmpty() && !DestImage->LoadFromFile(passed) && final == 0)
        error = kCannotConvert;
    return error.isEmpty() ? QString() : Failed(name, error);
}

} // namespace piccontrast
