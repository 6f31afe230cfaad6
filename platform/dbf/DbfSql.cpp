/*
 * Exposes DBF table files to SQLite as virtual tables of a module named dbf. AttachFolder
 * registers the module when the connection lacks it and creates one virtual table per .dbf file in
 * a folder. Each table names its file through a hex argument, which Connect decodes in order to
 * declare columns from the table's fields. A scan reopens the file at each Filter and steps a
 * cursor over live records, the rowid being the 1-based record number. Update opens one read-write
 * Table per virtual table on a statement's first change and applies deletes, appends and edits
 * through it; commit or rollback drops that Table.
 */
#include "platform/dbf/DbfSql.h"

#include "platform/dbf/DbfTable.h"
#include "platform/fs/Files.h"
#include "platform/text/Exception.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <sqlite3.h>

#include <memory>

namespace zz::dbf {
namespace {

// The table file travels to xConnect as a hexadecimal argument, so no character of a path
// can change the CREATE VIRTUAL TABLE statement.
QByteArray PathArgument(const QString& path) {
    // For example, /a.dbf becomes '2f612e646266', a literal made of hex digits only.
    return "'" + path.toUtf8().toHex() + "'";
}

// The argument arrives as written, quotes included, so they are stripped before decoding.
QString PathFromArgument(const char* argument) {
    QByteArray hex(argument);
    if (hex.size() >= 2 && hex.startsWith('\'') && hex.endsWith('\''))
        hex = hex.mid(1, hex.size() - 2);
    return QString::fromUtf8(QByteArray::fromHex(hex));
}

// Double quotes inside a name are doubled, so no name can end the identifier early: a"b becomes
// "a""b".
QByteArray QuotedName(const QString& name) {
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return ('"' + quoted + '"').toUtf8();
}

// N and F map on decimals: N(10,0) is INTEGER and N(10,2) REAL. An 8-byte B in a FoxPro-flavor
// table is REAL, and every other B is BLOB.
const char* ColumnKind(const Field& field, Flavor flavor) {
    switch (field.type) {
    case 'N':
    case 'F':
        return field.decimals > 0 ? "REAL" : "INTEGER";
    case 'I':
    case 'L':
        return "INTEGER";
    case 'Y':
        return "REAL";
    case 'B':
        return flavor == Flavor::FoxPro && field.length == 8 ? "REAL" : "BLOB";
    case 'G':
    case 'W':
        return "BLOB";
    case 'D':
        return "DATE";
    case 'T':
        return "DATETIME";
    default:
        return "TEXT";
    }
}

// Maps an SQL value to the QVariant kinds that SetResult maps back; NULL becomes an invalid
// QVariant. Text is taken with its byte length, so it is not cut at an embedded NUL.
QVariant ToVariant(sqlite3_value* value) {
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_value_int64(value));
    case SQLITE_FLOAT:
        return sqlite3_value_double(value);
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(value)),
                                 sqlite3_value_bytes(value));
    case SQLITE_BLOB: {
        const int size = sqlite3_value_bytes(value);
        return QByteArray(static_cast<const char*>(sqlite3_value_blob(value)), size);
    }
    default:
        return QVariant();
    }
}

// Any other QVariant type, an invalid one included, becomes SQL NULL. SQLITE_TRANSIENT makes
// SQLite copy the bytes before the local arrays go away.
void SetResult(sqlite3_context* context, const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::LongLong:
        sqlite3_result_int64(context, value.toLongLong());
        break;
    case QMetaType::Double:
        sqlite3_result_double(context, value.toDouble());
        break;
    case QMetaType::QString: {
        const QByteArray text = value.toString().toUtf8();
        sqlite3_result_text64(context, text.constData(), static_cast<sqlite3_uint64>(text.size()),
                              SQLITE_TRANSIENT, SQLITE_UTF8);
        break;
    }
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        sqlite3_result_blob64(context, bytes.constData(), static_cast<sqlite3_uint64>(bytes.size()),
                              SQLITE_TRANSIENT);
        break;
    }
    default:
        sqlite3_result_null(context);
    }
}

// base comes first, so the sqlite3_vtab pointer SQLite hands back can be cast to DbfVtab.
struct DbfVtab {
    sqlite3_vtab base{};
    QString path;
    std::unique_ptr<Table> writer; // opened by the first change of a statement
};

// base comes first so the cursor pointer casts back to DbfCursor.
struct DbfCursor {
    sqlite3_vtab_cursor base{};
    std::unique_ptr<Table> table;
    std::uint32_t next = 0; // the record the cursor is on
    std::uint32_t end = 0;  // one past the last record of this scan
    QByteArray raw;         // the current record
};

// The idxNum that tells Filter it receives one rowid to look up.
constexpr int kRowidLookup = 1;

// Replaces any earlier message. zErrMsg is allocated with sqlite3_mprintf because SQLite frees it
// with sqlite3_free.
int Fail(sqlite3_vtab* vtab, const QString& message) {
    sqlite3_free(vtab->zErrMsg);
    vtab->zErrMsg = sqlite3_mprintf("%s", message.toUtf8().constData());
    return SQLITE_ERROR;
}

// Runs body, turning a zz::Exception into the virtual table's error message.
template <typename Body> int Guarded(sqlite3_vtab* vtab, Body body) {
    try {
        return body();
    } catch (const Exception& e) {
        return Fail(vtab, e.message());
    } catch (const std::exception& e) {
        return Fail(vtab, QString::fromUtf8(e.what()));
    }
}

// argv[0..2] are the module, database and table names, and argv[3] is the first module argument,
// the hex path. The Table is opened only to learn its fields and flavor.
int Connect(sqlite3* db, void*, int argc, const char* const* argv, sqlite3_vtab** out, char** error) {
    if (argc < 4) {
        *error = sqlite3_mprintf("DBF 模块没有得到表文件。");
        return SQLITE_ERROR;
    }
    // The unique_ptr frees the vtab on each failure path below.
    auto vtab = std::make_unique<DbfVtab>();
    vtab->path = PathFromArgument(argv[3]);
    try {
        const Table table(vtab->path, Table::Mode::ReadOnly);
        QByteArray schema = "CREATE TABLE x(";
        for (std::size_t i = 0; i < table.fields().size(); ++i) {
            const Field& field = table.fields()[i];
            // SQLite ignores the table name x in the declaration; only the columns count.
            schema += (i > 0 ? ", " : "") + QuotedName(field.name) + ' ' + ColumnKind(field, table.flavor());
        }
        schema += ')';
        const int rc = sqlite3_declare_vtab(db, schema.constData());
        if (rc != SQLITE_OK) {
            *error = sqlite3_mprintf("%s", sqlite3_errmsg(db));
            return rc;
        }
    } catch (const Exception& e) {
        *error = sqlite3_mprintf("%s", e.message().toUtf8().constData());
        return SQLITE_ERROR;
    } catch (const std::exception& e) {
        *error = sqlite3_mprintf("%s", e.what());
        return SQLITE_ERROR;
    }
    *out = &vtab.release()->base;
    return SQLITE_OK;
}

int Disconnect(sqlite3_vtab* vtab) {
    delete reinterpret_cast<DbfVtab*>(vtab);
    return SQLITE_OK;
}

// Only rowid = value is served directly. It takes the value as Filter's argument and is marked
// omit, so SQLite does not test it again. Its cost of 1 against a scan's 1000000 makes SQLite
// prefer it. Every other constraint is left for SQLite to test on each row.
int BestIndex(sqlite3_vtab*, sqlite3_index_info* info) {
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto& constraint = info->aConstraint[i];
        if (constraint.usable && constraint.iColumn == -1 && constraint.op == SQLITE_INDEX_CONSTRAINT_EQ) {
            info->idxNum = kRowidLookup;
            info->aConstraintUsage[i].argvIndex = 1;
            info->aConstraintUsage[i].omit = 1;
            info->estimatedCost = 1;
            info->estimatedRows = 1;
            info->idxFlags = SQLITE_INDEX_SCAN_UNIQUE;
            return SQLITE_OK;
        }
    }
    info->idxNum = 0;
    info->estimatedCost = 1000000;
    return SQLITE_OK;
}

int Open(sqlite3_vtab*, sqlite3_vtab_cursor** out) {
    *out = &(new DbfCursor)->base;
    return SQLITE_OK;
}

int Close(sqlite3_vtab_cursor* cursor) {
    delete reinterpret_cast<DbfCursor*>(cursor);
    return SQLITE_OK;
}

// Moves to the first live record at or after cursor->next.
void SkipDeleted(DbfCursor* cursor) {
    while (cursor->next < cursor->end) {
        cursor->raw = cursor->table->rawRecord(cursor->next);
        if (!Table::IsDeletedIn(cursor->raw))
            return;
        ++cursor->next;
    }
}

int Filter(sqlite3_vtab_cursor* base, int idxNum, const char*, int argc, sqlite3_value** argv) {
    auto* cursor = reinterpret_cast<DbfCursor*>(base);
    auto* vtab = reinterpret_cast<DbfVtab*>(base->pVtab);
    return Guarded(base->pVtab, [&] {
        // Every scan reads the file afresh: the file, not a cache, holds the data.
        cursor->table = std::make_unique<Table>(vtab->path, Table::Mode::ReadOnly);
        cursor->next = 0;
        cursor->end = cursor->table->recordCount();
        // A rowid outside 1..recordCount, or one not given as an integer, empties the scan by
        // setting next to end. For example, rowid 3 scans record 2 only.
        if (idxNum == kRowidLookup && argc == 1) {
            const sqlite3_int64 rowid = sqlite3_value_int64(argv[0]);
            const bool inside =
                sqlite3_value_type(argv[0]) == SQLITE_INTEGER && rowid >= 1 && rowid <= cursor->end;
            cursor->next = inside ? static_cast<std::uint32_t>(rowid - 1) : cursor->end;
            // end is computed from the new next, so a rowid inside the range gives a one-record
            // scan.
            cursor->end = inside ? cursor->next + 1 : cursor->end;
        }
        // A deleted record reached by rowid is skipped, which leaves that scan empty.
        SkipDeleted(cursor);
        return SQLITE_OK;
    });
}

// Steps past the current record and then past deleted ones. An error reading a record becomes the
// statement's error.
int Next(sqlite3_vtab_cursor* base) {
    auto* cursor = reinterpret_cast<DbfCursor*>(base);
    return Guarded(base->pVtab, [&] {
        ++cursor->next;
        SkipDeleted(cursor);
        return SQLITE_OK;
    });
}

// True both after the last record and when SkipDeleted ran off the end.
int Eof(sqlite3_vtab_cursor* base) {
    const auto* cursor = reinterpret_cast<DbfCursor*>(base);
    return cursor->next >= cursor->end;
}

int Column(sqlite3_vtab_cursor* base, sqlite3_context* context, int column) {
    auto* cursor = reinterpret_cast<DbfCursor*>(base);
    // An UPDATE that leaves a column as it is does not need its value (memo reads are costly).
    if (sqlite3_vtab_nochange(context))
        return SQLITE_OK;
    return Guarded(base->pVtab, [&] {
        // Decodes the column from the record that SkipDeleted last read.
        SetResult(context, cursor->table->valueIn(cursor->raw, column));
        return SQLITE_OK;
    });
}

// The rowid counts deleted records too, so a record's rowid stays fixed when others are deleted.
int Rowid(sqlite3_vtab_cursor* base, sqlite3_int64* rowid) {
    *rowid = reinterpret_cast<DbfCursor*>(base)->next + 1;
    return SQLITE_OK;
}

// One writer per virtual table, opened lazily and kept until Release, so all changes in a
// statement share it.
Table& Writer(DbfVtab* vtab) {
    if (!vtab->writer)
        vtab->writer = std::make_unique<Table>(vtab->path, Table::Mode::ReadWrite);
    return *vtab->writer;
}

// Maps a 1-based rowid to a 0-based record; 0, negatives and numbers past the count throw.
std::uint32_t RecordOf(Table& table, sqlite3_value* rowid) {
    const sqlite3_int64 value = sqlite3_value_int64(rowid);
    if (value < 1 || value > table.recordCount())
        throw Exception(NoSuchRecordMessage(table.path(), value));
    return static_cast<std::uint32_t>(value - 1);
}

int Update(sqlite3_vtab* base, int argc, sqlite3_value** argv, sqlite3_int64* newRowid) {
    auto* vtab = reinterpret_cast<DbfVtab*>(base);
    return Guarded(base, [&] {
        Table& table = Writer(vtab);
        // SQLite's xUpdate forms: a single argument deletes that rowid, a NULL old rowid inserts,
        // and anything else updates. A delete only sets the record's delete flag, so later records
        // keep their rowids.
        if (argc == 1) {
            table.setDeleted(RecordOf(table, argv[0]), true);
            return SQLITE_OK;
        }
        const int columns = static_cast<int>(table.fields().size());
        // SQLite passes the old rowid, the new rowid and one value per column, so argc is the
        // column count plus 2.
        if (argc != columns + 2)
            throw Exception(QStringLiteral("DBF 表的列数不符。"));
        // An insert cannot choose its rowid. The record goes at the end, and its 1-based number is
        // returned as the new rowid.
        if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
            if (sqlite3_value_type(argv[1]) != SQLITE_NULL)
                throw Exception(QStringLiteral("DBF 表的记录号不能指定。"));
            std::vector<QVariant> values;
            for (int i = 0; i < columns; ++i)
                values.push_back(ToVariant(argv[i + 2]));
            *newRowid = table.append(values) + 1;
            return SQLITE_OK;
        }
        // An update cannot move a record to another rowid.
        if (sqlite3_value_int64(argv[0]) != sqlite3_value_int64(argv[1]))
            throw Exception(QStringLiteral("DBF 表的记录号不能修改。"));
        std::vector<std::pair<int, QVariant>> changes;
        // Columns that SQLite marks unchanged are left out, so setValues writes only the columns
        // the statement assigns.
        for (int i = 0; i < columns; ++i)
            if (!sqlite3_value_nochange(argv[i + 2]))
                changes.emplace_back(i, ToVariant(argv[i + 2]));
        table.setValues(RecordOf(table, argv[0]), changes);
        return SQLITE_OK;
    });
}

// Changes reach the files at once; the end of a statement only releases the writer, so the
// next statement sees the files as they are.
int Release(sqlite3_vtab* base) {
    // Dropping the Table ends the writer; the next change in a later statement opens the file
    // again.
    reinterpret_cast<DbfVtab*>(base)->writer.reset();
    return SQLITE_OK;
}

int Nothing(sqlite3_vtab*) {
    return SQLITE_OK;
}

// xCreate is the same as xConnect and xDestroy the same as xDisconnect, so creating or dropping a
// virtual table leaves its file as it is. xBegin and xSync do nothing, and both xCommit and
// xRollback only release the writer.
const sqlite3_module kModule = {
    /* iVersion */ 2,
    /* xCreate */ Connect,
    /* xConnect */ Connect,
    /* xBestIndex */ BestIndex,
    /* xDisconnect */ Disconnect,
    /* xDestroy */ Disconnect,
    /* xOpen */ Open,
    /* xClose */ Close,
    /* xFilter */ Filter,
    /* xNext */ Next,
    /* xEof */ Eof,
    /* xColumn */ Column,
    /* xRowid */ Rowid,
    /* xUpdate */ Update,
    /* xBegin */ Nothing,
    /* xSync */ Nothing,
    /* xCommit */ Release,
    /* xRollback */ Release,
    /* xFindFunction */ nullptr,
    /* xRename */ nullptr,
    /* xSavepoint */ nullptr,
    /* xRelease */ nullptr,
    /* xRollbackTo */ nullptr,
    /* xShadowName */ nullptr,
};

bool HasModule(sqlite3* db) {
    sqlite3_stmt* statement = nullptr;
    bool found = false;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM pragma_module_list WHERE name = 'dbf'", -1, &statement,
                           nullptr) == SQLITE_OK)
        found = sqlite3_step(statement) == SQLITE_ROW;
    sqlite3_finalize(statement);
    return found;
}

} // namespace

// Throws when SQLite refuses the module.
void RegisterModule(sqlite3* db) {
    if (sqlite3_create_module(db, "dbf", &kModule, nullptr) != SQLITE_OK)
        throw Exception(QStringLiteral("无法注册 DBF 模块：%1").arg(sqlite3_errmsg(db)));
}

QString MissingFolderMessage(const QString& folder) {
    return QStringLiteral("文件夹“%1”不存在。").arg(folder);
}

// Names from both loops pass the same case-insensitive check: A.dbf and a.DBF give one table,
// named after whichever comes first. completeBaseName keeps everything before the last dot.
FolderTables AttachFolder(sqlite3* db, const QString& folder) {
    if (!QFileInfo(folder).isDir())
        throw Exception(MissingFolderMessage(folder));
    if (!HasModule(db))
        RegisterModule(db);
    FolderTables tables;
    QSet<QString> seen;
    QStringList undecodable;
    // ListFiles returns the names it can decode and collects the others in undecodable.
    for (const QString& file : fs::ListFiles(folder, QStringLiteral("dbf"), &undecodable)) {
        const QString name = QFileInfo(file).completeBaseName();
        // Names differing only in case are one table to SQL, as they were one file on Windows.
        if (seen.contains(name.toUpper()))
            continue;
        seen.insert(name.toUpper());
        tables.names << name;
        const QByteArray sql = "CREATE VIRTUAL TABLE main." + QuotedName(name) + " USING dbf(" +
                               PathArgument(QDir(folder).filePath(file)) + ")";
        char* error = nullptr;
        // A table that fails to open is still listed in names, with its reason in unusable, and
        // attaching goes on with the next file.
        if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error) != SQLITE_OK) {
            // When error is null, the connection's latest message is used instead.
            tables.unusable.insert(name,
                                   QStringLiteral("无法打开表“%1”：%2")
                                       .arg(name, QString::fromUtf8(error ? error : sqlite3_errmsg(db))));
            // sqlite3_free of a null pointer does nothing, so this runs whether or not an error
            // text was set.
            sqlite3_free(error);
        }
    }
    // A file name that is not UTF-8 has no text that leads back to its file: its table is
    // listed under the name GB18030 gives it, as unusable, so that the user learns why.
    for (const QString& file : undecodable) {
        const QString name = QFileInfo(file).completeBaseName();
        if (seen.contains(name.toUpper()))
            continue;
        seen.insert(name.toUpper());
        tables.names << name;
        tables.unusable.insert(
            name,
            QStringLiteral("无法打开表“%1”：%2，请把文件改名后再打开。").arg(name, fs::kUndecodableName));
    }
    return tables;
}

} // namespace zz::dbf
