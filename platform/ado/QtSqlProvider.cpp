#include "platform/ado/QtSqlProvider.h"

#include "platform/ado/FirebirdText.h"
#include "platform/text/Exception.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

namespace zz::ado {

namespace {

bool IsFirebird(const QSqlDatabase& db) {
    return db.driverName() == QLatin1String("QIBASE");
}

// How a key column is compared with its value when a row is found again. A table without a
// primary key is found by its other columns, and any of them may be NULL, which "=" never
// matches: the row could be neither edited nor its photo read. The servers that know the
// standard's NULL-safe comparison get it (ODBC names the server behind the driver); others
// keep "=".
QString KeyComparison(const QSqlDatabase& db) {
    switch (db.driver()->dbmsType()) {
    case QSqlDriver::Interbase:
    case QSqlDriver::PostgreSQL:
    case QSqlDriver::SQLite:
        return QStringLiteral(" IS NOT DISTINCT FROM ?");
    case QSqlDriver::MySqlServer:
        return QStringLiteral("<=>?");
    default:
        return IsFirebird(db) ? QStringLiteral(" IS NOT DISTINCT FROM ?") : QStringLiteral("=?");
    }
}

FieldType FieldTypeOf(const QSqlField& field) {
    switch (field.metaType().id()) {
    case QMetaType::Short:
        return FieldType::SmallInt;
    case QMetaType::UShort:
    case QMetaType::UChar:
        return FieldType::Word;
    case QMetaType::Int:
    case QMetaType::UInt:
        return FieldType::Integer;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return FieldType::LargeInt;
    case QMetaType::Bool:
        return FieldType::Boolean;
    case QMetaType::Double:
    case QMetaType::Float:
        return FieldType::Float;
    case QMetaType::QDate:
        return FieldType::Date;
    case QMetaType::QDateTime:
    case QMetaType::QTime:
        return FieldType::DateTime;
    case QMetaType::QByteArray:
        return FieldType::Blob;
    case QMetaType::QString:
        return FieldType::String;
    default:
        return FieldType::Unknown;
    }
}

// The table of a plain "SELECT ... FROM table [WHERE ...] [ORDER BY ...]", or "".
QString SingleTable(const QString& sql) {
    static const QRegularExpression plain(
        QStringLiteral("^\\s*select\\s.+?\\sfrom\\s+(\"(?:[^\"]|\"\")+\"|\\[[^\\]]+\\]|[\\w$]+)"
                       "\\s*(?:(?:where|order\\s+by)\\s.*)?;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = plain.match(sql);
    if (!match.hasMatch())
        return QString();
    QString table = match.captured(1);
    if (table.startsWith(u'"'))
        table = table.mid(1, table.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    else if (table.startsWith(u'['))
        table = table.mid(1, table.size() - 2);
    return table;
}

// The "?" parameters of a statement, those inside quoted text and identifiers not counted.
int CountParameters(const QString& sql) {
    int count = 0;
    QChar quote;
    for (const QChar c : sql) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'?') {
            ++count;
        }
    }
    return count;
}

// Some drivers run a statement with too few values as if the rest were NULL; a missing value
// is a caller's mistake and fails here instead.
void Prepare(QSqlQuery& query, const QString& sql, const QVariantList& parameters) {
    if (CountParameters(sql) != parameters.size())
        throw Exception(ParameterCountMessage(CountParameters(sql), int(parameters.size())));
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw Exception(query.lastError().text());
}

void Exec(QSqlQuery& query, const QVariantList& parameters) {
    for (const QVariant& value : parameters)
        query.addBindValue(value);
    if (!query.exec())
        throw Exception(query.lastError().text());
}

QSqlQuery Run(const QSqlDatabase& db, const QString& sql, const QVariantList& parameters) {
    QSqlQuery query(db);
    Prepare(query, sql, parameters);
    Exec(query, parameters);
    return query;
}

// Shorter passwords would blot out ordinary words of a message.
constexpr int kShortestBlottedPassword = 4;

// The character the source encloses identifiers in. Qt's drivers know it but only apply it,
// and leave a name that starts or ends with it unquoted, so it is read off a plain name.
QChar QuoteCharacter(const QSqlDatabase& db) {
    const QString probe = db.driver()->escapeIdentifier(QStringLiteral("x"), QSqlDriver::TableName);
    return probe.size() == 3 && probe[1] == u'x' && probe[0] == probe[2] && !probe[0].isSpace() ? probe[0]
                                                                                                : QChar(u'"');
}

// Reads the left-out values of the row asked for by its key, a row at a time. The statement is
// prepared for each read: Firebird's driver keeps a prepared statement in the transaction it
// began in, which would not see what was written since.
class KeyReader : public LargeValueReader {
public:
    KeyReader(const QString& connectionName, const QString& sql, int count)
        : connectionName_(connectionName), sql_(sql), count_(count) {}

    std::vector<QVariantList> Read(const std::vector<QVariantList>& keys) override {
        QSqlQuery query = Run(QSqlDatabase::database(connectionName_, false), sql_, keys.front());
        QVariantList values;
        if (query.next())
            for (int i = 0; i < count_; ++i)
                values << query.value(i);
        if (values.isEmpty())
            throw Exception(RecordGoneMessage());
        return {values};
    }

private:
    QString connectionName_;
    QString sql_;
    int count_;
};

// Why the source refused to begin, commit or roll back a transaction; a driver without
// transactions refuses without a word.
QString TransactionError(const QSqlDatabase& db) {
    const QString text = db.lastError().text();
    return text.isEmpty() ? QStringLiteral("数据源不支持事务。") : text;
}

int NextConnectionNumber() {
    static int number = 0;
    return ++number;
}

} // namespace

QtSqlProvider::QtSqlProvider(const QString& connectionName, const QString& what, const QString& password)
    : connectionName_(connectionName) {
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
        if (db.open()) {
            quote_ = QuoteCharacter(db);
            return;
        }
        error = db.lastError().text();
    }
    QSqlDatabase::removeDatabase(connectionName_);
    // No driver we know repeats a password; this keeps it so should one do.
    if (password.size() >= kShortestBlottedPassword)
        error.replace(password, QStringLiteral("***"));
    throw Exception(QStringLiteral("%1无法打开：%2").arg(what, error));
}

QtSqlProvider::~QtSqlProvider() {
    ForgetPrepared();
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
        // A transaction still open is dropped, as every source does when its connection ends.
        if (inTransaction_)
            db.rollback();
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName_);
}

QString NewQtSqlConnectionName() {
    return QStringLiteral("zz-ado-%1").arg(NextConnectionNumber());
}

QStringList QtSqlProvider::TableNames() {
    const QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
    if (!IsFirebird(db))
        return db.tables(QSql::Tables) + db.tables(QSql::Views);
    // Firebird lists tables in the order they were created.
    QSqlQuery query = Run(db,
                          QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                                         "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY RDB$RELATION_ID"),
                          {});
    QStringList names;
    while (query.next())
        names << query.value(0).toString();
    return names;
}

// The columns as a statement on the table gives them: Qt's own look-up takes a "." in the name
// for a schema and upper-cases a Firebird name.
std::vector<Column> QtSqlProvider::TableColumns(const QString& table) {
    const QSqlQuery query = Run(QSqlDatabase::database(connectionName_, false),
                                QStringLiteral("SELECT * FROM %1 WHERE 1=0").arg(Quote(table)), {});
    const QSqlRecord record = query.record();
    std::vector<Column> columns;
    for (int i = 0; i < record.count(); ++i)
        columns.push_back({record.fieldName(i), FieldTypeOf(record.field(i)), record.fieldName(i)});
    return columns;
}

QString QtSqlProvider::Quote(const QString& name) const {
    return QuoteIdentifier(name, quote_);
}

QStringList QtSqlProvider::KeyColumns(const QString& table) {
    if (const auto known = keyColumns_.constFind(table); known != keyColumns_.constEnd())
        return *known;
    return keyColumns_[table] = ReadKeyColumns(table);
}

QStringList QtSqlProvider::ReadKeyColumns(const QString& table) {
    // Given quoted, Qt's drivers take the name as it is (a "." still splits it for ODBC; such a
    // table is then found again by its other columns).
    const QSqlIndex primary = QSqlDatabase::database(connectionName_, false).primaryIndex(Quote(table));
    QStringList keys;
    for (int i = 0; i < primary.count(); ++i)
        keys << primary.fieldName(i);
    if (!keys.isEmpty())
        return keys;
    for (const Column& column : TableColumns(table))
        if (column.type != FieldType::Blob)
            keys << column.name;
    return keys;
}

// The rows of a statement; the text of Firebird columns without a character set keeps its
// bytes (FirebirdText.h).
QtSqlProvider::Fetched QtSqlProvider::Fetch(const QString& sql, const QVariantList& parameters) {
    const QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
    QSqlQuery plain(db);
    Prepare(plain, sql, parameters);
    QSqlQuery keepingBytes(db);
    keepingBytes.setForwardOnly(true);
    QSqlQuery* query = &plain;
    std::vector<bool> raw;
    if (IsFirebird(db)) {
        const QString keeping = StatementKeepingRawText(plain, sql, raw);
        if (!keeping.isEmpty() && keepingBytes.prepare(keeping))
            query = &keepingBytes;
        else
            raw.clear();
    }
    Exec(*query, parameters);
    if (!query->isSelect())
        throw Exception(NoRowsMessage());
    Fetched fetched{query->record(), {}};
    const int count = fetched.record.count();
    while (query->next()) {
        QVariantList row;
        row.reserve(count);
        for (int i = 0; i < count; ++i)
            row << (raw.empty() || !raw[size_t(i)] ? query->value(i) : RawText(query->value(i)));
        fetched.rows.push_back(std::move(row));
    }
    // A row that cannot be fetched ends the loop as the last row would.
    if (query->lastError().isValid())
        throw Exception(query->lastError().text());
    return fetched;
}

ResultSet QtSqlProvider::Select(const QString& sql, const QVariantList& parameters) {
    const QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
    const QString named = SingleTable(sql);
    QString table;
    for (const QString& candidate : TableNames())
        if (!named.isEmpty() && candidate.compare(named, Qt::CaseInsensitive) == 0)
            table = candidate;
    std::vector<Column> tableColumns;
    QStringList keys;
    if (!table.isEmpty()) {
        tableColumns = TableColumns(table);
        keys = keyColumns_[table] = ReadKeyColumns(table);
    }

    // "SELECT * FROM table ..." whose rows can be found again reads the small columns only;
    // the large ones are read by key when asked for.
    SmallColumns small = SmallColumnsOnly(sql, table, tableColumns, *this);
    for (size_t c = 0; c < small.from.size(); ++c)
        if (small.from[c] < 0 && keys.contains(tableColumns[c].name))
            small = {};
    if (keys.isEmpty())
        small = {};
    const Fetched fetched = Fetch(small.sql.isEmpty() ? sql : small.sql, parameters);

    ResultSet result;
    // Where each column of the result comes from in a fetched row, -1 for one left out.
    std::vector<int> from;
    if (!small.sql.isEmpty()) {
        from = small.from;
        for (size_t c = 0; c < tableColumns.size(); ++c)
            result.columns.push_back(from[c] < 0
                                         ? tableColumns[c]
                                         : Column{fetched.record.fieldName(from[c]),
                                                  FieldTypeOf(fetched.record.field(from[c])), QString()});
    } else {
        for (int i = 0; i < fetched.record.count(); ++i) {
            result.columns.push_back(
                {fetched.record.fieldName(i), FieldTypeOf(fetched.record.field(i)), QString()});
            from.push_back(i);
        }
    }
    QStringList large;
    for (size_t c = 0; c < from.size(); ++c)
        if (from[c] < 0) {
            result.leftOut.push_back(int(c));
            large << Quote(result.columns[c].name);
        }
    for (const QVariantList& fetchedRow : fetched.rows) {
        QVariantList row;
        row.reserve(qsizetype(from.size()));
        for (int index : from)
            row << (index < 0 ? LeftOutValue() : fetchedRow[index]);
        result.rows.push_back(std::move(row));
    }
    if (table.isEmpty())
        return result;
    for (const Column& tableColumn : tableColumns)
        for (Column& column : result.columns)
            if (column.name.compare(tableColumn.name, Qt::CaseInsensitive) == 0)
                column.baseColumn = tableColumn.name;

    // Every key column must be in the result to find its rows again.
    QStringList conditions;
    std::vector<int> keyIndexes;
    for (const QString& key : keys) {
        int found = -1;
        for (size_t i = 0; i < result.columns.size(); ++i)
            if (result.columns[i].baseColumn == key)
                found = int(i);
        if (found < 0)
            return result;
        keyIndexes.push_back(found);
        conditions << Quote(key) + KeyComparison(db);
    }
    if (keyIndexes.empty())
        return result;
    result.baseTable = table;
    result.keyCondition = conditions.join(QStringLiteral(" AND "));
    result.keyColumns = keyIndexes;
    for (const QVariantList& row : result.rows) {
        QVariantList key;
        for (int index : keyIndexes)
            key << row[index];
        result.keys.push_back(key);
    }
    if (!large.isEmpty())
        result.largeValues =
            std::make_unique<KeyReader>(connectionName_,
                                        QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                                            .arg(large.join(u','), Quote(table), result.keyCondition),
                                        int(large.size()));
    return result;
}

int QtSqlProvider::Execute(const QString& sql, const QVariantList& parameters) {
    static const QRegularExpression data(QStringLiteral("^\\s*(select|insert|update|delete)\\s"),
                                         QRegularExpression::CaseInsensitiveOption);
    if (!data.match(sql).hasMatch())
        ForgetTables();
    return Run(QSqlDatabase::database(connectionName_, false), sql, parameters).numRowsAffected();
}

void QtSqlProvider::ForgetTables() {
    ForgetPrepared();
    keyColumns_.clear();
}

QSqlQuery& QtSqlProvider::RunPrepared(QSqlQuery& query, const QVariantList& values) {
    try {
        Exec(query, values);
    } catch (const Exception&) {
        // Prepared again next time, as a statement that failed always was.
        ForgetPrepared();
        throw;
    }
    return query;
}

std::unique_ptr<QSqlQuery> QtSqlProvider::Prepared(const QString& sql, const QVariantList& values) const {
    auto query = std::make_unique<QSqlQuery>(QSqlDatabase::database(connectionName_, false));
    Prepare(*query, sql, values);
    return query;
}

QVariantList QtSqlProvider::Insert(const QString& table, const QStringList& columns,
                                   const QVariantList& values) {
    RunPrepared(
        writes_.Insert(*this, table, columns, [&](const QString& sql) { return Prepared(sql, values); }),
        values);
    QVariantList key;
    for (const QString& keyColumn : KeyColumns(table)) {
        const qsizetype at = columns.indexOf(keyColumn);
        key << (at >= 0 ? values[at] : QVariant());
    }
    return key;
}

int QtSqlProvider::Update(const QString& table, const QStringList& columns, const QVariantList& values,
                          const QString& keyCondition, const QVariantList& key) {
    const QVariantList parameters = values + key;
    return RunPrepared(writes_.Update(*this, table, columns, keyCondition,
                                      [&](const QString& sql) { return Prepared(sql, parameters); }),
                       parameters)
        .numRowsAffected();
}

void QtSqlProvider::BeginTransaction() {
    ForgetPrepared();
    QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
    if (!db.transaction())
        throw Exception(TransactionError(db));
    inTransaction_ = true;
}

void QtSqlProvider::CommitTransaction() {
    ForgetPrepared();
    QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
    // A commit that fails leaves the transaction open, to be rolled back.
    if (!db.commit())
        throw Exception(TransactionError(db));
    inTransaction_ = false;
}

void QtSqlProvider::RollbackTransaction() {
    ForgetPrepared();
    inTransaction_ = false;
    QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
    if (!db.rollback())
        throw Exception(TransactionError(db));
}

} // namespace zz::ado
