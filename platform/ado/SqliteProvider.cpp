#include "platform/ado/SqliteProvider.h"

#include "platform/ado/PreparedWrites.h"
#include "platform/text/Exception.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <sqlite3.h>
#include <vector>

namespace zz::ado {

SqliteHandle::~SqliteHandle() {
    if (db_ != nullptr)
        sqlite3_close_v2(db_);
}

namespace {

QString ErrorText(sqlite3* db) {
    return QString::fromUtf8(sqlite3_errmsg(db));
}

// A prepared statement, finalized when it goes out of scope.
class Statement {
public:
    Statement(sqlite3* db, const QString& sql) : db_(db) {
        const QByteArray text = sql.toUtf8();
        const char* tail = nullptr;
        if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &stmt_, &tail) != SQLITE_OK)
            throw Exception(ErrorText(db));
        if (stmt_ == nullptr)
            throw Exception(QStringLiteral("语句是空的。"));
        if (QString::fromUtf8(tail).trimmed().remove(u';').trimmed().size() > 0) {
            sqlite3_finalize(stmt_); // the destructor does not run for a throwing constructor
            throw Exception(QStringLiteral("一次只能执行一条语句。"));
        }
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    sqlite3_stmt* get() const { return stmt_; }

    void Bind(const QVariantList& values) {
        if (sqlite3_bind_parameter_count(stmt_) != values.size())
            throw Exception(ParameterCountMessage(sqlite3_bind_parameter_count(stmt_), int(values.size())));
        for (int i = 0; i < values.size(); ++i)
            BindOne(i + 1, values[i]);
    }

    // Ready to be bound and stepped again; releases what the last step held.
    void Reset() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        bound_.clear();
    }

    // Steps once; true while a row is ready.
    bool Step() {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        throw Exception(ErrorText(db_));
    }

    QVariant Value(int column) const {
        switch (sqlite3_column_type(stmt_, column)) {
        case SQLITE_INTEGER:
            return QVariant(qint64(sqlite3_column_int64(stmt_, column)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(stmt_, column));
        case SQLITE_TEXT:
            return QVariant(
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column)),
                                  sqlite3_column_bytes(stmt_, column)));
        case SQLITE_BLOB: {
            const void* data = sqlite3_column_blob(stmt_, column);
            return QVariant(QByteArray(static_cast<const char*>(data), sqlite3_column_bytes(stmt_, column)));
        }
        default:
            return QVariant();
        }
    }

private:
    void BindOne(int index, const QVariant& value) {
        int rc = SQLITE_OK;
        if (value.isNull()) {
            rc = sqlite3_bind_null(stmt_, index);
        } else {
            switch (value.typeId()) {
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Long:
            case QMetaType::LongLong:
            case QMetaType::Short:
            case QMetaType::UShort:
                rc = sqlite3_bind_int64(stmt_, index, value.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(stmt_, index, value.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray& bytes = Held(value.toByteArray());
                rc = sqlite3_bind_blob64(stmt_, index, bytes.constData(), sqlite3_uint64(bytes.size()),
                                         SQLITE_STATIC);
                break;
            }
            case QMetaType::QDate:
                rc = BindText(index, value.toDate().toString(Qt::ISODate));
                break;
            case QMetaType::QDateTime:
                rc = BindText(index, value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
                break;
            default:
                rc = BindText(index, value.toString());
            }
        }
        if (rc != SQLITE_OK)
            throw Exception(ErrorText(db_));
    }

    int BindText(int index, const QString& value) {
        const QByteArray& text = Held(value.toUtf8());
        return sqlite3_bind_text64(stmt_, index, text.constData(), sqlite3_uint64(text.size()), SQLITE_STATIC,
                                   SQLITE_UTF8);
    }

    // The bytes of a bound value, held until the bindings are cleared or the statement goes, so
    // that SQLite needs no copy of its own (a byte array keeps its data where it is when moved).
    const QByteArray& Held(QByteArray bytes) { return bound_.emplace_back(std::move(bytes)); }

    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    std::vector<QByteArray> bound_;
};

// Runs a prepared write with values bound and leaves it ready for its next run, even when a
// step fails (the failed write leaves the transaction it ran in as it was).
void RunPrepared(Statement& statement, const QVariantList& values) {
    struct Ready {
        Statement& statement;
        ~Ready() { statement.Reset(); }
    } ready{statement};
    statement.Bind(values);
    while (statement.Step()) {
    }
}

// The kind of a column without a declared type (an expression), from its first non-NULL value.
FieldType FieldTypeOfValues(const std::vector<QVariantList>& rows, int column) {
    for (const QVariantList& row : rows) {
        const QVariant& value = row[column];
        if (value.isNull())
            continue;
        switch (value.typeId()) {
        case QMetaType::LongLong:
            return FieldType::LargeInt;
        case QMetaType::Double:
            return FieldType::Float;
        case QMetaType::QByteArray:
            return FieldType::Blob;
        default:
            return FieldType::String;
        }
    }
    return FieldType::Unknown;
}

// Byte arrays for the blobs read, used again once no one holds them any more. A scan reads
// megabytes a batch and drops them at the next; fresh arrays each time would have the
// allocator give that memory back to the system and take it again, page by page, every batch.
class BufferPool {
public:
    // A byte array of size bytes that fill wrote (false: it could not).
    QByteArray Fill(int size, const std::function<bool(char*)>& fill) {
        QByteArray* buffer = nullptr;
        for (QByteArray& held : buffers_)
            if (held.isDetached() && held.capacity() >= size) {
                buffer = &held;
                break;
            }
        QByteArray fresh;
        if (buffer == nullptr && held_ + size <= kHeldBytes) {
            held_ += size;
            buffers_.emplace_back();
            buffer = &buffers_.back();
        }
        if (buffer == nullptr)
            buffer = &fresh;
        buffer->resize(size);
        if (!fill(buffer->data()))
            return QByteArray();
        return *buffer;
    }

    QByteArray Copy(const void* data, int size) {
        return Fill(size, [&](char* into) {
            std::memcpy(into, data, size_t(size));
            return true;
        });
    }

private:
    // Enough for the rows a data set reads in one go and keeps besides.
    static constexpr qint64 kHeldBytes = 16 * 1024 * 1024;

    std::deque<QByteArray> buffers_;
    qint64 held_ = 0;
};

// One read transaction for several statements when none is open, so they share its start.
class ReadTransaction {
public:
    explicit ReadTransaction(sqlite3* db) : db_(db), own_(sqlite3_get_autocommit(db) != 0) {
        if (own_)
            sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
    }
    ~ReadTransaction() {
        if (own_)
            sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    }
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

private:
    sqlite3* db_;
    bool own_;
};

// Reads the left-out values of a table's rows by their rowids, several rows in one read
// transaction, so that the cost of starting one is shared by the rows and no read holds the
// file locked between reads. Blobs and texts go straight from the file into byte arrays used
// again (through SQLite's blob handles); where there are none (a virtual table), a statement
// reads the values.
class RowidReader : public LargeValueReader {
public:
    RowidReader(sqlite3* db, const QString& table, const QStringList& columns)
        : db_(db), table_(table.toUtf8()),
          values_(db, QStringLiteral("SELECT _rowid_, %1 FROM %2 WHERE _rowid_ IN (%3)")
                          .arg(QuotedList(columns, QString()), QuoteIdentifier(table), Marks())),
          kinds_(db, QStringLiteral("SELECT _rowid_, %1 FROM %2 WHERE _rowid_ IN (%3)")
                         .arg(QuotedList(columns, QStringLiteral("typeof(%1)")), QuoteIdentifier(table),
                              Marks())),
          count_(int(columns.size())) {
        for (const QString& column : columns)
            columns_.push_back(column.toUtf8());
        // A handle gives a text's bytes in the database's encoding.
        Statement encoding(db, QStringLiteral("PRAGMA encoding"));
        utf8_ = encoding.Step() && encoding.Value(0).toString() == QLatin1String("UTF-8");
    }

    std::vector<QVariantList> Read(const std::vector<QVariantList>& keys) override {
        QVariantList rowids;
        for (size_t i = 0; i < size_t(kMostRows); ++i)
            rowids << (i < keys.size() ? keys[i].value(0) : QVariant());
        std::vector<QVariantList> read(keys.size());
        if (!handles_ || !ReadThroughHandles(rowids, read)) {
            handles_ = false;
            ReadThroughStatement(rowids, read);
        }
        if (read.empty() || read.front().isEmpty())
            throw Exception(RecordGoneMessage());
        return read;
    }

private:
    static QString Marks() { return QStringList(kMostRows, QStringLiteral("?")).join(u','); }

    static QString QuotedList(const QStringList& columns, const QString& around) {
        QStringList quoted;
        for (const QString& column : columns)
            quoted << (around.isEmpty() ? QuoteIdentifier(column) : around.arg(QuoteIdentifier(column)));
        return quoted.join(u',');
    }

    void ReadThroughStatement(const QVariantList& rowids, std::vector<QVariantList>& read) {
        values_.Bind(rowids);
        QHash<qint64, QVariantList> found;
        while (values_.Step()) {
            QVariantList values;
            for (int i = 0; i < count_; ++i) {
                sqlite3_stmt* stmt = values_.get();
                if (sqlite3_column_type(stmt, i + 1) == SQLITE_BLOB)
                    values << QVariant(
                        buffers_.Copy(sqlite3_column_blob(stmt, i + 1), sqlite3_column_bytes(stmt, i + 1)));
                else
                    values << values_.Value(i + 1);
            }
            found.insert(values_.Value(0).toLongLong(), values);
        }
        values_.Reset();
        for (size_t i = 0; i < read.size(); ++i)
            read[i] = found.value(rowids.value(qsizetype(i)).toLongLong());
    }

    // False when a value cannot be read through a handle (a virtual table has none; a number
    // is no blob).
    bool ReadThroughHandles(const QVariantList& rowids, std::vector<QVariantList>& read) {
        const ReadTransaction transaction(db_);
        kinds_.Bind(rowids);
        QHash<qint64, QStringList> kinds;
        while (kinds_.Step()) {
            QStringList row;
            for (int i = 0; i < count_; ++i)
                row << kinds_.Value(i + 1).toString();
            kinds.insert(kinds_.Value(0).toLongLong(), row);
        }
        kinds_.Reset();
        std::vector<sqlite3_blob*> handles(size_t(count_), nullptr);
        bool ok = true;
        for (size_t i = 0; i < read.size() && ok; ++i) {
            const qint64 rowid = rowids.value(qsizetype(i)).toLongLong();
            if (!kinds.contains(rowid))
                continue;
            QVariantList values;
            for (size_t c = 0; c < size_t(count_) && ok; ++c) {
                const QString kind = kinds[rowid][qsizetype(c)];
                if (kind == QLatin1String("null")) {
                    values << QVariant();
                    continue;
                }
                sqlite3_blob*& handle = handles[c];
                ok = (kind == QLatin1String("blob") || (kind == QLatin1String("text") && utf8_)) &&
                        (handle != nullptr
                             ? sqlite3_blob_reopen(handle, rowid)
                             : sqlite3_blob_open(db_, "main", table_.constData(), columns_[c].constData(),
                                                 rowid, 0, &handle)) == SQLITE_OK;
                if (!ok)
                    break;
                const QByteArray bytes = buffers_.Fill(sqlite3_blob_bytes(handle), [&](char* into) {
                    return sqlite3_blob_read(handle, into, sqlite3_blob_bytes(handle), 0) == SQLITE_OK;
                });
                values << (kind == QLatin1String("blob") ? QVariant(bytes)
                                                         : QVariant(QString::fromUtf8(bytes)));
            }
            read[i] = values;
        }
        for (sqlite3_blob* handle : handles)
            sqlite3_blob_close(handle);
        return ok;
    }

    sqlite3* db_;
    QByteArray table_;
    std::vector<QByteArray> columns_;
    Statement values_;
    Statement kinds_;
    int count_;
    bool handles_ = true;
    bool utf8_ = false;
    BufferPool buffers_;
};

// A value of a DATE or DATETIME column: text in ISO form ("2024-03-05", "2024-03-05 08:05:00",
// as the DBF module and the Access loader store them) becomes a date, or a date and time, so
// that its field gives the text of every other source; any other value stays as it is.
QVariant DateValue(const QVariant& stored) {
    if (stored.typeId() != QMetaType::QString)
        return stored;
    QString text = stored.toString();
    if (text.size() == 10) {
        const QDate date = QDate::fromString(text, Qt::ISODate);
        return date.isValid() ? QVariant(date) : stored;
    }
    if (text.size() > 10 && text[10] == u' ')
        text[10] = u'T';
    const QDateTime moment = QDateTime::fromString(text, Qt::ISODate);
    return moment.isValid() ? QVariant(QDateTime(moment.date(), moment.time(), Qt::UTC)) : stored;
}

// The one table that every column of the statement comes from, expressions aside, or ""
// (a join, only expressions, a view).
QString BaseTable(sqlite3_stmt* stmt) {
    QString table;
    const int count = sqlite3_column_count(stmt);
    for (int i = 0; i < count; ++i) {
        const char* name = sqlite3_column_table_name(stmt, i);
        if (name == nullptr)
            continue;
        if (table.isEmpty())
            table = QString::fromUtf8(name);
        else if (table != QString::fromUtf8(name))
            return QString();
    }
    return table;
}

// Where the select list of a plain SELECT ends: the first FROM outside parentheses, quotes
// and bracketed names; -1 when there is none.
qsizetype EndOfSelectList(const QString& sql) {
    static const QRegularExpression select(QStringLiteral("^\\s*select\\s"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (!select.match(sql).hasMatch())
        return -1;
    int depth = 0;
    QChar close;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!close.isNull()) {
            if (c == close)
                close = QChar();
        } else if (c == u'\'' || c == u'"' || c == u'`') {
            close = c;
        } else if (c == u'[') {
            close = u']';
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            --depth;
        } else if (depth == 0 && i > 0 && sql[i - 1].isSpace() &&
                   sql.mid(i, 4).compare(QLatin1String("from"), Qt::CaseInsensitive) == 0 &&
                   (i + 4 == sql.size() || !(sql[i + 4].isLetterOrNumber() || sql[i + 4] == u'_'))) {
            return i;
        }
    }
    return -1;
}

// The same statement with the rowid of table added as its last column, or "" when that does
// not give exactly one more column from table (the rowid is ambiguous, the statement is a
// compound, an aggregate...). Added last, it leaves "ORDER BY 1" and the like alone.
QString WithRowid(sqlite3* db, const QString& sql, const QString& table, int columns) {
    const qsizetype from = EndOfSelectList(sql);
    if (from < 0)
        return QString();
    const QString rewritten = sql.left(from) + QStringLiteral(", _rowid_ ") + sql.mid(from);
    sqlite3_stmt* probe = nullptr;
    const QByteArray text = rewritten.toUtf8();
    const bool ok =
        sqlite3_prepare_v2(db, text.constData(), int(text.size()), &probe, nullptr) == SQLITE_OK &&
        probe != nullptr && sqlite3_column_count(probe) == columns + 1 &&
        sqlite3_column_table_name(probe, columns) != nullptr &&
        QString::fromUtf8(sqlite3_column_table_name(probe, columns)) == table;
    sqlite3_finalize(probe);
    return ok ? rewritten : QString();
}

} // namespace

struct SqliteProvider::Writes : PreparedWrites<Statement> {};

FieldType FieldTypeFromDeclaration(const QString& declaration) {
    const QString d = declaration.toUpper();
    auto has = [&](const char* word) { return d.contains(QLatin1String(word)); };
    if (d.isEmpty())
        return FieldType::Unknown;
    // BOOLEAN before OLE, which it contains.
    if (has("BOOL") || has("BIT") || has("YESNO") || has("LOGICAL"))
        return FieldType::Boolean;
    if (has("BLOB") || has("OLE") || has("BINARY") || has("IMAGE") || has("GENERAL"))
        return FieldType::Blob;
    if (has("COUNTER") || has("AUTOINC"))
        return FieldType::AutoInc;
    if (has("SMALLINT") || has("SHORT"))
        return FieldType::SmallInt;
    if (has("TINYINT") || has("BYTE"))
        return FieldType::Word;
    if (has("BIGINT"))
        return FieldType::LargeInt;
    if (has("INT"))
        return FieldType::Integer;
    if (has("MEMO") || has("CLOB") || has("LONGTEXT") || has("LONGCHAR"))
        return FieldType::Memo;
    if (has("CHAR") || has("TEXT") || has("STRING"))
        return FieldType::String;
    if (has("CURRENCY") || has("MONEY"))
        return FieldType::Currency;
    if (has("REAL") || has("FLOA") || has("DOUB") || has("NUMERIC") || has("DECIMAL"))
        return FieldType::Float;
    if (has("DATETIME") || has("TIMESTAMP") || has("TIME"))
        return FieldType::DateTime;
    if (has("DATE"))
        return FieldType::Date;
    return FieldType::Unknown;
}

SqliteHandle OpenSqlite(const QString& path, bool writable) {
    sqlite3* db = nullptr;
    const int flags = (writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_NOMUTEX |
                      (path.isEmpty() ? SQLITE_OPEN_MEMORY | SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : 0);
    const QByteArray name = path.isEmpty() ? QByteArray(":memory:") : path.toUtf8();
    const int rc = sqlite3_open_v2(name.constData(), &db, flags, nullptr);
    SqliteHandle handle(db);
    if (rc != SQLITE_OK)
        throw Exception(QStringLiteral("无法打开数据库“%1”：%2").arg(path, ErrorText(db)));
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 2000);
    return handle;
}

void ExecSqlite(sqlite3* db, const QString& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString message = QString::fromUtf8(error != nullptr ? error : "SQLite 出错");
        sqlite3_free(error);
        throw Exception(message);
    }
}

void CreateFilledTable(sqlite3* db, const QString& table, const QStringList& definitions,
                       const std::function<bool(sqlite3_stmt*)>& bindRow) {
    ExecSqlite(db,
               QStringLiteral("CREATE TABLE %1 (%2)").arg(QuoteIdentifier(table), definitions.join(u',')));
    if (definitions.isEmpty())
        return;
    QStringList marks;
    for (qsizetype i = 0; i < definitions.size(); ++i)
        marks << QStringLiteral("?");
    const QByteArray insert =
        QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(QuoteIdentifier(table), marks.join(u',')).toUtf8();
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, insert.constData(), -1, &raw, nullptr) != SQLITE_OK)
        throw Exception(QString::fromUtf8(sqlite3_errmsg(db)));
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> stmt(raw, sqlite3_finalize);
    while (bindRow(stmt.get())) {
        const int rc = sqlite3_step(stmt.get());
        sqlite3_reset(stmt.get());
        if (rc != SQLITE_DONE)
            throw Exception(QString::fromUtf8(sqlite3_errmsg(db)));
    }
}

SqliteProvider::SqliteProvider(SqliteHandle db, const QString& writeRefusal)
    : db_(std::move(db)), writeRefusal_(writeRefusal), writes_(std::make_unique<Writes>()) {
    if (!writeRefusal_.isEmpty())
        ExecSqlite(db_.get(), QStringLiteral("PRAGMA query_only=1"));
}

SqliteProvider::~SqliteProvider() = default;

void SqliteProvider::Reset(SqliteHandle db) {
    writes_->Clear();
    db_ = std::move(db);
}

QStringList SqliteProvider::TableNames() {
    Statement statement(db(), QStringLiteral("SELECT name FROM sqlite_schema WHERE type IN ('table','view') "
                                             "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid"));
    QStringList names;
    while (statement.Step())
        names << statement.Value(0).toString();
    return names;
}

std::vector<Column> SqliteProvider::TableColumns(const QString& table) {
    Statement statement(db(), QStringLiteral("SELECT name, type FROM pragma_table_info(?)"));
    statement.Bind({table});
    std::vector<Column> columns;
    while (statement.Step()) {
        const QString name = statement.Value(0).toString();
        columns.push_back({name, FieldTypeFromDeclaration(statement.Value(1).toString()), name});
    }
    return columns;
}

QString SqliteProvider::Quote(const QString& name) const {
    return QuoteIdentifier(name);
}

ResultSet SqliteProvider::Select(const QString& sql, const QVariantList& parameters) {
    ResultSet result;
    QString text = sql;
    bool withKey = false;
    std::vector<Column> tableColumns;
    SmallColumns small;
    {
        Statement plain(db(), sql);
        result.baseTable = BaseTable(plain.get());
        if (!result.baseTable.isEmpty()) {
            // "select *" names the large columns' values in its result, and SQLite reads them
            // then, used or not: it is asked for the small columns only.
            tableColumns = TableColumns(result.baseTable);
            small = SmallColumnsOnly(sql, result.baseTable, tableColumns, *this);
            const int count =
                small.sql.isEmpty()
                    ? sqlite3_column_count(plain.get())
                    : int(std::count_if(small.from.begin(), small.from.end(), [](int i) { return i >= 0; }));
            const QString withRowid =
                WithRowid(db(), small.sql.isEmpty() ? sql : small.sql, result.baseTable, count);
            withKey = !withRowid.isEmpty();
            if (withKey) {
                text = withRowid;
                result.keyCondition = QStringLiteral("_rowid_=?");
                result.keyColumns = {-1};
            } else {
                result.baseTable.clear();
                small = {};
            }
        }
    }
    Statement statement(db(), text);
    const int count = sqlite3_column_count(statement.get()) - (withKey ? 1 : 0);
    if (count <= 0)
        throw Exception(NoRowsMessage());
    auto columnOf = [&](int i) {
        const char* declared = sqlite3_column_decltype(statement.get(), i);
        const char* origin = sqlite3_column_origin_name(statement.get(), i);
        return Column{QString::fromUtf8(sqlite3_column_name(statement.get(), i)),
                      declared != nullptr ? FieldTypeFromDeclaration(QString::fromUtf8(declared))
                                          : FieldType::Unknown,
                      origin != nullptr ? QString::fromUtf8(origin) : QString()};
    };
    // For each result column, its place among the statement's columns; -1 for a large value of
    // the base table, which stays where it is until asked for.
    std::vector<int> from;
    if (!small.sql.isEmpty()) {
        from = small.from;
        for (size_t c = 0; c < tableColumns.size(); ++c)
            result.columns.push_back(from[c] < 0 ? tableColumns[c] : columnOf(from[c]));
    } else {
        for (int i = 0; i < count; ++i) {
            result.columns.push_back(columnOf(i));
            const Column& column = result.columns.back();
            from.push_back(withKey && !column.baseColumn.isEmpty() && IsLarge(column.type) ? -1 : i);
        }
    }
    QStringList leftOutColumns;
    for (size_t c = 0; c < from.size(); ++c)
        if (from[c] < 0) {
            result.leftOut.push_back(int(c));
            leftOutColumns << result.columns[c].baseColumn;
        }
    statement.Bind(parameters);
    while (statement.Step()) {
        QVariantList row;
        row.reserve(qsizetype(from.size()));
        for (size_t c = 0; c < from.size(); ++c) {
            const FieldType type = result.columns[c].type;
            if (from[c] < 0)
                row << LeftOutValue();
            else if (type == FieldType::Date || type == FieldType::DateTime)
                row << DateValue(statement.Value(from[c]));
            else
                row << statement.Value(from[c]);
        }
        result.rows.push_back(std::move(row));
        if (withKey)
            result.keys.push_back({statement.Value(count)});
    }
    for (size_t c = 0; c < from.size(); ++c)
        if (from[c] >= 0 && sqlite3_column_decltype(statement.get(), from[c]) == nullptr)
            result.columns[c].type = FieldTypeOfValues(result.rows, int(c));
    if (!result.leftOut.empty())
        result.largeValues = std::make_unique<RowidReader>(db(), result.baseTable, leftOutColumns);
    return result;
}

int SqliteProvider::Execute(const QString& sql, const QVariantList& parameters) {
    Statement statement(db(), sql);
    if (!writeRefusal_.isEmpty() && !sqlite3_stmt_readonly(statement.get()))
        throw Exception(writeRefusal_);
    statement.Bind(parameters);
    while (statement.Step()) {
    }
    return sqlite3_changes(db());
}

QVariantList SqliteProvider::Insert(const QString& table, const QStringList& columns,
                                    const QVariantList& values) {
    if (!writeRefusal_.isEmpty())
        throw Exception(writeRefusal_);
    RunPrepared(writes_->Insert(*this, table, columns,
                                [&](const QString& sql) { return std::make_unique<Statement>(db(), sql); }),
                values);
    return {QVariant(qint64(sqlite3_last_insert_rowid(db())))};
}

int SqliteProvider::Update(const QString& table, const QStringList& columns, const QVariantList& values,
                           const QString& keyCondition, const QVariantList& key) {
    if (!writeRefusal_.isEmpty())
        throw Exception(writeRefusal_);
    RunPrepared(writes_->Update(*this, table, columns, keyCondition,
                                [&](const QString& sql) { return std::make_unique<Statement>(db(), sql); }),
                values + key);
    return sqlite3_changes(db());
}

void SqliteProvider::BeginTransaction() {
    ExecSqlite(db(), QStringLiteral("BEGIN"));
}

void SqliteProvider::CommitTransaction() {
    ExecSqlite(db(), QStringLiteral("COMMIT"));
}

void SqliteProvider::RollbackTransaction() {
    ExecSqlite(db(), QStringLiteral("ROLLBACK"));
}

bool SqliteProvider::InTransaction() const {
    return sqlite3_get_autocommit(db()) == 0;
}

} // namespace zz::ado
