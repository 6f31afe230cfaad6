#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

struct sqlite3;

// SQL over a folder of DBF tables: an SQLite virtual-table module whose tables read and write
// the .dbf files directly, so the files stay the source of truth and SQLite only runs the
// statements.
//
// Column kinds, as the table's fields define them:
//   C            TEXT without the blanks that pad it
//   N, F         REAL when the field has decimals, else INTEGER; blank -> NULL
//   I            INTEGER
//   B            REAL in a Visual FoxPro table (8-byte double); BLOB in a dBase table (memo)
//   Y            REAL (currency, 4 decimals)
//   L            INTEGER 1 or 0; "?" or blank -> NULL. Writing takes a number (non-zero is
//                true) or a text starting with T, t, Y, y (true) or F, f, N, n (false).
//   D            declared DATE, a TEXT "YYYY-MM-DD"; blank -> NULL
//   T            declared DATETIME, a TEXT "YYYY-MM-DD HH:MM:SS"; blank -> NULL
//   M            TEXT (the memo's text); empty memo -> ""
//   G, W         BLOB; empty -> NULL
// Changes are written to the files as each row is changed; a rollback does not undo them.
// Rows carry the physical record number as rowid (it cannot be set or changed). DELETE sets
// a row's delete flag; rows so flagged are invisible to every statement; Pack (DbfTable.h)
// removes them for good. Character data is GB18030 (code page 936 and its superset).
namespace zz::dbf {

// Registers the module "dbf" on db (once per connection).
void RegisterModule(sqlite3* db);

// The tables of a folder.
struct FolderTables {
    QStringList names; // every table, in listing order
    // The tables that could not be attached (a damaged file, a name the SQL engine keeps for
    // itself, a file name that is not UTF-8, listed as GB18030 reads it), by name, with the
    // message that says why, naming the table.
    QMap<QString, QString> unusable;
};

// Creates one virtual table per .dbf file of folder (table name = file base name as stored,
// e.g. "namegrab"), in schema "main", and returns the folder's tables. A table that cannot be
// attached makes only that table unusable. Registers the module when needed. Raises
// zz::Exception when the folder cannot be read.
FolderTables AttachFolder(sqlite3* db, const QString& folder);

// The message for a folder of tables that is not there.
QString MissingFolderMessage(const QString& folder);

} // namespace zz::dbf
