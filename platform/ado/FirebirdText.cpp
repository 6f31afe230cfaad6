/*
 * Rewrites a Firebird query so that text columns with no character set come back as Latin-1, one
 * character per byte, for RawText to decode as text of unknown encoding. StatementKeepingRawText
 * has the client library describe the prepared statement's output columns and marks in raw the
 * CHAR and VARCHAR columns whose charset is NONE. It then returns SQL that selects from the
 * original statement as a derived table, with renamed columns, and casts the marked ones. An empty
 * result means no rewrite, and raw is then empty.
 */
#include "platform/ado/FirebirdText.h"

#include "platform/ado/Provider.h"
#include "platform/text/UnknownText.h"

#include <QSqlQuery>
#include <QSqlResult>
#include <QStringList>
#include <ibase.h>

#include <memory>

namespace zz::ado {

namespace {

constexpr short kCharsetNone = 0;
constexpr short kLongestVarchar = 32765;

} // namespace

QString StatementKeepingRawText(const QSqlQuery& query, const QString& sql, std::vector<bool>& raw) {
    raw.clear();
    const QVariant handle = query.result()->handle();
    // Only a result whose handle holds a Firebird statement handle can be described; anything else
    // returns empty.
    if (handle.metaType() != QMetaType::fromType<isc_stmt_handle>())
        return QString();
    isc_stmt_handle statement = *static_cast<const isc_stmt_handle*>(handle.constData());
    ISC_STATUS status[ISC_STATUS_LENGTH] = {};
    // The first describe has room for one column and learns the real column count in sqld. The
    // second uses a buffer sized for all the columns.
    std::unique_ptr<char[]> first(new char[XSQLDA_LENGTH(1)]());
    auto* sqlda = reinterpret_cast<XSQLDA*>(first.get());
    sqlda->version = SQLDA_VERSION1;
    sqlda->sqln = 1;
    // sqld of 0 means the statement returns no columns, so there is nothing to wrap.
    if (isc_dsql_describe(status, &statement, SQL_DIALECT_V6, sqlda) != 0 || sqlda->sqld == 0)
        return QString();
    std::unique_ptr<char[]> all(new char[XSQLDA_LENGTH(sqlda->sqld)]());
    const short count = sqlda->sqld;
    sqlda = reinterpret_cast<XSQLDA*>(all.get());
    sqlda->version = SQLDA_VERSION1;
    sqlda->sqln = count;
    if (isc_dsql_describe(status, &statement, SQL_DIALECT_V6, sqlda) != 0)
        return QString();

    QStringList inner;
    QStringList outer;
    bool any = false;
    for (short i = 0; i < count; ++i) {
        const XSQLVAR& column = sqlda->sqlvar[i];
        // The low bit of sqltype flags a nullable column, so it is cleared before the type is
        // compared.
        const short type = column.sqltype & ~1;
        const QString name = QStringLiteral("c%1").arg(i);
        const QString alias = QuoteIdentifier(QString::fromUtf8(column.aliasname, column.aliasname_length));
        inner << QuoteIdentifier(name);
        const bool none = (type == SQL_TEXT || type == SQL_VARYING) &&
                          (column.sqlsubtype & 0xFF) == kCharsetNone && column.sqllen <= kLongestVarchar;
        raw.push_back(none);
        any = any || none;
        // Inner columns are renamed c0, c1, and so on, and each gets its original alias back. A
        // marked VARCHAR(20) column becomes a cast of c0 to VARCHAR(20) CHARACTER SET ISO8859_1,
        // and qMax keeps the length at least 1.
        outer << (none ? QStringLiteral("CAST(%1 AS VARCHAR(%2) CHARACTER SET ISO8859_1) AS %3")
                             .arg(QuoteIdentifier(name))
                             .arg(qMax<short>(column.sqllen, 1))
                             .arg(alias)
                       : QStringLiteral("%1 AS %2").arg(QuoteIdentifier(name), alias));
    }
    if (!any) {
        raw.clear();
        return QString();
    }
    QString body = sql.trimmed();
    // Trailing ";" characters are removed, because the statement is embedded in parentheses.
    while (body.endsWith(u';'))
        body.chop(1);
    return QStringLiteral("SELECT %1 FROM (%2) AS \"zz_rows\" (%3)")
        .arg(outer.join(u','), body, inner.join(u','));
}

QVariant RawText(const QVariant& latin1) {
    if (latin1.isNull())
        return latin1;
    // ISO8859_1 maps each byte to one character, so toLatin1 recovers the stored bytes exactly
    // before they are decoded.
    return text::DecodeUnknownText(latin1.toString().toLatin1());
}

} // namespace zz::ado
