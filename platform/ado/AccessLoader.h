#pragma once

#include <QByteArrayView>
#include <QString>

struct sqlite3;

namespace zz::ado {

// Loads the tables of a genuine Access file (Jet 3 or 4) into db, an empty in-memory
// database: the reader program copies them (see AccessCopy.h) in a process of its own and
// hands back the database's image. Raises zz::Exception naming path when the file is
// refused, cannot be read, or crashes or hangs the reader.
void LoadAccessFile(const QString& path, sqlite3* db);

// Makes image, a database image the reader handed back, the content of db. Raises
// zz::Exception with the reason (no file name) unless it is a readable SQLite database.
void LoadAccessImage(QByteArrayView image, sqlite3* db);

// The reason given when the tables of an Access file do not fit into memory.
QString NoMemoryForTablesMessage();

} // namespace zz::ado
