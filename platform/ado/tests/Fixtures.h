#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// The data sources of the provider behaviour table: each makes (or copies) one source in a
// folder and says what a reader must find in it.
namespace zz::ado::test {

struct ExpectedRow {
    qint64 id;
    QString name;
    QByteArray photo; // empty: NULL (or no photo column)
    bool nullIsNull;  // the row's nullable field is NULL
};

struct Source {
    const char* label;
    // Makes the source inside folder; returns the connection string, or "" when the source
    // cannot be had here (its server is not installed).
    std::function<QString(const QString& folder)> make;
    QStringList tables;
    QString table;
    QStringList fields; // upper-cased
    QString idField;
    QString nameField;
    QString photoField; // "" when the table has none
    QString nullField;  // "" when the table has none
    std::vector<ExpectedRow> rows;
    bool writable;
    bool idIsInteger = true;
    bool takesNewTables = false; // CREATE TABLE runs on it
    bool rollsBack = true;       // a transaction rolled back takes back what it wrote
    bool cellsOnly = false;      // only the values of existing records can be written (a workbook)
};

// A photo-like value with every byte value in it, zero bytes included.
QByteArray SamplePhoto(int seed, int size = 600);

// The people table: ID, NAME, PHOTO, AGE with three rows (AGE NULL in the second), and a
// second table ZETA created before it.
std::vector<ExpectedRow> PeopleRows();
QStringList PeopleFields();

// Makers for each provider.
QString MakeSqliteFile(const QString& path);
QString MakeFirebirdDatabase(const QString& path);
// Gives embedded Firebird (and isql-fb) a lock folder of this process's own.
void UseOwnFirebirdLocks();
QString MakeDbfFolder(const QString& folder);
QString MakeWorkbook(const QString& path);
// The people table in the database "people" of the test's PostgreSQL server (made afresh),
// with BYTEA photos; returns false when there is no server.
bool MakePgDatabase();
// The connection string of the database "people" of the test's PostgreSQL server through the
// registered driver (throughDriver) or through a data source of its own written into folder.
QString PgConnectionString(const QString& folder, bool throughDriver);

std::vector<Source> AllSources();

// Points ODBCINI at a new file in folder holding text (ODBC data source sections).
void UseOdbcIni(const QString& folder, const QString& text);

} // namespace zz::ado::test
