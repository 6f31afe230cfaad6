/*
 * Reads PDF417 BMPs back through the external ZXingReader program. Each BMP is copied into a white
 * margin, scaled up, saved as a PNG beside it, and read in runs of at most kFilesPerRun files. The
 * reader's text output is parsed, and each decoded byte string is filed under the BMP path its PNG
 * came from.
 */
#include "ZxingRead.h"

#include <QImage>
#include <QPainter>
#include <QProcess>

namespace symbolgen::test {
namespace {

constexpr int kQuietZone = 24;
constexpr int kScale = 3;
constexpr int kMinRowModules = 3;
constexpr int kFilesPerRun = 64;

QString ReaderImage(const QString& bmpPath, int rowHeight) {
    const QImage symbol(bmpPath);
    if (symbol.isNull())
        return {};
    QImage padded(symbol.width() + 2 * kQuietZone, symbol.height() + 2 * kQuietZone,
                  QImage::Format_Grayscale8);
    padded.fill(Qt::white);
    // The temporary QPainter is destroyed at the end of this statement, which finishes the drawing
    // before the image is scaled.
    QPainter(&padded).drawImage(kQuietZone, kQuietZone, symbol);
    const QString pngPath = bmpPath + ".png";
    // This is ceiling division, so rows become at least kMinRowModules module widths tall. For
    // example, rowHeight 1 gives 3 * 3 = 9, and rowHeight 2 gives 3 * 2 = 6, so 12-pixel rows
    // against 3-pixel modules; rowHeight 3 or more gives 3.
    const int verticalScale = kScale * ((kMinRowModules + rowHeight - 1) / rowHeight);
    padded
        .scaled(padded.width() * kScale, padded.height() * verticalScale, Qt::IgnoreAspectRatio,
                Qt::FastTransformation)
        .save(pngPath, "PNG");
    return pngPath;
}

// ZXingReader prints a "Bytes:" line in hex for each symbol, after a "File:" line for each file
// when it reads more than one.
void ReadBatch(const QStringList& pngPaths, const QMap<QString, QString>& bmpOf,
               QMap<QString, QByteArray>& read) {
    QProcess reader;
    reader.start("ZXingReader", QStringList{"-format", "PDF417"} + pngPaths);
    // -1 waits with no time limit.
    reader.waitForFinished(-1);
    // With a single file the reader prints no "File:" line, so that file's path is the current one
    // from the start.
    QString current = pngPaths.size() == 1 ? pngPaths.front() : QString();
    for (const QByteArray& line : reader.readAllStandardOutput().split('\n')) {
        if (line.startsWith("File:"))
            current = QString::fromLocal8Bit(line.mid(5).trimmed());
        else if (line.startsWith("Bytes:") && bmpOf.contains(current))
            read.insert(bmpOf[current], QByteArray::fromHex(line.mid(6).simplified().replace(' ', "")));
    }
}

} // namespace

QMap<QString, QByteArray> ReadPdf417(const QList<WrittenSymbol>& symbols) {
    QMap<QString, QByteArray> read;
    QMap<QString, QString> bmpOf;
    QStringList batch;
    for (const auto& [bmpPath, rowHeight] : symbols) {
        const QString png = ReaderImage(bmpPath, rowHeight);
        // A BMP that cannot be loaded is never passed to the reader, so it is missing from the
        // result.
        if (png.isEmpty())
            continue;
        bmpOf.insert(png, bmpPath);
        batch << png;
        if (batch.size() == kFilesPerRun) {
            ReadBatch(batch, bmpOf, read);
            batch.clear();
        }
    }
    if (!batch.isEmpty())
        ReadBatch(batch, bmpOf, read);
    return read;
}

} // namespace symbolgen::test
