#pragma once

#include "platform/dbf/DbfHeader.h"
#include "platform/dbf/FileUndo.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>

// The memo file of a DBF table: .fpt (FoxPro: big-endian header, typed blocks), .dbt of
// dBase III (512-byte blocks ended by 0x1A 0x1A) or of dBase IV (blocks with a length header).
// Block numbers and lengths read from the file are checked against its size.
namespace zz::dbf {

class MemoFile {
public:
    // Opens path. Raises zz::Exception when it cannot be opened or its header is invalid.
    MemoFile(const QString& path, MemoKind kind, bool writable);

    // The contents of the memo at block (0: none, gives an empty array).
    QByteArray read(std::uint32_t block);
    // Stores data in new blocks at the end and returns the first block (0 for empty data).
    // binary marks picture/object data in a .fpt file.
    std::uint32_t write(const QByteArray& data, bool binary);

    // What puts the file back as it is now: its length and its "next free block".
    FileUndo undo() { return FileUndo(file_, {{0, 8}}); }

    // The header of a new, empty memo file of kind.
    static QByteArray EmptyFile(MemoKind kind);

private:
    [[noreturn]] void corrupt(const QString& what) const;
    QByteArray readAt(std::uint64_t offset, std::uint64_t length);

    QString path_;
    QFile file_;
    MemoKind kind_;
    std::uint32_t blockSize_ = 512;
};

} // namespace zz::dbf
