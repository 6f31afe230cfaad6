/*
 * Rebuilds a compound file from a source container's directory and new stream contents. Streams
 * under kMiniStreamCutoff are packed into mini sectors whose chains a mini allocation table
 * records. Larger streams go into consecutive sectors, followed by the mini stream (placed through
 * the root entry), its table and the patched directory, with ChainTable recording each chain. Only
 * after all content is placed are the allocation table's own sectors sized and appended, along
 * with any sectors that list them beyond the header, so the header can name every start. The
 * output is header, body, allocation table, then those listing sectors.
 */
#include "platform/excel/CfbWriter.h"

#include "platform/excel/BiffRecords.h"

#include <QtEndian>

#include <cstdint>

namespace zz::excel {

namespace {

constexpr std::uint32_t kDifatSector = 0xFFFFFFFC;
constexpr std::uint32_t kFatSector = 0xFFFFFFFD;
using namespace format;

constexpr std::uint32_t kFree = 0xFFFFFFFF;

void Put32(QByteArray& bytes, qsizetype at, std::uint32_t value) {
    qToLittleEndian(value, bytes.data() + at);
}
void Put16(QByteArray& bytes, qsizetype at, std::uint16_t value) {
    qToLittleEndian(value, bytes.data() + at);
}

// Rounds up: Units(1000, 512) is 2 and Units(0, 512) is 0.
qsizetype Units(qsizetype size, qsizetype unit) {
    return (size + unit - 1) / unit;
}

// Chains of consecutive units, each ended by kEndOfChain, in a table of next units.
class ChainTable {
public:
    // Adds a chain of count units; returns its first unit, or kEndOfChain for none.
    std::uint32_t Add(qsizetype count) {
        if (count == 0)
            return kEndOfChain;
        // Units are numbered by their place in the table. A chain of 3 added after 5 units takes
        // units 5, 6 and 7, whose next values are 6, 7 and kEndOfChain.
        const auto first = std::uint32_t(next_.size());
        for (qsizetype i = 1; i < count; ++i)
            next_.push_back(first + std::uint32_t(i));
        next_.push_back(kEndOfChain);
        return first;
    }
    // Adds one unit that holds a special value instead of belonging to a chain.
    void Mark(std::uint32_t value) { next_.push_back(value); }
    qsizetype Size() const { return qsizetype(next_.size()); }
    // The table in units of unitBytes, the rest free.
    QByteArray Bytes(qsizetype unitBytes) const {
        // Filled with 0xFF so every unused slot reads as free. For example, 130 entries in
        // 512-byte units take 520 bytes, which round up to 1024.
        QByteArray bytes(Units(qsizetype(next_.size()) * 4, unitBytes) * unitBytes, '\xFF');
        for (size_t i = 0; i < next_.size(); ++i)
            Put32(bytes, qsizetype(i) * 4, next_[i]);
        return bytes;
    }

private:
    std::vector<std::uint32_t> next_;
};

void SetPlace(QByteArray& directory, qint64 entry, std::uint32_t start, qsizetype size) {
    // Writes the start sector and the low size word of the entry; the high size word is written as
    // 0.
    const qsizetype at = qsizetype(entry) * kDirectoryEntrySize;
    Put32(directory, at + 116, start);
    Put32(directory, at + 120, std::uint32_t(size));
    Put32(directory, at + 124, 0);
}

} // namespace

QByteArray WriteCompoundFile(const CompoundFile& source, const std::vector<QByteArray>& streams) {
    // Version 4 files use 4096-byte sectors and version 3 files use 512.
    const qsizetype sectorSize = source.Version4() ? 4096 : 512;
    QByteArray directory = source.Directory();
    const qint64 entries = source.EntryCount();

    // Small streams first, into the mini stream and its table.
    QByteArray miniStream;
    ChainTable miniFat;
    for (qint64 e = 0; e < entries; ++e) {
        if (source.EntryType(e) != kStream)
            continue;
        const QByteArray& content = streams[size_t(e)];
        // Streams at or above the cutoff go to ordinary sectors in the loop below.
        if (content.size() >= kMiniStreamCutoff)
            continue;
        // Each small stream is padded to whole mini sectors, so the next stream begins on the unit
        // its own chain names.
        const qsizetype units = Units(content.size(), kMiniSectorSize);
        SetPlace(directory, e, miniFat.Add(units), content.size());
        miniStream += content;
        miniStream.append(units * kMiniSectorSize - content.size(), '\0');
    }
    // With no small streams there is no mini table, and placing its empty bytes yields kEndOfChain
    // as its start.
    const QByteArray miniFatBytes = miniFat.Size() > 0 ? miniFat.Bytes(sectorSize) : QByteArray();

    // Then every sector in order: large streams, the mini stream, its table, the directory.
    ChainTable fat;
    QByteArray body;
    // Appends content padded to whole sectors and chains those sectors. Empty content adds nothing
    // and returns kEndOfChain.
    const auto place = [&](const QByteArray& content) {
        const std::uint32_t start = fat.Add(Units(content.size(), sectorSize));
        body += content;
        body.append(Units(content.size(), sectorSize) * sectorSize - content.size(), '\0');
        return start;
    };
    for (qint64 e = 0; e < entries; ++e)
        if (source.EntryType(e) == kStream && streams[size_t(e)].size() >= kMiniStreamCutoff)
            SetPlace(directory, e, place(streams[size_t(e)]), streams[size_t(e)].size());
    // The root entry's place is the mini stream, even when that stream is empty.
    for (qint64 e = 0; e < entries; ++e)
        if (source.EntryType(e) == kStorageRoot)
            SetPlace(directory, e, place(miniStream), miniStream.size());
    const std::uint32_t miniFatStart = place(miniFatBytes);
    const std::uint32_t directoryStart = place(directory);

    // The allocation table describes itself and the sectors that list its sectors beyond the
    // header's 109.
    const qsizetype perSector = sectorSize / 4;
    // Finds the fewest allocation sectors that cover every entry, including their own entries and
    // those of the listing sectors. With 512-byte sectors (128 entries each) and 300 entries
    // placed, 1 and 2 sectors fall short, and 3 sectors hold all 303. Beyond the header's 109
    // sectors, each listing sector lists 127 of them and uses its last slot to chain to the next.
    qsizetype fatSectors = 1, difatSectors = 0;
    for (;;) {
        difatSectors =
            fatSectors > kHeaderFatEntries ? Units(fatSectors - kHeaderFatEntries, perSector - 1) : 0;
        if (fat.Size() + fatSectors + difatSectors <= fatSectors * perSector)
            break;
        ++fatSectors;
    }
    // The allocation sectors are numbered right after the body's sectors, matching where they are
    // appended.
    const auto firstFat = std::uint32_t(fat.Size());
    for (qsizetype i = 0; i < fatSectors; ++i)
        fat.Mark(kFatSector);
    const auto firstDifat = std::uint32_t(fat.Size());
    for (qsizetype i = 0; i < difatSectors; ++i)
        fat.Mark(kDifatSector);

    QByteArray header(sectorSize, '\0');
    header.replace(0, 8, QByteArray::fromRawData("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    // Header fields as the compound file format lays them out: minor and major version, byte
    // order, sector shift (2^9 = 512, 2^12 = 4096) and mini sector shift. The directory sector
    // count is set only for version 4; version 3 keeps it 0.
    Put16(header, 0x18, 0x003E);
    Put16(header, 0x1A, source.Version4() ? 4 : 3);
    Put16(header, 0x1C, 0xFFFE);
    Put16(header, 0x1E, source.Version4() ? 12 : 9);
    Put16(header, 0x20, 6);
    Put32(header, 0x28, source.Version4() ? std::uint32_t(directory.size() / sectorSize) : 0);
    Put32(header, 0x2C, std::uint32_t(fatSectors));
    Put32(header, 0x30, directoryStart);
    Put32(header, 0x38, std::uint32_t(kMiniStreamCutoff));
    Put32(header, 0x3C, miniFatStart);
    Put32(header, 0x40, std::uint32_t(Units(miniFatBytes.size(), sectorSize)));
    Put32(header, 0x44, difatSectors > 0 ? firstDifat : kEndOfChain);
    Put32(header, 0x48, std::uint32_t(difatSectors));
    // The header lists the first 109 allocation sectors, and its unused slots are marked free.
    for (int i = 0; i < kHeaderFatEntries; ++i)
        Put32(header, 0x4C + 4 * i, i < fatSectors ? firstFat + std::uint32_t(i) : kFree);

    QByteArray difat(difatSectors * sectorSize, '\xFF');
    // Entries beyond the header go into listing sectors perSector - 1 at a time; the 110th
    // allocation sector (k = 0) lands in slot 0 of the first listing sector.
    for (qsizetype i = kHeaderFatEntries; i < fatSectors; ++i) {
        const qsizetype k = i - kHeaderFatEntries;
        Put32(difat, (k / (perSector - 1)) * sectorSize + (k % (perSector - 1)) * 4,
              firstFat + std::uint32_t(i));
    }
    // Each listing sector ends with the number of the next one, and the last ends with
    // kEndOfChain.
    for (qsizetype d = 0; d < difatSectors; ++d)
        Put32(difat, d * sectorSize + (perSector - 1) * 4,
              d + 1 < difatSectors ? firstDifat + std::uint32_t(d + 1) : kEndOfChain);

    // The table is padded with free entries to exactly fatSectors sectors, because the loop may
    // have chosen more sectors than its entries fill.
    return header + body + fat.Bytes(sectorSize).leftJustified(fatSectors * sectorSize, '\xFF', true) + difat;
}

} // namespace zz::excel
