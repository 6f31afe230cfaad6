/*
 * Helpers shared by the picture benches. They start Qt's GUI offscreen with the build's program
 * folder, write drawn pictures into a temporary folder, and draw the test pictures. They also run
 * peer programs from QString arguments and print one folder run's time and extra peak memory.
 */
#include "bench/support/Photos.h"

#include "platform/app/Memory.h"
#include "platform/fs/Folders.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QRandomGenerator>
#include <cstdio>

namespace bench {

std::unique_ptr<QGuiApplication> StartGui(int& argc, char** argv) {
    // The memory rule and the offscreen platform are set before QGuiApplication is built, because
    // Qt reads QT_QPA_PLATFORM when the application is constructed.
    zz::app::KeepPhotoMemory();
    UseOffscreenPlatform();
    auto app = std::make_unique<QGuiApplication>(argc, argv);
    zz::fs::SetProgramDir(QStringLiteral(ZZ_BIN_DIR));
    return app;
}

PhotoFolder::PhotoFolder(int count, const std::function<QImage(int)>& draw, const char* format,
                         const QString& ext) {
    for (int i = 0; i < count; ++i) {
        // The number is padded to at least three digits, so i = 7 with ext "jpg" gives p007.jpg
        // and names sort in drawing order up to p999.
        const QString name = QStringLiteral("p%1.%2").arg(i, 3, 10, QLatin1Char('0')).arg(ext);
        draw(i).save(dir_.filePath(name), format, 90);
        names_ << name;
    }
}

QStringList PhotoFolder::Paths() const {
    QStringList paths;
    for (const QString& name : names_)
        paths << dir_.filePath(name);
    return paths;
}

QImage Background(QSize size, int i, int lightSaturation, int lightValue, int darkSaturation, int darkValue) {
    QImage photo(size, QImage::Format_RGB32);
    QPainter painter(&photo);
    QLinearGradient background(0, 0, size.width(), size.height());
    // For i = 60, both hues are 60, since 420 % 360 = 60.
    background.setColorAt(0, QColor::fromHsv(i % 360, lightSaturation, lightValue));
    background.setColorAt(1, QColor::fromHsv((i * 7) % 360, darkSaturation, darkValue));
    painter.fillRect(photo.rect(), background);
    painter.end();
    return photo;
}

QImage Portrait(int i) {
    QImage photo = Background({600, 800}, i, 70, 230, 160, 90);
    QPainter painter(&photo);
    painter.setBrush(QColor::fromHsv(25, 90, 235));
    painter.drawEllipse(180, 120 + i % 40, 240, 300);
    painter.setBrush(QColor::fromHsv((i * 13) % 360, 120, 70));
    painter.drawEllipse(60, 520, 480, 420);
    for (int line = 0; line < 800; line += 6)
        painter.drawLine(0, line, 600, line + i % 30);
    painter.end();
    return photo;
}

QImage TexturedPicture(int seed) {
    QImage image(320, 400, QImage::Format_RGB888);
    QRandomGenerator random(seed);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y,
                           qRgb((x + seed) % 256, random.bounded(40) + (y % 120), random.bounded(50) + 100));
    return image;
}

ProgramRun RunProgram(const QString& program, const QStringList& arguments) {
    // Arguments are converted to the local 8-bit file name encoding, so non-ASCII paths reach the
    // child in the form the file system uses.
    std::vector<std::string> argv{QFile::encodeName(program).toStdString()};
    for (const QString& argument : arguments)
        argv.push_back(QFile::encodeName(argument).toStdString());
    return RunProgram(argv);
}

int PrintFolderPeak(const char* worker, const char* folder, int lanes,
                    const std::function<double(const QString&)>& work) {
    const QString path = QDir(QString::fromLocal8Bit(folder)).absolutePath() + "/";
    if (!QDir(path).exists()) {
        std::printf("%s: no folder %s\n", worker, folder);
        return 1;
    }
    double ms = -1;
    const long kib = PeakExtraKiB([&] { ms = work(path); });
    // kib / 1024 is integer division, so a -1 from PeakExtraKiB prints as 0 MiB.
    std::printf("%s on %d lanes: %.0f ms, peak %ld MiB\n", worker, lanes, ms, kib / 1024);
    return ms < 0 ? 1 : 0;
}

} // namespace bench
