/*
 * Reads and writes one DBF table in place through an unbuffered QFile, with a MemoFile when any
 * field keeps its data in the memo file. The constructor parses the header once, and every later
 * call works from it. Reads fetch a record's bytes with rawRecord and decode single fields from
 * them with valueIn, using the header's null-flag bits and field offsets. Writes build the new
 * record bytes with putValue and write them inside changeOrRestore, which snapshots the touched
 * table ranges and the memo file first and puts them back if anything throws.
 */
#include "platform/dbf/DbfTable.h"

#include "platform/dbf/Bytes.h"
#include "platform/dbf/DbfHeader.h"
#include "platform/dbf/FieldCodec.h"
#include "platform/dbf/FileUndo.h"
#include "platform/dbf/MemoFile.h"
#include "platform/dbf/TableFiles.h"
#include "platform/fs/Files.h"
#include "platform/fs/RegularFile.h"
#include "platform/text/Exception.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace zz::dbf {
namespace {

// Written after the last record, so append overwrites it with the new record and puts it back one
// record later.
constexpr char kEndOfFile = 0x1A;
constexpr char kDeletedMark = '*';
constexpr char kLiveMark = ' ';
// The date of the last change and the record count.
constexpr qint64 kHeaderBytesChanged = 8;

// Looks for base name plus extension in the table's folder, ignoring case; when nothing is found
// it still returns the lower-case name, so the constructor's existence check reports that name.
QString MemoPathOf(const QString& path, MemoKind kind) {
    const QFileInfo info(path);
    const QString wanted = info.completeBaseName() + (kind == MemoKind::Fpt ? ".fpt" : ".dbt");
    const QString found = fs::FindNoCase(info.path(), wanted);
    return info.dir().filePath(found.isEmpty() ? wanted : found);
}

// A table without memo fields opens with no memo file, and memo_ stays null.
bool HasMemoField(const Header& header) {
    for (const Field& field : header.fields)
        if (IsMemoField(field, header.flavor))
            return true;
    return false;
}

} // namespace

QString NoSuchRecordMessage(const QString& path, qint64 record) {
    return QStringLiteral("%1中没有第 %2 条记录。").arg(TableLabel(path)).arg(record);
}

Table::Table(const QString& path, Mode mode) : path_(path), mode_(mode), file_(std::make_unique<QFile>()) {
    // Written unbuffered, so a write the disk cannot take fails at once, where it can be undone.
    fs::OpenRegularFile(*file_, path,
                        mode == Mode::ReadWrite ? QIODevice::ReadWrite | QIODevice::Unbuffered
                                                : QIODevice::ReadOnly,
                        kLargestTableFile, TableLabel(path));
    // The first 32 bytes give the header length, so the file is rewound and the whole header read;
    // ParseHeader also gets the file size so it can check sizes against it.
    const std::uint64_t size = static_cast<std::uint64_t>(file_->size());
    const QByteArray start = file_->read(32);
    file_->seek(0);
    const QByteArray bytes = file_->read(HeaderLengthOf(start));
    header_ = std::make_unique<Header>(ParseHeader(bytes, size, path));
    if (HasMemoField(*header_)) {
        const QString memoPath = MemoPathOf(path, header_->memoKind);
        // A missing memo file is an error only when some field needs it.
        if (!QFileInfo::exists(memoPath))
            throw Exception(QStringLiteral("%1的%2不存在。").arg(TableLabel(path), MemoLabel(memoPath)));
        memo_ = std::make_unique<MemoFile>(memoPath, header_->memoKind, mode == Mode::ReadWrite);
    }
}

Table::~Table() = default;

Flavor Table::flavor() const {
    return header_->flavor;
}
const std::vector<Field>& Table::fields() const {
    return header_->fields;
}
std::uint32_t Table::recordCount() const {
    return header_->recordCount;
}

// The first field matching by name wins.
int Table::fieldIndex(const QString& name) const {
    for (std::size_t i = 0; i < header_->fields.size(); ++i)
        if (header_->fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

// Records count from 0 but the message counts from 1: asking for record 5 of a 5-record table
// reports record 6.
void Table::checkRecord(std::uint32_t record) const {
    if (record >= header_->recordCount)
        throw Exception(NoSuchRecordMessage(path_, record + 1));
}

void Table::checkWritable() const {
    if (mode_ != Mode::ReadWrite)
        throw Exception(QStringLiteral("%1以只读方式打开，不能修改。").arg(TableLabel(path_)));
}

QByteArray Table::rawRecord(std::uint32_t record) const {
    checkRecord(record);
    // Computed in 64 bits, so a large record number times the record length cannot overflow;
    // headerLength 392, recordLength 50 and record 2 give 492.
    const std::uint64_t offset =
        header_->headerLength + static_cast<std::uint64_t>(record) * header_->recordLength;
    QByteArray raw;
    // A failed seek leaves raw empty, which the size check below then reports as an incomplete
    // file.
    if (file_->seek(static_cast<qint64>(offset)))
        raw = file_->read(header_->recordLength);
    if (raw.size() != static_cast<qsizetype>(header_->recordLength))
        throw Exception(QStringLiteral("无法读取%1的第 %2 条记录（文件不完整）。")
                            .arg(TableLabel(path_))
                            .arg(record + 1));
    return raw;
}

bool Table::isDeleted(std::uint32_t record) const {
    return IsDeletedIn(rawRecord(record));
}

QVariant Table::value(std::uint32_t record, int field) const {
    return valueIn(rawRecord(record), field);
}

QVariant Table::valueIn(const QByteArray& raw, int index) const {
    const Field& field = header_->fields.at(static_cast<std::size_t>(index));
    const int bit = header_->nullBits[static_cast<std::size_t>(index)];
    // A set null bit means NULL whatever the field's bytes hold; bit 10 is bit 2 of the byte at
    // nullFlagsOffset + 1.
    if (bit >= 0 && (ByteAt(raw, header_->nullFlagsOffset + bit / 8) >> (bit % 8)) & 1)
        return QVariant();
    const QByteArray bytes = raw.mid(header_->offsets[static_cast<std::size_t>(index)], field.length);
    if (!IsMemoField(field, header_->flavor))
        return DecodeField(bytes, field);
    // The record holds only a block reference; the data comes from the memo file. M gives decoded
    // text (an empty memo gives ""), other memo types give bytes, or NULL when empty.
    const QByteArray memo = memo_->read(MemoBlock(bytes, field));
    if (field.type == 'M')
        return DecodeText(memo);
    return memo.isEmpty() ? QVariant() : QVariant(memo);
}

void Table::putValue(QByteArray& raw, int index, const QVariant& value) {
    const Field& field = header_->fields.at(static_cast<std::size_t>(index));
    const int bit = header_->nullBits[static_cast<std::size_t>(index)];
    // The null bit is set for a null value and cleared otherwise, before the field bytes are
    // encoded.
    if (bit >= 0) {
        const int at = header_->nullFlagsOffset + bit / 8;
        const char mask = static_cast<char>(1 << (bit % 8));
        raw[at] = static_cast<char>(value.isNull() ? (raw[at] | mask) : (raw[at] & ~mask));
    }
    QByteArray bytes;
    // A memo value is written to the memo file first and the record gets its block reference; a
    // null value stores block 0 and writes nothing to the memo file.
    if (IsMemoField(field, header_->flavor))
        bytes =
            EncodeMemoBlock(value.isNull() ? 0 : memo_->write(MemoBytes(value), field.type != 'M'), field);
    else
        bytes = EncodeField(value, field);
    raw.replace(header_->offsets[static_cast<std::size_t>(index)], field.length, bytes);
}

void Table::writeAt(std::uint64_t offset, const QByteArray& bytes) {
    // A short write counts as a failure, just as a failed seek does.
    if (!file_->seek(static_cast<qint64>(offset)) || file_->write(bytes) != bytes.size())
        throw Exception(QStringLiteral("无法写入%1：%2").arg(TableLabel(path_), file_->errorString()));
}

// Rewrites bytes 1 to 7: the date of the last change (year less 1900, month, day) and then the
// 4-byte little-endian record count at offset 4.
void Table::writeHeaderCount(std::uint32_t count) {
    const QDate today = QDate::currentDate();
    QByteArray bytes(7, '\0');
    bytes[0] = static_cast<char>(today.year() - 1900);
    bytes[1] = static_cast<char>(today.month());
    bytes[2] = static_cast<char>(today.day());
    WriteLe(bytes, 3, count, 4);
    writeAt(1, bytes);
}

void Table::changeOrRestore(const std::vector<std::pair<qint64, qint64>>& ranges,
                            const std::function<void()>& change) {
    // The snapshots are taken before change runs; on success they are discarded unused.
    FileUndo table(*file_, ranges);
    std::optional<FileUndo> memo;
    if (memo_)
        memo.emplace(memo_->undo());
    try {
        change();
    } catch (...) {
        table.Restore();
        if (memo)
            memo->Restore();
        throw;
    }
}

void Table::setValues(std::uint32_t record, const std::vector<std::pair<int, QVariant>>& values) {
    checkWritable();
    // rawRecord also rejects a record number out of range before anything is changed. All values
    // go into this copy and reach the file in one write.
    QByteArray raw = rawRecord(record);
    const std::uint64_t offset =
        header_->headerLength + static_cast<std::uint64_t>(record) * header_->recordLength;
    changeOrRestore({{qint64(offset), raw.size()}}, [&] {
        for (const auto& [field, value] : values)
            putValue(raw, field, value);
        writeAt(offset, raw);
    });
}

void Table::setValue(std::uint32_t record, int field, const QVariant& value) {
    setValues(record, {{field, value}});
}

void Table::setDeleted(std::uint32_t record, bool deleted) {
    checkWritable();
    checkRecord(record);
    // Writes only the flag byte, with no undo snapshot.
    writeAt(header_->headerLength + static_cast<std::uint64_t>(record) * header_->recordLength,
            QByteArray(1, deleted ? kDeletedMark : kLiveMark));
}

std::uint32_t Table::append(const std::vector<QVariant>& values) {
    checkWritable();
    // The count is stored in 4 bytes, so record + 1 would wrap to 0.
    if (header_->recordCount == UINT32_MAX)
        throw Exception(QStringLiteral("%1已满。").arg(TableLabel(path_)));
    // A blank record: spaces everywhere, so the delete flag reads as live, and the null-flag bytes
    // zeroed.
    QByteArray raw(header_->recordLength, ' ');
    if (header_->nullFlagsOffset >= 0)
        raw.replace(header_->nullFlagsOffset, header_->nullFlagsLength,
                    QByteArray(header_->nullFlagsLength, '\0'));
    const std::uint32_t record = header_->recordCount;
    const std::uint64_t end =
        header_->headerLength + static_cast<std::uint64_t>(record) * header_->recordLength;
    // The new record goes where the end mark was; header and end mark are put back on failure.
    changeOrRestore({{0, kHeaderBytesChanged}, {qint64(end), raw.size() + 1}}, [&] {
        for (std::size_t i = 0; i < header_->fields.size(); ++i)
            putValue(raw, static_cast<int>(i), i < values.size() ? values[i] : QVariant());
        writeAt(end, raw + QByteArray(1, kEndOfFile));
        writeHeaderCount(record + 1);
    });
    // The in-memory count changes only after the write succeeded, so a failed append leaves
    // recordCount as it was.
    header_->recordCount = record + 1;
    return record;
}

} // namespace zz::dbf
