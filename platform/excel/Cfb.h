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

private:
    int EntryType(qint64 entry) const;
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
