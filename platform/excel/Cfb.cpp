#include "platform/excel/Cfb.h"

#include "platform/excel/BiffRecords.h"
#include "platform/excel/Reasons.h"
#include "platform/text/Exception.h"

#include <QtEndian>

#include <algorithm>

namespace zz::excel {

namespace {

using namespace format;

constexpr std::uint32_t kLastRegularSector = 0xFFFFFFFA;

// Little-endian reads; the caller has checked the bounds.
std::uint32_t Le32(const QByteArray& bytes, qint64 at) {
    return qFromLittleEndian<std::uint32_t>(bytes.constData() + at);
}
std::uint16_t Le16(const QByteArray& bytes, qint64 at) {
    return qFromLittleEndian<std::uint16_t>(bytes.constData() + at);
}

std::vector<std::uint32_t> Entries(const QByteArray& sectors) {
    std::vector<std::uint32_t> entries(size_t(sectors.size() / 4));
    for (size_t i = 0; i < entries.size(); ++i)
        entries[i] = Le32(sectors, qint64(i) * 4);
    return entries;
}

} // namespace

CompoundFile::CompoundFile(const QByteArray& file) : file_(file) {
    static const char signature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    if (file.size() < 512 || !file.startsWith(QByteArray::fromRawData(signature, 8)))
        throw Exception(NotAWorkbookReason());
    const std::uint16_t major = Le16(file, 0x1A);
    const std::uint16_t shift = Le16(file, 0x1E);
    if (Le16(file, 0x1C) != 0xFFFE || !((major == 3 && shift == 9) || (major == 4 && shift == 12)) ||
        Le16(file, 0x20) != 6)
        Damaged(QStringLiteral("文件头"));
    version4_ = major == 4;
    sectorSize_ = qint64(1) << shift;
    // Sector n starts at (n + 1) * sectorSize; a stream's last may end with the file where the
    // stream ends (SectorAt).
    sectorCount_ = file.size() > sectorSize_ ? (file.size() - 1) / sectorSize_ : 0;
    ReadFat();
    directory_ = ReadChain(Le32(file, 0x30), -1);
    if (directory_.size() < kDirectoryEntrySize || EntryType(0) != kStorageRoot)
        Damaged(QStringLiteral("目录"));
    miniFat_ = Entries(ReadChain(Le32(file, 0x3C), -1));
    const qint64 rootSize = EntrySize(0);
    if (rootSize > 0)
        miniStream_ = ReadChain(EntryStart(0), rootSize);
    CheckStreams();
}

std::optional<QByteArray> CompoundFile::Stream(const QString& name) const {
    const qint64 entry = StreamEntry(name);
    if (entry < 0)
        return std::nullopt;
    return EntryStream(entry);
}

QByteArray CompoundFile::EntryStream(qint64 entry) const {
    const qint64 size = EntrySize(entry);
    return size < kMiniStreamCutoff ? ReadMiniChain(EntryStart(entry), size)
                                    : ReadChain(EntryStart(entry), size);
}

std::uint32_t CompoundFile::EntryStart(qint64 entry) const {
    return Le32(directory_, entry * kDirectoryEntrySize + 116);
}

// Every stream lies whole inside the file, not only those a reader asks for: a file cut short
// is refused as a whole. The streams of a sound container share no sector, so together they
// are never larger than the file; entries that claim the same sectors again would multiply the
// work and the memory of those who read every stream.
void CompoundFile::CheckStreams() const {
    qint64 total = 0;
    const Visit nothing = [](qint64, qint64) {};
    for (qint64 entry = 0; entry < EntryCount(); ++entry) {
        if (EntryType(entry) != kStream)
            continue;
        const qint64 size = EntrySize(entry);
        total += size;
        if (total > file_.size())
            Damaged(QStringLiteral("数据流"));
        if (size < kMiniStreamCutoff)
            WalkMiniChain(EntryStart(entry), size, nothing);
        else
            WalkChain(EntryStart(entry), size, nothing);
    }
}

qint64 CompoundFile::StreamEntry(const QString& name) const {
    const qint64 count = directory_.size() / kDirectoryEntrySize;
    std::vector<bool> seen(size_t(count), false);
    std::vector<qint64> pending{qint64(Le32(directory_, 76))}; // the root's child
    while (!pending.empty()) {
        const qint64 entry = pending.back();
        pending.pop_back();
        if (entry >= count || seen[size_t(entry)])
            continue; // no sibling, or a loop in a damaged tree
        seen[size_t(entry)] = true;
        if (EntryType(entry) == kStream && EntryName(entry).compare(name, Qt::CaseInsensitive) == 0)
            return entry;
        pending.push_back(Le32(directory_, entry * kDirectoryEntrySize + 68));
        pending.push_back(Le32(directory_, entry * kDirectoryEntrySize + 72));
    }
    return -1;
}

int CompoundFile::EntryType(qint64 entry) const {
    return directory_.at(entry * kDirectoryEntrySize + 66);
}

qint64 CompoundFile::EntrySize(qint64 entry) const {
    const qint64 at = entry * kDirectoryEntrySize + 120;
    // Version 3 files may leave garbage in the high half.
    const quint64 size =
        version4_ ? qFromLittleEndian<quint64>(directory_.constData() + at) : Le32(directory_, at);
    if (size > quint64(file_.size()))
        Damaged(QStringLiteral("比文件还大的数据流"));
    return qint64(size);
}

QString CompoundFile::EntryName(qint64 entry) const {
    const qint64 at = entry * kDirectoryEntrySize;
    const int bytes = Le16(directory_, at + 64);
    if (bytes < 2 || bytes > 64 || bytes % 2 != 0)
        return QString();
    QString name(bytes / 2 - 1, Qt::Uninitialized);
    for (int i = 0; i < name.size(); ++i)
        name[i] = QChar(Le16(directory_, at + 2 * i));
    return name;
}

// Where the first bytes of sector are in the file. Only the last sector of a stream may end
// with the file, where the stream itself ends: a table cut inside a sector would read its
// missing half as entries.
qint64 CompoundFile::SectorAt(std::uint32_t sector, qint64 bytes) const {
    const qint64 at = (qint64(sector) + 1) * sectorSize_;
    if (sector >= sectorCount_ || at + bytes > file_.size())
        Damaged(QStringLiteral("超出文件末尾的扇区"));
    return at;
}

// A whole sector of a table.
QByteArray CompoundFile::Sector(std::uint32_t sector) const {
    return file_.mid(SectorAt(sector, sectorSize_), sectorSize_);
}

void CompoundFile::ReadFat() {
    const std::uint32_t fatSectors = Le32(file_, 0x2C);
    if (fatSectors > sectorCount_)
        Damaged(QStringLiteral("分配表"));
    std::vector<std::uint32_t> ids;
    for (int i = 0; i < kHeaderFatEntries && ids.size() < fatSectors; ++i)
        ids.push_back(Le32(file_, 0x4C + 4 * i));
    // The rest of the table's sector numbers fill a chain of sectors of their own.
    std::uint32_t next = Le32(file_, 0x44);
    const qint64 perSector = sectorSize_ / 4 - 1;
    for (qint64 steps = 0; ids.size() < fatSectors; ++steps) {
        if (next > kLastRegularSector || steps > sectorCount_)
            Damaged(QStringLiteral("分配表"));
        const QByteArray sector = Sector(next);
        for (qint64 i = 0; i < perSector && ids.size() < fatSectors; ++i)
            ids.push_back(Le32(sector, 4 * i));
        next = Le32(sector, 4 * perSector);
    }
    QByteArray table;
    for (const std::uint32_t id : ids)
        table += Sector(id);
    fat_ = Entries(table);
}

// Walks the chain of sectors from start that holds size bytes, or (size < 0) the whole chain.
// A chain that comes back to a sector loops.
void CompoundFile::WalkChain(std::uint32_t start, qint64 size, const Visit& visit) const {
    std::vector<bool> seen(size_t(sectorCount_), false);
    qint64 walked = 0;
    for (std::uint32_t sector = start; size < 0 ? sector != kEndOfChain : walked < size;
         sector = fat_[sector]) {
        if (sector >= fat_.size() || sector >= sectorCount_ || seen[sector])
            Damaged(QStringLiteral("扇区链"));
        seen[sector] = true;
        const qint64 bytes = size < 0 ? sectorSize_ : std::min(sectorSize_, size - walked);
        visit(SectorAt(sector, bytes), bytes);
        walked += bytes;
    }
}

void CompoundFile::WalkMiniChain(std::uint32_t start, qint64 size, const Visit& visit) const {
    std::vector<bool> seen(miniFat_.size(), false);
    for (qint64 walked = 0; walked < size; start = miniFat_[start]) {
        const qint64 bytes = std::min<qint64>(kMiniSectorSize, size - walked);
        if (start >= miniFat_.size() || seen[start] ||
            qint64(start) * kMiniSectorSize + bytes > miniStream_.size())
            Damaged(QStringLiteral("短数据流"));
        seen[start] = true;
        visit(qint64(start) * kMiniSectorSize, bytes);
        walked += bytes;
    }
}

QByteArray CompoundFile::ReadChain(std::uint32_t start, qint64 size) const {
    QByteArray bytes;
    WalkChain(start, size, [&](qint64 at, qint64 count) { bytes.append(file_.constData() + at, count); });
    return bytes;
}

QByteArray CompoundFile::ReadMiniChain(std::uint32_t start, qint64 size) const {
    QByteArray bytes;
    WalkMiniChain(start, size,
                  [&](qint64 at, qint64 count) { bytes.append(miniStream_.constData() + at, count); });
    return bytes;
}

} // namespace zz::excel
