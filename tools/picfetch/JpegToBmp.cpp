#include "tools/picfetch/JpegToBmp.h"

#include "imgprc/BitMap.h"
#include "platform/jpeg/JpegImage.h"
#include "platform/text/Exception.h"

#include <QFile>
#include <QImage>
#include <cstdio>

namespace picfetch {

void JpegFileToBmpFile(const QString& source, const QString& destination) {
    zz::jpeg::TJPEGImage jpeg;
    jpeg.LoadFromFile(source);
    const QImage rgb = jpeg.Bitmap().convertToFormat(QImage::Format_RGB888);
    imgprc::C24BitMap bitmap;
    if (!bitmap.Create(rgb.width(), rgb.height()))
        throw zz::Exception(QStringLiteral("无法处理图片 %1").arg(source));
    for (int y = 0; y < rgb.height(); ++y) {
        const uchar* line = rgb.constScanLine(y);
        for (int x = 0; x < rgb.width(); ++x)
            bitmap.SetPixel(x, y, imgprc::Pixel{{line[3 * x + 2], line[3 * x + 1], line[3 * x]}});
    }
    const QString partial = destination + QStringLiteral(".part");
    const QByteArray partialName = QFile::encodeName(partial);
    if (!bitmap.Save(partialName.toStdString()) ||
        std::rename(partialName.constData(), QFile::encodeName(destination).constData()) != 0) {
        QFile::remove(partial);
        throw zz::Exception(QStringLiteral("无法写入文件 %1").arg(destination));
    }
}

} // namespace picfetch
