#include "extlib/piccompose/Sheet.h"

#include "platform/fs/ReplaceFile.h"
#include "platform/picture/PictureLimits.h"
#include "platform/picture/PictureReader.h"
#include "platform/text/Exception.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <algorithm>
#include <mutex>

namespace compose {
namespace {

// Resolution written into saved sheets: the bitmap default of 72 dots per inch.
constexpr int kDotsPerMetre = 2834;

const QString kCaptionFamily = QStringLiteral("WenQuanYi Zen Hei");
const QString kCaptionFontFile = QStringLiteral("/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc");

// A sheet is a picture like any other: the suite's pixel limit holds for it, so the print-sheet
// tool can refuse a page before a run that the library would refuse on every sheet.
bool SizeAllowed(int width, int height) {
    return zz::picture::SizeAllowed(width, height);
}

// Recognised by content, whatever the name says; nothing for a photo that cannot be read or
// is above the suite's pixel limit.
QImage ReadPicture(const QString& file) {
    try {
        return zz::picture::ReadPicture(file);
    } catch (const zz::Exception&) {
        return {};
    }
}

// The largest pixel size at which text fits box on one line.
QFont FittedFont(const QString& text, const QRect& box) {
    QFont font(kCaptionFamily);
    int low = 1, high = std::max(1, box.height());
    while (low < high) {
        const int size = (low + high + 1) / 2;
        font.setPixelSize(size);
        const QFontMetrics metrics(font);
        if (metrics.horizontalAdvance(text) <= box.width() && metrics.height() <= box.height())
            low = size;
        else
            high = size - 1;
    }
    font.setPixelSize(low);
    return font;
}

} // namespace

bool PrepareFont() {
    if (QGuiApplication::instance() == nullptr)
        return false;
    // Without the font file the captions fall back to the application's default font.
    static std::once_flag fontAdded;
    std::call_once(fontAdded, [] {
        if (!QFontDatabase::families().contains(kCaptionFamily))
            QFontDatabase::addApplicationFont(kCaptionFontFile);
    });
    return true;
}

bool Sheet::Create(int width, int height) {
    if (!SizeAllowed(width, height)) {
        image_ = QImage();
        return false;
    }
    // The sheets of a run share one size: the last sheet's pixels are painted white again
    // rather than tens of megabytes being freed and freshly mapped for every sheet.
    if (image_.size() != QSize(width, height) || image_.format() != QImage::Format_RGB32)
        image_ = QImage(width, height, QImage::Format_RGB32);
    if (image_.isNull())
        return false;
    image_.fill(Qt::white);
    image_.setDotsPerMeterX(kDotsPerMetre);
    image_.setDotsPerMeterY(kDotsPerMetre);
    return true;
}

bool Sheet::Paste(const QString& file, const QRect& target) {
    if (!Exists())
        return false;
    const QImage picture = ReadPicture(file);
    if (picture.isNull() || target.isEmpty())
        return false;
    QPainter painter(&image_);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, picture);
    return true;
}

bool Sheet::Write(const QString& text, const QRect& box) {
    if (!Exists() || !PrepareFont())
        return false;
    if (text.isEmpty() || box.isEmpty())
        return true;
    QPainter painter(&image_);
    painter.setFont(FittedFont(text, box));
    painter.setPen(Qt::black);
    painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, text);
    return true;
}

bool Sheet::Line(int x1, int y1, int x2, int y2, unsigned colour) {
    if (!Exists())
        return false;
    QPainter painter(&image_);
    painter.setPen(QPen(QColor::fromRgb(QRgb(colour & 0xFFFFFFu)), 1));
    const int bottom = image_.height();
    painter.drawLine(x1, bottom - y1, x2, bottom - y2);
    return true;
}

bool Sheet::Save(const QString& path, int format, int quality) const {
    if (!Exists() || (format != 0 && format != 1))
        return false;
    return zz::fs::ReplaceFile(QFile::encodeName(path).toStdString(), [&](int fd) {
        QFile file;
        if (!file.open(fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
            return false;
        const bool written =
            format == 0 ? image_.save(&file, "BMP") : image_.save(&file, "JPEG", std::clamp(quality, 1, 100));
        return written && file.flush();
    });
}

bool Sheet::SetResolution(int dotsPerInch) {
    if (!Exists() || dotsPerInch < 1 || dotsPerInch > 100000)
        return false;
    const int dotsPerMetre = qRound(dotsPerInch / 0.0254);
    image_.setDotsPerMeterX(dotsPerMetre);
    image_.setDotsPerMeterY(dotsPerMetre);
    return true;
}

bool Sheet::Resample(int width, int height) {
    if (!Exists() || !SizeAllowed(width, height))
        return false;
    image_ = image_.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    image_.setDotsPerMeterX(kDotsPerMetre);
    image_.setDotsPerMeterY(kDotsPerMetre);
    return !image_.isNull();
}

bool Sheet::Load(const QString& file) {
    const QImage picture = ReadPicture(file);
    if (picture.isNull() || !SizeAllowed(picture.width(), picture.height()))
        return false;
    image_ = picture.convertToFormat(QImage::Format_RGB32);
    image_.setDotsPerMeterX(kDotsPerMetre);
    image_.setDotsPerMeterY(kDotsPerMetre);
    return true;
}

} // namespace compose
