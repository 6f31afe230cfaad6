#pragma once

#include <QString>
#include <QVariantList>
#include <functional>

// The SQLite tables the database tools' benches start from, written with SQLite's own C API.
namespace bench {

// Creates the SQLite file at path with the table create (its SQL) and adds count rows through
// insert (SQL with "?" for each value), all in one transaction: row(i) gives row i's values, a
// QByteArray bound as a blob, anything else as text. Exits the bench when SQLite fails.
void MakeTable(const QString& path, const char* create, const char* insert, int count,
               const std::function<QVariantList(int)>& row);

} // namespace bench
