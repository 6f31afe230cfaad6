/*
 * Copies the user tables of an Access file, read through libmdb, into a SQLite database.
 * CopyAccessFile opens the file under a C locale guard, reads its catalog and runs CopyTable for
 * each user table between one BEGIN and COMMIT. CopyTable declares a typed table and feeds
 * CreateFilledTable one row at a time. For each row, Bind turns each column's bound text, stored
 * date or OLE data into a SQLite value. AccessImage runs the copy into a database from OpenSqlite
 * and returns its serialized image.
 */
#include "platform/ado/AccessCopy.h"

#include "platform/ado/AccessLoader.h"
#include "platform/ado/SqliteProvider.h"
#include "platform/text/Exception.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <mdbtools.h>
#include <memory>
#include <sqlite3.h>
#include <vector>

namespace zz::ado {

namespace {

// Text and memo values longer than this are cut; photos (OLE objects) are read whole.
constexpr size_t kBindSize = 65536;

// libmdb writes numbers as text in the calling thread's locale; the C locale keeps "444.555"
// readable whatever locale the program runs in.
class CLocaleInThisThread {
public:
    // c_ is declared before old_, so it exists before uselocale switches to it. The destructor
    // restores the old locale before freeing c_, which must not be freed while it is in use.
    CLocaleInThisThread() : c_(newlocale(LC_ALL_MASK, "C", locale_t(0))), old_(uselocale(c_)) {}
    ~CLocaleInThisThread() {
        uselocale(old_);
        freelocale(c_);
    }
    CLocaleInThisThread(const CLocaleInThisThread&) = delete;
    CLocaleInThisThread& operator=(const CLocaleInThisThread&) = delete;

private:
    locale_t c_;
    locale_t old_;
};

// Deleters that let unique_ptr close the file and free the table definition on every exit, thrown
// errors included.
struct MdbCloser {
    void operator()(MdbHandle* mdb) const { mdb_close(mdb); }
};
struct TableCloser {
    void operator()(MdbTableDef* table) const { mdb_free_tabledef(table); }
};

// An auto-numbered long integer becomes COUNTER. A text column keeps its size (col_size 50 gives
// VARCHAR(50)). Float, double and numeric all become DOUBLE, and any unlisted type becomes
// VARCHAR.
QString DeclaredType(const MdbColumn& column) {
    switch (column.col_type) {
    case MDB_BOOL:
        return QStringLiteral("BOOLEAN");
    case MDB_BYTE:
        return QStringLiteral("BYTE");
    case MDB_INT:
        return QStringLiteral("SMALLINT");
    case MDB_LONGINT:
        return column.is_long_auto ? QStringLiteral("COUNTER") : QStringLiteral("INTEGER");
    case MDB_MONEY:
        return QStringLiteral("CURRENCY");
    case MDB_FLOAT:
    case MDB_DOUBLE:
    case MDB_NUMERIC:
        return QStringLiteral("DOUBLE");
    case MDB_DATETIME:
        return QStringLiteral("DATETIME");
    case MDB_BINARY:
    case MDB_OLE:
        return QStringLiteral("BLOB");
    case MDB_MEMO:
        return QStringLiteral("MEMO");
    case MDB_TEXT:
        return QStringLiteral("VARCHAR(%1)").arg(column.col_size);
    default:
        return QStringLiteral("VARCHAR");
    }
}

// Dates are read from the stored value, not from libmdb's text, which cannot show years
// before 1900 or the last day of 9999.
void BindDate(sqlite3_stmt* stmt, int index, const MdbColumn& column, MdbHandle* mdb) {
    // The value's eight bytes must lie inside the current page (cur_value_start + 8 <= pg_size)
    // before the double is read from pg_buf. A value of another length, one out of range, or one
    // outside AccessDateTime's years binds NULL.
    const QDateTime moment = column.cur_value_len == 8 && column.cur_value_start >= 0 &&
                                     column.cur_value_start + 8 <= mdb->fmt->pg_size
                                 ? AccessDateTime(mdb_get_double(mdb->pg_buf, column.cur_value_start))
                                 : QDateTime();
    if (!moment.isValid()) {
        sqlite3_bind_null(stmt, index);
        return;
    }
    const QByteArray text = moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
    sqlite3_bind_text(stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

void Bind(sqlite3_stmt* stmt, int index, const MdbColumn& column, MdbHandle* mdb, const char* text,
          int length) {
    if (column.col_type == MDB_DATETIME) {
        BindDate(stmt, index, column, mdb);
        return;
    }
    // An empty value is NULL for every type but BOOL, whose empty text parses below as 0.
    if (length == 0 && column.col_type != MDB_BOOL) {
        sqlite3_bind_null(stmt, index);
        return;
    }
    switch (column.col_type) {
    case MDB_BOOL:
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
        // Numbers arrive as text in the C locale. Trimming drops padding, and text Qt cannot parse
        // gives 0.
        sqlite3_bind_int64(stmt, index, QByteArray(text, length).trimmed().toLongLong());
        return;
    case MDB_MONEY:
    case MDB_FLOAT:
    case MDB_DOUBLE:
    case MDB_NUMERIC:
        sqlite3_bind_double(stmt, index, QByteArray(text, length).trimmed().toDouble());
        return;
    case MDB_OLE: {
        size_t size = 0;
        // The OLE value is read whole, past the bind buffer's size. SQLITE_TRANSIENT makes SQLite
        // copy the bytes before they are freed below.
        void* bytes = mdb_ole_read_full(mdb, const_cast<MdbColumn*>(&column), &size);
        if (bytes == nullptr)
            sqlite3_bind_null(stmt, index);
        else
            sqlite3_bind_blob64(stmt, index, bytes, size, SQLITE_TRANSIENT);
        std::free(bytes);
        return;
    }
    case MDB_BINARY:
        sqlite3_bind_blob64(stmt, index, text, sqlite3_uint64(length), SQLITE_TRANSIENT);
        return;
    default:
        sqlite3_bind_text(stmt, index, text, length, SQLITE_TRANSIENT);
    }
}

QString TableError(MdbCatalogEntry* entry) {
    return QStringLiteral("表“%1”无法读取").arg(QString::fromUtf8(entry->object_name));
}

void CopyTable(MdbHandle* mdb, MdbCatalogEntry* entry, sqlite3* db) {
    std::unique_ptr<MdbTableDef, TableCloser> table(mdb_read_table(entry));
    if (!table)
        throw Exception(TableError(entry));
    // The file's column count may promise more columns than its pages hold: libmdb then
    // returns no columns at all, and only the ones it returned exist.
    if (mdb_read_columns(table.get()) == nullptr || table->columns->len != table->num_cols)
        throw Exception(TableError(entry));
    mdb_rewind_table(table.get());
    const QString name = QString::fromUtf8(entry->object_name);
    const unsigned count = table->columns->len;
    std::vector<const MdbColumn*> columns(count);
    QStringList definitions;
    for (unsigned i = 0; i < count; ++i) {
        columns[i] = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
        definitions << QuoteIdentifier(QString::fromUtf8(columns[i]->name)) + u' ' +
                           DeclaredType(*columns[i]);
    }
    // Every column but the dates is bound to a text buffer; a date is read from the row itself.
    std::vector<std::vector<char>> buffers(count);
    std::vector<int> lengths(count);
    for (unsigned i = 0; i < count; ++i) {
        if (columns[i]->col_type == MDB_DATETIME)
            continue;
        // Each buffer holds kBindSize bytes and one more. libmdb keeps the addresses of the
        // buffers and lengths, so neither vector may be resized after binding.
        buffers[i].resize(kBindSize + 1);
        // libmdb numbers columns from 1, as SQLite numbers parameters.
        mdb_bind_column(table.get(), int(i + 1), buffers[i].data(), &lengths[i]);
    }
    // The callback supplies one row per call. It returns false when libmdb has no more rows, and
    // otherwise binds every column of the fetched row to stmt.
    CreateFilledTable(db, name, definitions, [&](sqlite3_stmt* stmt) {
        if (!mdb_fetch_row(table.get()))
            return false;
        for (unsigned i = 0; i < count; ++i)
            Bind(stmt, int(i + 1), *columns[i], mdb, buffers[i].data(), lengths[i]);
        return true;
    });
}

} // namespace

QDateTime AccessDateTime(double value) {
    // Values beyond 1e7 days (about 27,000 years) are refused before any date arithmetic. The
    // fraction rounds to whole seconds: 1.5 gives 1899-12-31 12:00. A fraction within half a
    // second of 1 gives 86400 seconds, which addSecs carries into the next day.
    if (!std::isfinite(value) || std::fabs(value) > 1e7)
        return QDateTime();
    const double days = std::trunc(value);
    const qint64 seconds = std::llround(std::fabs(value - days) * 86400);
    const QDateTime moment =
        QDateTime(QDate(1899, 12, 30).addDays(qint64(days)), QTime(0, 0), Qt::UTC).addSecs(seconds);
    return moment.date().year() >= 100 && moment.date().year() <= 9999 ? moment : QDateTime();
}

void CopyAccessFile(const QString& path, sqlite3* db) {
    const CLocaleInThisThread cLocale;
    // The guard lasts the whole copy, because libmdb writes numbers as text while rows are
    // fetched.
    std::unique_ptr<MdbHandle, MdbCloser> mdb(mdb_open(path.toUtf8().constData(), MDB_NOFLAGS));
    if (!mdb)
        throw Exception(QStringLiteral("它不是 Access 文件，或者已经损坏"));
    mdb_set_bind_size(mdb.get(), kBindSize);
    mdb_set_boolean_fmt_numbers(mdb.get());
    if (mdb_read_catalog(mdb.get(), MDB_TABLE) == nullptr)
        throw Exception(QStringLiteral("它的表目录无法读取"));
    ExecSqlite(db, QStringLiteral("BEGIN"));
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        // Only catalog entries that are tables and not system tables are copied, in catalog order.
        if (entry->object_type == MDB_TABLE && !mdb_is_system_table(entry))
            CopyTable(mdb.get(), entry, db);
    }
    ExecSqlite(db, QStringLiteral("COMMIT"));
}

QByteArray AccessImage(const QString& path) {
    SqliteHandle db = OpenSqlite(QString(), true);
    CopyAccessFile(path, db.get());
    sqlite3_int64 size = 0;
    // With flags 0, sqlite3_serialize returns a copy SQLite allocated, or NULL when it cannot
    // allocate, which is reported as lack of memory. The copy is freed once the QByteArray holds
    // its own bytes.
    unsigned char* image = sqlite3_serialize(db.get(), "main", &size, 0);
    if (image == nullptr)
        throw Exception(NoMemoryForTablesMessage());
    QByteArray bytes(reinterpret_cast<const char*>(image), qsizetype(size));
    sqlite3_free(image);
    return bytes;
}

} // namespace zz::ado
