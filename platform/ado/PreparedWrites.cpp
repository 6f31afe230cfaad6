/*
 * Builds the texts of the inserts and updates that PreparedWrites prepares once per shape, quoting
 * every name through the given source and leaving each value as a "?" mark to be bound when run.
 */
#include "platform/ado/PreparedWrites.h"

namespace zz::ado {

QString InsertStatement(const Provider& source, const QString& table, const QStringList& columns) {
    // With no columns every column takes its default, so no empty name list is written.
    if (columns.isEmpty())
        return QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(source.Quote(table));
    QStringList names;
    QStringList marks;
    for (const QString& column : columns) {
        names << source.Quote(column);
        marks << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(source.Quote(table), names.join(u','), marks.join(u','));
}

QString UpdateStatement(const Provider& source, const QString& table, const QStringList& columns,
                        const QString& keyCondition) {
    QStringList assignments;
    for (const QString& column : columns)
        assignments << source.Quote(column) + QStringLiteral("=?");
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3")
        .arg(source.Quote(table), assignments.join(u','), keyCondition);
}

} // namespace zz::ado
