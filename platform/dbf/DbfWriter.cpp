/*
 * Creates new tables and packs existing ones by writing whole files through fs::ReplaceFile, not
 * in place. CreateTable turns the columns into checked Fields, builds the header bytes, writes an
 * empty table and memo file into a working folder, fills it through Table::append and then copies
 * the memo file and the table over the target, in that order. Pack copies the header and the
 * records not flagged as deleted into the replacement and then patches the record count in the
 * copied header.
 */
#include "platform/dbf/Bytes.h"
#include "platform/dbf/DbfHeader.h"
#include "platform/dbf/DbfTable.h"
#include "platform/dbf/MemoFile.h"
#include "platform/dbf/TableFiles.h"
#include "platform/fs/Files.h"
#include "platform/fs/RegularFile.h"
#include "platform/fs/ReplaceFile.h"
#include "platform/text/Exception.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <functional>
#include <unistd.h>

namespace zz::dbf {
namespace {

// A column name takes at most 10 bytes in its 32-byte field descriptor.
constexpr int kMaxNameBytes = 10;
constexpr int kMaxColumns = 255;
constexpr int kMaxCharacterLength = 254;
constexpr int kMaxNumberLength = 20;
constexpr int kFoxProBacklinkSize = 263; // the database container path of a VFP table
constexpr std::uint8_t kCodePage936 = 0x7A;
constexpr std::uint8_t kFoxProHasMemo = 0x02;
// 1 MiB per read when copying the working files.
constexpr qint64 kCopyChunk = 1 << 20;

[[noreturn]] void BadColumn(const Column& column, const QString& what) {
    throw Exception(QStringLiteral("列“%1”：%2。").arg(column.name, what));
}

QString CannotWrite(const QString& path) {
    return QStringLiteral("无法写入文件“%1”。").arg(QFileInfo(path).fileName());
}

// The length a column of type takes in a record, or 0 when type is not allowed in flavor.
int FixedLength(char type, Flavor flavor) {
    const bool fox = flavor == Flavor::FoxPro;
    switch (type) {
    case 'L':
        return 1;
    case 'D':
        return 8;
    case 'M':
        return fox ? 4 : 10;
    case 'I':
        return fox ? 4 : 0;
    case 'B':
    case 'Y':
    case 'T':
        return fox ? 8 : 0;
    case 'G':
    case 'W':
        return fox ? 4 : 0;
    default:
        return 0;
    }
}

Field CheckedField(const Column& column, Flavor flavor, QSet<QString>& names) {
    Field field;
    field.name = column.name;
    field.type = column.type;
    // Counted in encoded bytes, not characters, so a name of six two-byte characters (12 bytes) is
    // rejected.
    const QByteArray name = EncodeText(column.name);
    if (name.isEmpty() || name.size() > kMaxNameBytes || name.contains('\0'))
        BadColumn(column, QStringLiteral("列名须为 1 到 %1 个字节").arg(kMaxNameBytes));
    // Compared upper-cased, so "Name" after "NAME" is a duplicate; a name is recorded only once it
    // has passed the byte check.
    if (names.contains(column.name.toUpper()))
        BadColumn(column, QStringLiteral("列名重复"));
    names.insert(column.name.toUpper());
    if (column.type == 'C') {
        if (column.length < 1 || column.length > kMaxCharacterLength)
            BadColumn(column, QStringLiteral("字符列的长度须为 1 到 %1").arg(kMaxCharacterLength));
        field.length = column.length;
    } else if (column.type == 'N' || (column.type == 'F' && flavor != Flavor::DBase3)) {
        // Decimals must leave at least two places: a length of 5 allows up to 3 decimals, and 4 is
        // rejected.
        if (column.length < 1 || column.length > kMaxNumberLength || column.decimals < 0 ||
            (column.decimals > 0 && column.decimals > column.length - 2))
            BadColumn(column,
                      QStringLiteral("长度 %1 或小数位数 %2 无效").arg(column.length).arg(column.decimals));
        field.length = column.length;
        field.decimals = column.decimals;
    } else {
        // The column's own length and decimals are ignored here; a type unknown or not allowed in
        // flavor gets 0 and is rejected.
        field.length = FixedLength(column.type, flavor);
        if (field.length == 0)
            BadColumn(column,
                      QStringLiteral("这种表没有“%1”类型").arg(QString(QChar::fromLatin1(column.type))));
    }
    return field;
}

QByteArray HeaderBytes(Flavor flavor, const std::vector<Field>& fields, bool hasMemo) {
    const int descriptors = 32 * static_cast<int>(fields.size());
    // Three fields give 32 + 96 + 1 + 263 = 392 bytes in FoxPro and 129 in dBase.
    const int headerLength = 32 + descriptors + 1 + (flavor == Flavor::FoxPro ? kFoxProBacklinkSize : 0);
    // Starts at 1 for the delete flag that leads every record.
    int recordLength = 1;
    for (const Field& field : fields)
        recordLength += field.length;
    // The record length is stored in two bytes.
    if (recordLength > 65535)
        throw Exception(QStringLiteral("表的记录将长于 65535 字节。"));

    QByteArray header(headerLength, '\0');
    switch (flavor) {
    case Flavor::DBase3:
        header[0] = static_cast<char>(hasMemo ? 0x83 : 0x03);
        break;
    case Flavor::DBase4:
        header[0] = static_cast<char>(hasMemo ? 0x8B : 0x03);
        break;
    case Flavor::FoxPro:
        header[0] = 0x30;
        header[28] = static_cast<char>(hasMemo ? kFoxProHasMemo : 0);
        break;
    }
    const QDate today = QDate::currentDate();
    header[1] = static_cast<char>(today.year() - 1900);
    header[2] = static_cast<char>(today.month());
    header[3] = static_cast<char>(today.day());
    // Header length at offset 8 and record length at offset 10, each 2 bytes little-endian.
    WriteLe(header, 8, static_cast<std::uint32_t>(headerLength), 2);
    WriteLe(header, 10, static_cast<std::uint32_t>(recordLength), 2);
    header[29] = static_cast<char>(kCodePage936);
    int pos = 32;
    int offset = 1;
    for (const Field& field : fields) {
        const QByteArray name = EncodeText(field.name);
        // The header starts zeroed, so a name shorter than 10 bytes is padded with zeros.
        header.replace(pos, name.size(), name);
        header[pos + 11] = field.type;
        if (flavor == Flavor::FoxPro)
            WriteLe(header, pos + 12, static_cast<std::uint32_t>(offset), 4);
        header[pos + 16] = static_cast<char>(field.length);
        header[pos + 17] = static_cast<char>(field.decimals);
        if (flavor == Flavor::FoxPro && (field.type == 'G' || field.type == 'W'))
            header[pos + 18] = 0x04; // binary: no code page translation
        offset += field.length;
        pos += 32;
    }
    // Ends the descriptors; in FoxPro the zeroed backlink bytes follow.
    header[pos] = 0x0D;
    return header;
}

// Writes path through the suite's write helper with what fill puts into its descriptor.
void Replace(const QString& path, const std::function<bool(int fd)>& fill) {
    // A false from fill or from the helper becomes an exception.
    if (!fs::ReplaceFile(QFile::encodeName(path).toStdString(), fill))
        throw Exception(CannotWrite(path));
}

// Copies the whole file at from into fd.
bool CopyInto(const QString& from, int fd) {
    QFile file(from);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    for (;;) {
        const QByteArray chunk = file.read(kCopyChunk);
        // An empty chunk is either the end of the file or a read error; error() tells them apart.
        if (chunk.isEmpty())
            return file.error() == QFileDevice::NoError;
        if (!fs::WriteAll(fd, chunk.constData(), std::size_t(chunk.size())))
            return false;
    }
}

} // namespace

void CreateTable(const QString& path, Flavor flavor, const std::vector<Column>& columns,
                 const std::vector<std::vector<QVariant>>& rows) {
    if (columns.empty() || columns.size() > kMaxColumns)
        throw Exception(QStringLiteral("表须有 1 到 %1 列。").arg(kMaxColumns));
    std::vector<Field> fields;
    QSet<QString> names;
    bool hasMemo = false;
    for (const Column& column : columns) {
        fields.push_back(CheckedField(column, flavor, names));
        // Decides whether a memo file is built and which memo marker the header carries.
        hasMemo = hasMemo || IsMemoField(fields.back(), flavor);
    }

    // Built in a private working folder under the same names, then written over the target
    // through the write helper, memo first, so a failure leaves any old table as it was.
    const QFileInfo target(path);
    const auto work = fs::MakeWorkDir();
    if (!work)
        throw Exception(QStringLiteral("无法为%1建立临时文件夹。").arg(TableLabel(path)));
    const QString memoSuffix = flavor == Flavor::FoxPro ? QStringLiteral(".fpt") : QStringLiteral(".dbt");
    const QString memoName = target.completeBaseName() + memoSuffix;
    const QString workTable = work->filePath(target.fileName());
    const QString workMemo = work->filePath(memoName);
    // A header followed at once by the end mark is a table of zero records.
    QByteArray empty = HeaderBytes(flavor, fields, hasMemo);
    empty += char(0x1A);
    if (!fs::WriteFileAtomic(workTable, empty))
        throw Exception(CannotWrite(path));
    if (hasMemo) {
        const MemoKind kind = flavor == Flavor::FoxPro   ? MemoKind::Fpt
                              : flavor == Flavor::DBase4 ? MemoKind::Dbt4
                                                         : MemoKind::Dbt3;
        if (!fs::WriteFileAtomic(workMemo, MemoFile::EmptyFile(kind)))
            throw Exception(CannotWrite(path));
    }
    {
        // Appending through Table reuses its value encoding, so a bad value throws here, before
        // the target is touched; the scope closes the table before its files are copied.
        Table table(workTable, Table::Mode::ReadWrite);
        for (const std::vector<QVariant>& row : rows)
            table.append(row);
    }
    if (hasMemo) {
        // An existing memo file whose name differs only in case is replaced instead of a second
        // file being made beside it.
        const QString existing = fs::FindNoCase(target.path(), memoName);
        Replace(target.dir().filePath(existing.isEmpty() ? memoName : existing),
                [&](int fd) { return CopyInto(workMemo, fd); });
    }
    // The table goes last, after its memo file.
    Replace(path, [&](int fd) { return CopyInto(workTable, fd); });
}

void Pack(const QString& path) {
    const QString what = TableLabel(path);
    QFile file;
    fs::OpenRegularFile(file, path, QIODevice::ReadOnly, kLargestTableFile, what);
    const QByteArray start = file.read(32);
    file.seek(0);
    QByteArray head = file.read(HeaderLengthOf(start));
    const Header header = ParseHeader(head, static_cast<std::uint64_t>(file.size()), path);
    // Only headerLength bytes are copied into the new file.
    head.truncate(header.headerLength);
    std::uint32_t kept = 0;
    // The records are copied one at a time, the kept ones counted, and the count then written
    // into the header at the start of the new file.
    Replace(path, [&](int fd) {
        if (!fs::WriteAll(fd, head.constData(), std::size_t(head.size())))
            return false;
        for (std::uint32_t record = 0; record < header.recordCount; ++record) {
            const QByteArray raw = file.read(header.recordLength);
            // A short read ends the fill with false, which makes Replace raise.
            if (raw.size() != static_cast<qsizetype>(header.recordLength))
                return false;
            // Records flagged as deleted are skipped and not counted.
            if (Table::IsDeletedIn(raw))
                continue;
            if (!fs::WriteAll(fd, raw.constData(), std::size_t(raw.size())))
                return false;
            ++kept;
        }
        QByteArray count(4, '\0');
        WriteLe(count, 0, kept, 4);
        const char end = 0x1A;
        // The end mark follows the kept records; pwrite then puts the kept count into bytes 4 to 7
        // of the header already written, without moving the descriptor's write position. The date
        // bytes stay as copied from the old header.
        return fs::WriteAll(fd, &end, 1) && pwrite(fd, count.constData(), 4, 4) == 4;
    });
}

} // namespace zz::dbf
