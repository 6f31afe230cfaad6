#pragma once

#include <QString>

struct sqlite3;

namespace zz::ado {

// Copies every user table of a genuine Access file (Jet 3 or 4) into db, in the file's own
// order, with typed columns: OLE Object and binary columns as blobs, numbers as numbers,
// dates as "YYYY-MM-DD HH:MM:SS" text. Raises zz::Exception when the file cannot be read.
void LoadAccessFile(const QString& path, sqlite3* db);

} // namespace zz::ado
