#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

namespace symbolgen::test {

struct WrittenSymbol {
    QString path;
    int rowHeight;
};

// Reads written PDF417 BMP files back with ZXingReader, after padding each with white and
// scaling it up (the symbol has no quiet zone, one-pixel modules and rows that may be lower
// than the three modules readers expect). Returns the bytes read per BMP path; a path without
// a readable symbol is missing from the map.
QMap<QString, QByteArray> ReadPdf417(const QList<WrittenSymbol>& symbols);

} // namespace symbolgen::test
