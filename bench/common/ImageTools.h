#pragma once

#include "platform/fs/Files.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>

// What the image tools' benchmarks share: a folder of photo-like pictures and ImageMagick's
// mogrify over copies of them, the peer each tool's worker is measured against.
namespace bench {

inline const QString kMogrify = QStringLiteral("/usr/bin/mogrify-im6.q16"); // Debian's, not a wrapper

// count pictures of 600 x 800, p000.<ext> and on, written by Qt in format: a smooth background,
// a face and shoulders, some texture, a little different in each.
inline void WritePhotos(const QString& folder, int count, const char* format, const QString& ext) {
    for (int i = 0; i < count; ++i) {
        QImage photo(600, 800, QImage::Format_RGB32);
        QPainter painter(&photo);
        QLinearGradient background(0, 0, 600, 800);
        background.setColorAt(0, QColor::fromHsv(i % 360, 70, 230));
        background.setColorAt(1, QColor::fromHsv((i * 7) % 360, 160, 90));
        painter.fillRect(photo.rect(), background);
        painter.setBrush(QColor::fromHsv(25, 90, 235));
        painter.drawEllipse(180, 120 + i % 40, 240, 300);
        painter.setBrush(QColor::fromHsv((i * 13) % 360, 120, 70));
        painter.drawEllipse(60, 520, 480, 420);
        for (int line = 0; line < 800; line += 6)
            painter.drawLine(0, line, 600, line + i % 30);
        painter.end();
        photo.save(QDir(folder).filePath(QStringLiteral("p%1.%2").arg(i, 3, 10, QLatin1Char('0')).arg(ext)),
                   format, 90);
    }
}

// A private folder (ending in "/") of WritePhotos' pictures, made by the first call of the
// process and removed at its end; a benchmark uses one such set.
inline QString PhotoFolder(int count, const char* format, const QString& ext) {
    static const QTemporaryDir dir;
    static const bool written = (WritePhotos(dir.path(), count, format, ext), true);
    (void)written;
    return dir.path() + "/";
}

// The milliseconds run() takes.
template <class Run> double TimeMs(Run&& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The milliseconds mogrify takes with options over copies of folder's *.<ext> files, in one
// process; negative when it failed.
inline double MogrifyCopies(const QString& folder, const QString& ext, const QStringList& options) {
    const QDir source(folder);
    QTemporaryDir copies;
    QStringList arguments = options;
    for (const QString& name : source.entryList({QStringLiteral("*.") + ext}, QDir::Files)) {
        zz::fs::CopyWholeFile(source.filePath(name), copies.filePath(name));
        arguments << copies.filePath(name);
    }
    const auto start = std::chrono::steady_clock::now();
    const int code = QProcess::execute(kMogrify, arguments);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return code == 0 ? ms : -1;
}

} // namespace bench
