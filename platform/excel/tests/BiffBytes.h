#pragma once

#include <QByteArray>
#include <QString>
#include <QtEndian>

#include <algorithm>
#include <cstdint>
#include <cstring>

// Workbook bytes made by hand for the tests of the reader and the cell writer: records, a
// workbook stream of one sheet and the compound file around it.
namespace zz::excel::test {

inline QByteArray Le16(int value) {
    QByteArray bytes(2, '\0');
    qToLittleEndian(std::uint16_t(value), bytes.data());
    return bytes;
}
inline QByteArray Le32(std::uint32_t value) {
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}
inline QByteArray LeDouble(double value) {
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    QByteArray bytes(8, '\0');
    qToLittleEndian(bits, bytes.data());
    return bytes;
}

inline QByteArray Record(int type, const QByteArray& data) {
    return Le16(type) + Le16(int(data.size())) + data;
}

// A text with a 16-bit count, compressed (one byte a character).
inline QByteArray Text16(const QByteArray& latin1) {
    return Le16(int(latin1.size())) + '\0' + latin1;
}

inline QByteArray CellRecord(int type, int row, int column, int xf, const QByteArray& value) {
    return Record(type, Le16(row) + Le16(column) + Le16(xf) + value);
}

// A version 3 compound file whose root holds one stream, padded to the 4096 bytes from which
// streams live in whole sectors: sector 0 the allocation table, 1 the directory, then the
// stream.
inline QByteArray CompoundFile(QByteArray stream, const QString& name = "Workbook") {
    stream.append(QByteArray(std::max<qsizetype>(0, 4096 - stream.size()), '\0'));
    stream.append(QByteArray((512 - stream.size() % 512) % 512, '\0'));
    const int sectors = int(stream.size() / 512);
    QByteArray header = QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(16, '\0') +
                        Le16(0x3E) + Le16(3) + Le16(0xFFFE) + Le16(9) + Le16(6) + QByteArray(10, '\0') +
                        Le32(1) + Le32(1) + Le32(0) + Le32(4096) + Le32(0xFFFFFFFE) + Le32(0) +
                        Le32(0xFFFFFFFE) + Le32(0) + Le32(0);
    while (header.size() < 512)
        header += Le32(0xFFFFFFFF);
    QByteArray fat = Le32(0xFFFFFFFD) + Le32(0xFFFFFFFE);
    for (int i = 0; i < sectors; ++i)
        fat += Le32(i + 1 < sectors ? 3 + i : 0xFFFFFFFE);
    while (fat.size() < 512)
        fat += Le32(0xFFFFFFFF);
    const auto entry = [](const QString& entryName, int type, std::uint32_t child, std::uint32_t start,
                          std::uint32_t size) {
        QByteArray bytes(64, '\0');
        for (int i = 0; i < entryName.size(); ++i)
            qToLittleEndian(std::uint16_t(entryName[i].unicode()), bytes.data() + 2 * i);
        bytes += Le16(2 * (int(entryName.size()) + 1)) + char(type) + char(1) + Le32(0xFFFFFFFF) +
                 Le32(0xFFFFFFFF) + Le32(child) + QByteArray(36, '\0') + Le32(start) + Le32(size) + Le32(0);
        return bytes;
    };
    QByteArray directory =
        entry("Root Entry", 5, 1, 0xFFFFFFFE, 0) + entry(name, 2, 0xFFFFFFFF, 2, stream.size());
    directory += QByteArray(512 - directory.size(), '\0');
    return header + fat + directory + stream;
}

// A workbook stream: the globals (BOF, globals, one sheet entry, EOF) and that sheet (BOF,
// cells, EOF).
inline QByteArray WorkbookStream(const QByteArray& globals, const QByteArray& cells, int version = 0x0600) {
    const QByteArray head = Record(0x0809, Le16(version) + Le16(0x0005) + QByteArray(12, '\0')) + globals;
    const QByteArray sheetEntry = [&](std::uint32_t at) {
        return Record(0x0085, Le32(at) + '\0' + '\0' + char(2) + '\0' + "S1");
    }(0);
    const std::uint32_t sheetAt = std::uint32_t(head.size() + sheetEntry.size() + 4);
    return head + Record(0x0085, Le32(sheetAt) + '\0' + '\0' + char(2) + '\0' + "S1") + Record(0x000A, {}) +
           Record(0x0809, Le16(version) + Le16(0x0010) + QByteArray(12, '\0')) + cells + Record(0x000A, {});
}

} // namespace zz::excel::test
