#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

struct sqlite3;

// The reader program's side of a genuine Access file (Jet 3 or 4), read through libmdb.
namespace zz::ado {

// Copies every user table of the Access file at path into db, in the file's own order, with
// typed columns: OLE Object and binary columns as blobs, numbers as numbers, dates as
// "yyyy-MM-dd HH:mm:ss" text in DATETIME columns. Raises zz::Exception with the reason (no
// file name) when the file cannot be read.
void CopyAccessFile(const QString& path, sqlite3* db);

// The Access file at path copied into a new SQLite database, as the database's image
// (sqlite3_serialize).
QByteArray AccessImage(const QString& path);

// The moment an Access date value stands for: days since 1899-12-30, the fraction the time
// of day. Before that day the whole days count back and the fraction still counts forward
// (-1.25 is 1899-12-29 06:00). Invalid (null) outside the years 100 to 9999.
QDateTime AccessDateTime(double value);

} // namespace zz::ado
