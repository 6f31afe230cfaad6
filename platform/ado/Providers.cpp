/*
 * Connects a parsed connection string through the entry of kProviders that its Provider names, and
 * holds what every source shares: the marker for a left-out large value, the rewrite of a plain
 * table select into one that skips large columns, identifier quoting, and messages raised alike by
 * several sources.
 */
#include "platform/ado/Providers.h"

#include "platform/ado/Connection.h"
#include "platform/ado/ConnectionString.h"
#include "platform/text/Exception.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace zz::ado {

namespace {

// One accepted provider name and the function that connects it; several names share a function.
struct Entry {
    const char* name;
    std::unique_ptr<Provider> (*connect)(const ConnectionString&);
};

// The names are matched ignoring case; ".1" is the version suffix the data link dialog of
// the original platform wrote.
constexpr Entry kProviders[] = {
    {"Microsoft.Jet.OLEDB.4.0", ConnectJet}, {"VFPOLEDB", ConnectVfp}, {"VFPOLEDB.1", ConnectVfp},
    {"IBOLE.Provider.v4", ConnectFirebird},  {"MSDASQL", ConnectOdbc}, {"MSDASQL.1", ConnectOdbc},
};

} // namespace

namespace {

// A private empty type, so IsLeftOut can tell the marker apart from any value a row really holds
// by its meta type alone.
struct LeftOut {};

} // namespace

QVariant LeftOutValue() {
    return QVariant::fromValue(LeftOut{});
}

bool IsLeftOut(const QVariant& value) {
    return value.metaType() == QMetaType::fromType<LeftOut>();
}

bool IsLarge(FieldType type) {
    return type == FieldType::Blob || type == FieldType::Memo;
}

SmallColumns SmallColumnsOnly(const QString& sql, const QString& table,
                              const std::vector<Column>& tableColumns, const Provider& source) {
    // Matches only "select * from name" followed by whitespace, ";" or the end, the name
    // double-quoted (with "" inside), bracketed, backquoted or bare; a column list or a subquery
    // gives no match and the empty result.
    static const QRegularExpression star(
        QStringLiteral(
            "^\\s*select\\s+\\*\\s+from\\s+(\"(?:[^\"]|\"\")+\"|\\[[^\\]]+\\]|`[^`]+`|[\\w$]+)(?=\\s|;|$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = star.match(sql);
    if (!match.hasMatch())
        return {};
    QString named = match.captured(1);
    if (named.startsWith(u'"'))
        named = named.mid(1, named.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    else if (named.startsWith(u'[') || named.startsWith(u'`'))
        named = named.mid(1, named.size() - 2);
    if (named.compare(table, Qt::CaseInsensitive) != 0)
        return {};
    SmallColumns small;
    QStringList read;
    for (const Column& column : tableColumns) {
        // For table columns (id, photo, name) with photo a blob, from becomes 0, -1, 1 and the
        // statement reads id and name.
        small.from.push_back(IsLarge(column.type) ? -1 : int(read.size()));
        if (!IsLarge(column.type))
            read << source.Quote(column.name);
    }
    // Without a large column nothing is saved, and with only large ones nothing would be selected,
    // so both keep the statement as it is.
    if (read.isEmpty() || read.size() == qsizetype(tableColumns.size()))
        return {};
    // The first whitespace-bounded "from" keeps the table and any WHERE or ORDER BY after it.
    const qsizetype from = sql.indexOf(
        QRegularExpression(QStringLiteral("\\sfrom\\s"), QRegularExpression::CaseInsensitiveOption));
    small.sql = QStringLiteral("SELECT ") + read.join(u',') + sql.mid(from);
    return small;
}

QString QuoteIdentifier(const QString& name, QChar quote) {
    return quote + QString(name).replace(quote, QString(2, quote)) + quote;
}

QString NoSuchTableMessage(const QString& table) {
    return QStringLiteral("数据表“%1”不存在。").arg(table);
}

QString NoDataSourceMessage() {
    return QStringLiteral("连接字符串没有给出 Data Source。");
}

QString MissingDatabaseFileMessage(const QString& path) {
    return QStringLiteral("数据库文件“%1”不存在。").arg(path);
}

QString ParameterCountMessage(int parameters, int values) {
    return QStringLiteral("语句有 %1 个参数，却给了 %2 个值。").arg(parameters).arg(values);
}

QString NoRowsMessage() {
    return QStringLiteral("这条语句不返回记录。");
}

QString RecordGoneMessage() {
    return QStringLiteral("这条记录在此期间已被删除。");
}

QString ReadOnlyMessage(const QString& what, const QString& path, const QString& why) {
    const QString name = QFileInfo(path).fileName();
    if (why.isEmpty())
        return QStringLiteral("%1“%2”以只读方式打开，不能修改。").arg(what, name);
    return QStringLiteral("%1“%2”以只读方式打开，不能修改：%3。").arg(what, name, why);
}

QStringList ProviderNames() {
    QStringList names;
    for (const Entry& entry : kProviders)
        names << QString::fromLatin1(entry.name);
    return names;
}

std::unique_ptr<Provider> ConnectProvider(const ConnectionString& connection) {
    const QString name = connection.Value(QStringLiteral("Provider")).trimmed();
    if (name.isEmpty())
        throw Exception(QStringLiteral("连接字符串没有给出 Provider。"));
    // The first entry whose name matches ignoring case connects.
    for (const Entry& entry : kProviders)
        if (name.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
            return entry.connect(connection);
    throw Exception(QStringLiteral("不支持提供程序“%1”。").arg(name));
}

} // namespace zz::ado
