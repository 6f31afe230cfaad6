#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// The compound-file container (OLE2 structured storage) that holds an Excel 97-2003
// workbook's streams.
namespace zz::excel {

class CompoundFile {
public:
    // Reads the container's tables from file, which must outlive this object. Raises
    // zz::Exception with the reason (no file name) when file is not a compound file or its
    // tables leave the file, loop or end short.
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
    qint64 EntrySize(qint64 entry) const;
    QString EntryName(qint64 entry) const;
    QByteArray Sector(std::uint32_t sector) const;
    void ReadFat();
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
