/*
 * Builds one three-row table of a date and a date-time column in four kinds of source: an SQLite
 * file under a Jet provider string, a FoxPro table folder, a Firebird database and a PostgreSQL
 * database. It reads each back through TADOConnection and TADOQuery, and checks that every source
 * renders both columns as the same text. It also checks that Locate finds the pre-1900 moment by
 * that text. A source whose maker returns an empty connection string, as PostgreSQL does when no
 * server is available, is skipped.
 */
#include "platform/ado/Connection.h"
#include "platform/ado/Query.h"
#include "platform/ado/tests/Fixtures.h"
#include "platform/dbf/DbfTable.h"
#include "tests/harness/Isql.h"
#include "tests/harness/PgServer.h"

#include <QDir>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace zz::ado {
namespace {

// Table D of every source: a date and a date-time column, three rows; the days before 1900
// and the last day there is are where a source's own date text goes wrong.
struct DateRow {
    int id;
    // day and moment are the literals written into each source; dayText and momentText are what
    // AsString must give back, with no leading zeros on month, day or hour, and no time part at
    // midnight, as row 2 shows.
    const char* day;
    const char* moment;
    const char* dayText;
    const char* momentText;
};
constexpr DateRow kRows[] = {
    {1, "1899-12-30", "1850-06-01 08:05:09", "1899/12/30", "1850/6/1 8:05:09"},
    {2, "2024-03-05", "2024-03-05 00:00:00", "2024/3/5", "2024/3/5"},
    {3, "9999-12-31", "9999-12-31 23:59:59", "9999/12/31", "9999/12/31 23:59:59"},
};

// Gives one INSERT per row of kRows; row 1 becomes "INSERT INTO D VALUES (1, '1899-12-30',
// '1850-06-01 08:05:09');". The table name is passed in because the PostgreSQL table is lower-case
// d.
QString Inserts(const QString& table) {
    QString sql;
    for (const DateRow& row : kRows)
        sql += QStringLiteral("INSERT INTO %1 VALUES (%2, '%3', '%4');\n")
                   .arg(table)
                   .arg(row.id)
                   .arg(row.day, row.moment);
    return sql;
}

QString SqliteFile(const QString& folder) {
    const QString path = QDir(folder).filePath(QStringLiteral("dates.mdb"));
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    const QByteArray sql =
        (QStringLiteral("CREATE TABLE D (ID INTEGER, BORN DATE, SEEN DATETIME);\n") + Inserts("D")).toUtf8();
    EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path;
}

QString DbfFolder(const QString& folder) {
    std::vector<std::vector<QVariant>> rows;
    for (const DateRow& row : kRows)
        rows.push_back({row.id, QString::fromLatin1(row.day), QString::fromLatin1(row.moment)});
    dbf::CreateTable(QDir(folder).filePath(QStringLiteral("d.dbf")), dbf::Flavor::FoxPro,
                     {{"ID", 'N', 5, 0}, {"BORN", 'D', 0, 0}, {"SEEN", 'T', 0, 0}}, rows);
    return QStringLiteral("Provider=VFPOLEDB;Data Source=") + folder;
}

QString FirebirdDatabase(const QString& folder) {
    const QString path = QDir(folder).filePath(QStringLiteral("dates.gdb"));
    // The lock folder must be in the environment before isql runs, so that the test's connection
    // and isql share it.
    test::UseOwnFirebirdLocks();
    zz::test::RunIsql(QStringLiteral("CREATE DATABASE '%1' USER 'SYSDBA';\n"
                                     "CREATE TABLE D (ID INTEGER, BORN DATE, SEEN TIMESTAMP);\n%2COMMIT;\n")
                          .arg(path, Inserts("D")));
    return QStringLiteral("Provider=IBOLE.Provider.v4;Data Source=") + path;
}

QString PgDatabase(const QString& folder) {
    // No shared server gives an empty string, which the test loop takes as a skip.
    if (!test::MakePgDatabase())
        return QString();
    zz::test::PgServer::Shared()->Psql(
        QStringLiteral("people"),
        QStringLiteral("CREATE TABLE d (id INTEGER, born DATE, seen TIMESTAMP);\n") + Inserts("d"));
    // true selects the registered PostgreSQL driver rather than a data source written into folder.
    return test::PgConnectionString(folder, true);
}

struct Source {
    const char* label;
    std::function<QString(const QString&)> make;
};

TEST(Dates, EverySourceGivesTheSameTextForDatesAndDateTimes) {
    const Source sources[] = {
        {"SQLite file", SqliteFile},
        {"FoxPro folder", DbfFolder},
        {"Firebird", FirebirdDatabase},
        {"PostgreSQL", PgDatabase},
    };
    for (const Source& source : sources) {
        // Each source gets its own temporary folder, which is removed when the iteration ends.
        QTemporaryDir folder;
        const QString connectionString = source.make(folder.path());
        if (connectionString.isEmpty())
            continue;
        TADOConnection connection;
        connection.SetConnectionString(connectionString);
        TADOQuery query;
        query.SetConnection(&connection);
        query.SQL().Add(QStringLiteral("select * from d order by id"));
        query.Open();
        QStringList texts;
        // texts alternates born and seen for each row in id order, giving six entries to set
        // against the six of expected.
        for (query.First(); !query.Eof(); query.Next())
            texts << query.FieldByName(QStringLiteral("born")).AsString()
                  << query.FieldByName(QStringLiteral("seen")).AsString();
        QStringList expected;
        for (const DateRow& row : kRows)
            expected << QString::fromLatin1(row.dayText) << QString::fromLatin1(row.momentText);
        // Both lists are joined with '|' so that one comparison shows every mismatching value at
        // once, and the label names the source that failed.
        EXPECT_EQ(texts.join(u'|').toStdString(), expected.join(u'|').toStdString()) << source.label;
        // The Locate search value is the momentText of row 1, so it finds a row only if the source
        // takes back the same text it renders.
        EXPECT_TRUE(query.Locate(QStringLiteral("seen"), QStringLiteral("1850/6/1 8:05:09"))) << source.label;
    }
}

} // namespace
} // namespace zz::ado
