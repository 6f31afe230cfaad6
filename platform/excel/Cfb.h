#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// The compound-file container (OLE2 structured storage) that holds an Excel 97-2003
// workbook's streams.
namespace zz::excel {

class CompoundFile {
public:
    // Reads the container's tables from file, which must outlive this object. Raises
    // zz::Exception with the reason (no file name) when file is not a compound file, or its
    // tables or streams leave the file (a file cut short), loop or end short, or its streams
    // together claim more than the file holds.
    explicit CompoundFile(const QByteArray& file);

    // The whole stream named name (compared without case, as the container does) below the
    // storage root; nothing when there is none. Raises as the constructor for a damaged chain.
    std::optional<QByteArray> Stream(const QString& name) const;
    // The directory entry of that stream, as Stream finds it; -1 when there is none.
    qint64 StreamEntry(const QString& name) const;

    // What a writer of the same container needs: the header's version, the directory as
    // stored (128 bytes an entry), and the content of each stream entry.
    bool Version4() const { return version4_; }
    const QByteArray& Directory() const { return directory_; }
    qint64 EntryCount() const { return directory_.size() / 128; }
    int EntryType(qint64 entry) const;
    // The whole content of stream entry. Raises as the constructor for a damaged chain.
    QByteArray EntryStream(qint64 entry) const;

private:
    // What a chain of sectors is walked for: where each of its sectors starts (in the file, or
    // in the mini stream) and how many bytes of the chain it holds (all but a stream's last hold
    // a whole sector).
    using Visit = std::function<void(qint64 at, qint64 bytes)>;

    qint64 EntrySize(qint64 entry) const;
    std::uint32_t EntryStart(qint64 entry) const;
    QString EntryName(qint64 entry) const;
    qint64 SectorAt(std::uint32_t sector, qint64 bytes) const;
    QByteArray Sector(std::uint32_t sector) const;
    void ReadFat();
    void CheckStreams() const;
    void WalkChain(std::uint32_t start, qint64 size, const Visit& visit) const;
    void WalkMiniChain(std::uint32_t start, qint64 size, const Visit& visit) const;
    QByteArray ReadChain(std::uint32_t start, qint64 size) const;
    QByteArray ReadMiniChain(std::uint32_t start, qint64 size) const;

    const QByteArray& file_;
    bool version4_ = false;
    qint64 sectorSize_ = 512;
    qint64 sectorCount_ = 0;
    std::vector<std::uint32_t> fat_, miniFat_;
    QByteArray directory_, miniStream_;
};

} // namespace zz::excel
