#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QFile;

// A DBF table file (dBase III, dBase IV, Visual FoxPro free table) with its memo file
// (.dbt or .fpt), read and written in place. Every size read from a file is checked before
// use; a corrupt or truncated file raises zz::Exception naming the file, never reads out of
// bounds.
namespace zz::dbf {

enum class Flavor { DBase3, DBase4, FoxPro };

struct Field {
    QString name;    // as stored (upper case in most files)
    char type = 'C'; // C N F L D I B Y T M G W
    int length = 0;  // bytes in the record
    int decimals = 0;
    bool nullable = false; // Visual FoxPro null flag
};

class MemoFile;
struct Header;

class Table {
public:
    enum class Mode { ReadOnly, ReadWrite };

    // Opens path and its memo file (same base name, .fpt or .dbt, found ignoring case).
    // Raises zz::Exception when the file is missing, not a DBF table, corrupt or truncated.
    Table(const QString& path, Mode mode);
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    const QString& path() const { return path_; }
    Flavor flavor() const;
    const std::vector<Field>& fields() const;
    // The index of the field named name (ignoring case), or -1.
    int fieldIndex(const QString& name) const;
    std::uint32_t recordCount() const;

    // Records are numbered from 0. Values: QString (C without its padding blanks, M, D as
    // "YYYY-MM-DD", T as "YYYY-MM-DD HH:MM:SS"), qlonglong (I, N and F without decimals, L as
    // 1/0), double (N and F with decimals, B in FoxPro, Y), QByteArray (G, W, dBase B); a null
    // QVariant for NULL and blank values (an empty memo M gives "").
    bool isDeleted(std::uint32_t record) const;
    QVariant value(std::uint32_t record, int field) const;

    // The bytes of a record (delete flag first), to read several fields with valueIn.
    QByteArray rawRecord(std::uint32_t record) const;
    QVariant valueIn(const QByteArray& raw, int field) const;
    static bool IsDeletedIn(const QByteArray& raw) { return !raw.isEmpty() && raw[0] == '*'; }

    // Writes fields of a record in place, the record at once: (field index, value) pairs,
    // values as value() gives them (text is also taken for numbers and dates; byte arrays are
    // stored unchanged in C and M fields). Raises zz::Exception on a value that does not fit
    // the field (too long a text, a number wider than the field, a malformed date) or a write
    // that fails (a full disk); the table and its memo file are then as they were.
    void setValues(std::uint32_t record, const std::vector<std::pair<int, QVariant>>& values);
    void setValue(std::uint32_t record, int field, const QVariant& value);
    void setDeleted(std::uint32_t record, bool deleted);
    // Appends a record (values in field order; missing ones blank) and returns its number. A
    // failure leaves the table and its memo file as they were: cut back, with the end mark.
    std::uint32_t append(const std::vector<QVariant>& values);

private:
    void checkRecord(std::uint32_t record) const;
    void checkWritable() const;
    void putValue(QByteArray& raw, int field, const QVariant& value);
    void writeAt(std::uint64_t offset, const QByteArray& bytes);
    // Runs change, which writes the table's ranges ((offset, length) pairs) and the memo file;
    // should it fail part-way, both are put back as they were.
    void changeOrRestore(const std::vector<std::pair<qint64, qint64>>& ranges,
                         const std::function<void()>& change);
    void writeHeaderCount(std::uint32_t count);

    QString path_;
    Mode mode_;
    std::unique_ptr<Header> header_;
    std::unique_ptr<QFile> file_;
    std::unique_ptr<MemoFile> memo_;
};

// The message for a record number (1-based) that the table at path does not have.
QString NoSuchRecordMessage(const QString& path, qint64 record);

// Removes the deleted records of the table at path for good, rewriting it through the write
// helper (ReplaceFile.h), a record at a time. Memo blocks of removed records stay unused in the
// memo file.
void Pack(const QString& path);

// A column of a new table: type one of C N F L D I B Y T M G W (I, B, Y, T, G, W only in a
// FoxPro table; length and decimals are fixed for L, D, I, B, Y, T, M, G, W and ignored).
struct Column {
    QString name;
    char type = 'C';
    int length = 0;
    int decimals = 0;
};

// Creates (or replaces) a table with columns and rows, built in a private working folder and
// written through the write helper (ReplaceFile.h) together with its memo file when a column
// needs one. Rows hold values as Table::setValue takes them; a row
// shorter than columns leaves the rest blank. Character data is written as GB18030 and the
// code page byte says 936. Raises zz::Exception on bad columns or values; nothing is written
// then.
void CreateTable(const QString& path, Flavor flavor, const std::vector<Column>& columns,
                 const std::vector<std::vector<QVariant>>& rows = {});

} // namespace zz::dbf
