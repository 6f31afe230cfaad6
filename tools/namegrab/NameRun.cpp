#include "tools/namegrab/NameRun.h"

#include "imgprc/FileName.h"
#include "platform/ado/Query.h"
#include "platform/fs/Files.h"
#include "platform/text/Text.h"

#include <QFileInfo>

namespace namegrab {
namespace {

// Appends the rows of names, numbered on from lastNo; returns the last number.
int AppendRows(zz::ado::TADOTable& table, const QStringList& names, int lastNo) {
    int no = lastNo;
    table.Open();
    for (const QString& name : names) {
        table.Append();
        table.FieldByName(QStringLiteral("no")).SetAsString(QString::number(++no));
        table.FieldByName(QStringLiteral("name1")).SetAsString(NameWithoutExt(name));
        table.FieldByName(QStringLiteral("name2")).SetAsString(name);
        table.Post();
    }
    return no;
}

} // namespace

QString NameWithoutExt(const QString& name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.left(dot);
}

bool MatchesType(const QString& name, const QString& type) {
    return type == QLatin1String("all") || type.toUpper() == imgprc::ExtractExt(name).toUpper();
}

std::optional<QStringList> ListFolder(const QString& folder, const QString& type, QStringList* unusable) {
    const QFileInfo info(folder);
    if (!info.isDir() || !info.isReadable() || !info.isExecutable())
        return std::nullopt;
    const QString wanted = zz::text::Trim(type);
    return zz::fs::ListFilesWhere(
        folder, [&](const QString& name) { return !name.startsWith(u'.') && MatchesType(name, wanted); },
        unusable);
}

std::optional<int> AppendFileNames(zz::ado::TADOTable& table, const QString& folder, const QString& type,
                                   int lastNo, QStringList* unusable) {
    const std::optional<QStringList> names = ListFolder(folder, type, unusable);
    if (!names)
        return std::nullopt;
    // Each posted row would otherwise be a transaction of its own, with a disk sync each: many
    // minutes for a folder of some ten thousand files. One transaction a run keeps that to
    // one; it is committed however the run ends, so the rows appended before an error stay.
    // The table is closed after the run: it only appends, and would keep a stale copy of
    // every row in memory.
    zz::ado::TADOConnection& connection = *table.Connection();
    connection.BeginTrans();
    int last = lastNo;
    try {
        last = AppendRows(table, *names, lastNo);
    } catch (...) {
        table.Close();
        connection.CommitTrans();
        throw;
    }
    table.Close();
    connection.CommitTrans();
    return last - lastNo;
}

} // namespace namegrab
