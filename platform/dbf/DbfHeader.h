#pragma once

#include "platform/dbf/DbfTable.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

// The fixed part of a DBF file: the 32-byte table header and the field descriptors, parsed
// and checked against the file's size before any record is touched.
namespace zz::dbf {

enum class MemoKind { None, Fpt, Dbt3, Dbt4 };

struct Header {
    std::uint8_t version = 0;
    Flavor flavor = Flavor::DBase3;
    MemoKind memoKind = MemoKind::None;
    std::uint8_t codePage = 0;
    std::uint32_t recordCount = 0;
    std::uint32_t headerLength = 0;
    std::uint32_t recordLength = 0;
    std::vector<Field> fields; // the user's fields, system fields left out
    std::vector<int> offsets;  // each field's offset inside a record (after the delete flag)
    std::vector<int> nullBits; // each field's bit in the null flags, -1 when not nullable
    int nullFlagsOffset = -1;  // offset of the _NullFlags system field, -1 when absent
    int nullFlagsLength = 0;
};

// The number of header bytes ParseHeader needs: the length stored in bytes 8-9, or 32 when
// fewer than 32 bytes are given.
std::uint32_t HeaderLengthOf(const QByteArray& start);

// Parses bytes (the whole header: at least HeaderLengthOf bytes) of a file of fileSize bytes.
// Raises zz::Exception with a message naming name when the header is not a DBF header, a
// field descriptor is invalid, or the file is too short for the records the header counts.
Header ParseHeader(const QByteArray& bytes, std::uint64_t fileSize, const QString& name);

// Whether a field's value lives in the memo file.
bool IsMemoField(const Field& field, Flavor flavor);

// Text of the table's character data and field names (GB18030, a superset of ASCII and of
// the Chinese code page 936 that the files are marked with).
QString DecodeText(const QByteArray& bytes);
QByteArray EncodeText(const QString& text);

} // namespace zz::dbf
