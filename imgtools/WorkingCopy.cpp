/*
 * Provides the helpers that per-picture work uses. WorkOnPicture gives a piece of work a
 * conversion binding and a fresh working folder, and returns whatever standard exception it raises
 * as error text. LoadWorkingCopy reads a picture into a 24-bit bitmap, going through a BMP in that
 * folder for types other than BMP. ShrinkToWidth makes a preview of a bitmap. PassThroughMix2
 * writes a bitmap out through JPEG and Mix2, and converts it back when BMP is wanted.
 */
#include "imgtools/WorkingCopy.h"

#include "imgprc/FileName.h"
#include "imgprc/Resample.h"
#include "imgtools/PreviewPair.h"
#include "platform/fs/Files.h"
#include "platform/text/Exception.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace imgtools {

QString CatchFileFailure(const std::function<QString()>& work) {
    try {
        return work();
    } catch (const std::exception& e) {
        return zz::ExceptionText(e);
    }
}

QString WorkOnPicture(const PictureWork& work) {
    return CatchFileFailure([&] {
        // The binding and the folder are both made inside CatchFileFailure, so anything they raise
        // also comes back as text and does not escape.
        const imgbridge::Binding bridge({imgbridge::Entry::ImgToImg, imgbridge::Entry::Mix2});
        const auto folder = zz::fs::MakeWorkDir();
        if (!folder)
            throw zz::Exception(QStringLiteral("无法创建临时文件夹"));
        // The working folder lives only until work returns.
        return work(bridge, folder->path());
    });
}

std::string NativePath(const QString& path) {
    // encodeName gives the local 8-bit file-system form of the path, which the imgprc calls take
    // as std::string.
    return QFile::encodeName(path).toStdString();
}

bool LoadWorkingCopy(const imgbridge::Binding& bridge, const QString& picture, int type,
                     const QString& workDir, imgprc::C24BitMap& bitmap) {
    // If a BMP fails to load directly, it still falls through to the conversion below.
    if (type == imgprc::FormatBmp && bitmap.Load(NativePath(picture)))
        return true;
    const QString copy = QDir(workDir).filePath(QStringLiteral("picture.bmp"));
    return bridge.ImgToImg(picture, copy, type, imgprc::FormatBmp, 0) && bitmap.Load(NativePath(copy));
}

bool ShrinkToWidth(const imgprc::C24BitMap& source, imgprc::C24BitMap& preview, int width) {
    if (source.IsEmpty())
        return false;
    // Passing the bitmap's own width as sourceWidth makes the preview exactly width wide, with the
    // height scaled to match.
    const QSize size = PreviewSize(source.nWidth, source.nHeight, source.nWidth, width);
    return imgprc::ResizeBitMap(source, preview, size.width(), size.height());
}

QString PassThroughMix2(const imgbridge::Binding& bridge, const imgprc::C24BitMap& bitmap, bool jpeg,
                        int jpegQuality, const QString& workDir) {
    const QDir work(workDir);
    const QString bmp = work.filePath(QStringLiteral("result.bmp"));
    const QString passed = work.filePath(QStringLiteral("result.jpg"));
    // All three steps must succeed. When the output is not JPEG, the intermediate JPEG is written
    // at quality 100 to lose as little as possible, and Mix2 works on that file in place.
    if (!bitmap.Save(NativePath(bmp)) ||
        !bridge.ImgToImg(bmp, passed, imgprc::FormatBmp, imgprc::FormatJpg, jpeg ? jpegQuality : 100) ||
        !bridge.Mix2(passed, passed))
        return {};
    if (jpeg)
        return passed;
    // For BMP output the mixed JPEG is converted back over result.bmp; an empty string marks a
    // failure.
    return bridge.ImgToImg(passed, bmp, imgprc::FormatJpg, imgprc::FormatBmp, 100) ? bmp : QString();
}

} // namespace imgtools
