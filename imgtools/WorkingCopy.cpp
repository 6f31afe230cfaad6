#include "imgtools/WorkingCopy.h"

#include "imgprc/FileName.h"

#include <QDir>
#include <QFile>

namespace imgtools {
namespace {

std::string Native(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

} // namespace

bool LoadWorkingCopy(const imgbridge::Binding& bridge, const QString& picture, int type,
                     const QString& workDir, imgprc::C24BitMap& bitmap) {
    if (type == imgprc::FormatBmp && bitmap.Load(Native(picture)))
        return true;
    const QString copy = QDir(workDir).filePath(QStringLiteral("picture.bmp"));
    return bridge.ImgToImg(picture, copy, type, imgprc::FormatBmp, 0) && bitmap.Load(Native(copy));
}

QString PassThroughMix2(const imgbridge::Binding& bridge, const imgprc::C24BitMap& bitmap, bool jpeg,
                        int jpegQuality, const QString& workDir) {
    const QDir work(workDir);
    const QString bmp = work.filePath(QStringLiteral("result.bmp"));
    const QString passed = work.filePath(QStringLiteral("result.jpg"));
    if (!bitmap.Save(Native(bmp)) ||
        !bridge.ImgToImg(bmp, passed, imgprc::FormatBmp, imgprc::FormatJpg, jpeg ? jpegQuality : 100) ||
        !bridge.Mix2(passed, passed))
        return {};
    if (jpeg)
        return passed;
    return bridge.ImgToImg(passed, bmp, imgprc::FormatJpg, imgprc::FormatBmp, 100) ? bmp : QString();
}

} // namespace imgtools
