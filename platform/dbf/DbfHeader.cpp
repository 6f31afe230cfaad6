/*
 * Validates and decodes the fixed start of a DBF table. ParseHeader checks the version byte
 * against a table of known versions and reads the record count and both lengths from bytes 4-11
 * and the code page from byte 29. It then walks the 32-byte field descriptors up to the 0x0D
 * terminator, giving each user field its offset within a record and its bit in the null flags.
 * Every failed check ends in Corrupt, which throws with the table's label, so a Header that comes
 * back agrees with the file's size. HeaderLengthOf tells a caller how many bytes to read before
 * calling ParseHeader.
 */
#include "platform/dbf/DbfHeader.h"

#include "platform/dbf/Bytes.h"
#include "platform/dbf/TableFiles.h"
#include "platform/text/Exception.h"
#include "platform/text/Text.h"

namespace zz::dbf {
namespace {

constexpr std::uint32_t kTableHeaderSize = 32;
constexpr std::uint32_t kDescriptorSize = 32;
constexpr char kDescriptorEnd = 0x0D;
constexpr std::uint8_t kSystemFieldFlag = 0x01;
constexpr std::uint8_t kNullableFieldFlag = 0x02;

// Never returns, so each check below can go on without an else.
[[noreturn]] void Corrupt(const QString& name, const QString& what) {
    throw Exception(QStringLiteral("%1已损坏：%2。").arg(TableLabel(name), what));
}

struct VersionInfo {
    std::uint8_t version;
    Flavor flavor;
    MemoKind memoKind;
};

// Version bytes of the table kinds we read; the memo kind is what a memo field of such a
// table points into.
constexpr VersionInfo kVersions[] = {
    {0x03, Flavor::DBase3, MemoKind::Dbt3}, {0x83, Flavor::DBase3, MemoKind::Dbt3},
    {0x04, Flavor::DBase4, MemoKind::Dbt4}, {0x8B, Flavor::DBase4, MemoKind::Dbt4},
    {0xCB, Flavor::DBase4, MemoKind::Dbt4}, {0xF5, Flavor::FoxPro, MemoKind::Fpt},
    {0xFB, Flavor::FoxPro, MemoKind::Fpt},  {0x30, Flavor::FoxPro, MemoKind::Fpt},
    {0x31, Flavor::FoxPro, MemoKind::Fpt},  {0x32, Flavor::FoxPro, MemoKind::Fpt},
};

// Only these versions carry a field flags byte and take 8-byte B fields.
bool IsVisualFoxPro(std::uint8_t version) {
    return version >= 0x30 && version <= 0x32;
}

// Checks a field's length against what its type allows, so that decoding never reads past
// the field.
bool LengthFits(const Field& field, std::uint8_t version) {
    switch (field.type) {
    case 'C':
        return field.length >= 1;
    case 'N':
    case 'F':
        // For example, length 10 with 2 decimals passes; decimals equal to the length fail.
        return field.length >= 1 && field.length <= 32 && field.decimals < field.length;
    case 'L':
        return field.length == 1;
    case 'D':
        return field.length == 8;
    case 'I':
        return field.length == 4;
    case 'Y':
    case 'T':
        return field.length == 8;
    case 'B':
        // Matches IsMemoField, which treats a 10-byte B as a memo field.
        return IsVisualFoxPro(version) ? field.length == 8 : field.length == 10;
    case 'M':
    case 'G':
    case 'W':
        return field.length == 4 || field.length == 10;
    default:
        return false;
    }
}

} // namespace

// Returns 32 for a short buffer, so the caller reads at least a full table header before asking
// again. For example, bytes 8-9 of 41 01 give 321.
std::uint32_t HeaderLengthOf(const QByteArray& start) {
    if (start.size() < static_cast<qsizetype>(kTableHeaderSize))
        return kTableHeaderSize;
    return ReadLe16(start, 8);
}

QString DecodeText(const QByteArray& bytes) {
    return text::DecodeGb18030(bytes);
}
QByteArray EncodeText(const QString& text) {
    return text::EncodeGb18030(text);
}

bool IsMemoField(const Field& field, Flavor flavor) {
    switch (field.type) {
    case 'M':
    case 'G':
    case 'W':
        return true;
    case 'B':
        // In FoxPro-flavor tables only a 10-byte B is a memo field; in the other flavors every B
        // is.
        return flavor != Flavor::FoxPro || field.length == 10;
    default:
        return false;
    }
}

Header ParseHeader(const QByteArray& bytes, std::uint64_t fileSize, const QString& name) {
    if (fileSize < kTableHeaderSize || bytes.size() < static_cast<qsizetype>(kTableHeaderSize))
        Corrupt(name, QStringLiteral("文件太短"));
    Header header;
    header.version = static_cast<std::uint8_t>(bytes[0]);
    bool known = false;
    // The version bytes in the table are distinct, so at most one entry matches.
    for (const VersionInfo& info : kVersions)
        if (info.version == header.version) {
            header.flavor = info.flavor;
            header.memoKind = info.memoKind;
            known = true;
        }
    if (!known)
        Corrupt(name, QStringLiteral("不是 DBF 表（版本字节 0x%1）").arg(header.version, 2, 16, QChar(u'0')));
    header.recordCount = ReadLe32(bytes, 4);
    header.headerLength = ReadLe16(bytes, 8);
    header.recordLength = ReadLe16(bytes, 10);
    header.codePage = static_cast<std::uint8_t>(bytes[29]);
    // The header must hold the 32 fixed bytes plus the terminator, and must lie within both the
    // file and the bytes given, so the descriptor walk below never reads past the buffer.
    if (header.headerLength < kTableHeaderSize + 1 || header.headerLength > fileSize ||
        header.headerLength > static_cast<std::uint64_t>(bytes.size()))
        Corrupt(name, QStringLiteral("文件头长度 %1 无效").arg(header.headerLength));
    // A record needs its delete flag and at least one byte of data.
    if (header.recordLength < 2)
        Corrupt(name, QStringLiteral("记录长度 %1 无效").arg(header.recordLength));

    std::uint32_t pos = kTableHeaderSize;
    int offset = 1; // after the delete flag
    // Counts nullable fields in order and gives each the next bit number.
    int nullBit = 0;
    for (;;) {
        if (pos >= header.headerLength)
            Corrupt(name, QStringLiteral("字段表没有结束标记"));
        if (bytes[pos] == kDescriptorEnd)
            break;
        // A descriptor is read only when all 32 of its bytes lie inside the header; a terminator
        // on the header's last byte is still accepted.
        if (pos + kDescriptorSize > header.headerLength)
            Corrupt(name, QStringLiteral("字段表不完整"));
        const QByteArray rawName = bytes.mid(pos, 11);
        const qsizetype nul = rawName.indexOf('\0');
        Field field;
        // A name stops at the first NUL within its 11 bytes and is trimmed.
        field.name = DecodeText(nul < 0 ? rawName : rawName.left(nul)).trimmed();
        field.type = static_cast<char>(bytes[pos + 11]);
        field.length = static_cast<std::uint8_t>(bytes[pos + 16]);
        field.decimals = static_cast<std::uint8_t>(bytes[pos + 17]);
        // Only the 0x30-0x32 versions have a flags byte at 18. In every other version no field is
        // nullable or a system field.
        const std::uint8_t flags = IsVisualFoxPro(header.version) ? bytes[pos + 18] : 0;
        // A 1-based number for messages that also counts system fields.
        const int fieldNo = static_cast<int>((pos - kTableHeaderSize) / kDescriptorSize) + 1;
        if (field.length == 0)
            Corrupt(name, QStringLiteral("第 %1 个字段的长度为 0").arg(fieldNo));
        // A type '0' system field holds the null flags. It takes record space but gets no entry in
        // fields, offsets or nullBits.
        if (field.type == '0' && (flags & kSystemFieldFlag)) {
            header.nullFlagsOffset = offset;
            header.nullFlagsLength = field.length;
        } else {
            if (field.name.isEmpty())
                Corrupt(name, QStringLiteral("第 %1 个字段没有名称").arg(fieldNo));
            if (!LengthFits(field, header.version))
                Corrupt(name, QStringLiteral("字段“%1”的类型“%2”或长度 %3 不受支持")
                                  .arg(field.name, QString(QChar::fromLatin1(field.type)))
                                  .arg(field.length));
            field.nullable = (flags & kNullableFieldFlag) != 0;
            // Keeps nullBits parallel to fields and offsets: the first nullable field gets bit 0,
            // the next bit 1, and the others -1.
            header.nullBits.push_back(field.nullable ? nullBit++ : -1);
            header.fields.push_back(field);
            header.offsets.push_back(offset);
        }
        // The offset advances for system fields too, so user fields after the null flags are
        // placed past them.
        offset += field.length;
        pos += kDescriptorSize;
    }
    if (header.fields.empty())
        Corrupt(name, QStringLiteral("表中没有字段"));
    // Fields may leave spare bytes at the end of a record but may not run past it.
    if (static_cast<std::uint32_t>(offset) > header.recordLength)
        Corrupt(name,
                QStringLiteral("字段共 %1 字节，超出了记录长度 %2").arg(offset).arg(header.recordLength));
    // For example, 9 nullable fields need 2 bytes of flags, since a 1-byte flag field holds only 8
    // bits.
    if (header.nullFlagsOffset >= 0 && nullBit > header.nullFlagsLength * 8)
        Corrupt(name, QStringLiteral("空值标志字段太短"));
    if (header.nullFlagsOffset < 0) // a null flag without the field that holds the bits
        for (std::size_t i = 0; i < header.fields.size(); ++i) {
            header.fields[i].nullable = false;
            header.nullBits[i] = -1;
        }
    // Computed in 64 bits: 0xFFFFFFFF records of 65535 bytes would overflow 32.
    const std::uint64_t needed = static_cast<std::uint64_t>(header.headerLength) +
                                 static_cast<std::uint64_t>(header.recordCount) * header.recordLength;
    if (needed > fileSize)
        Corrupt(name, QStringLiteral("文件不完整：文件头记有 %1 条记录，文件却只有 %2 字节")
                          .arg(header.recordCount)
                          .arg(fileSize));
    return header;
}

} // namespace zz::dbf
