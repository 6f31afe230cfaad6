#pragma once

#include <QString>
#include <QtGlobal>

// What the data layer knows of the table and memo files it opens.
namespace zz::dbf {

// The largest table or memo file the formats' own programs write.
constexpr qint64 kLargestTableFile = qint64(2) * 1024 * 1024 * 1024;

// How messages name a table and a memo file: by the file's name, which the user sees in the
// table's folder. The folder is left out: a new table is built in a private working folder.
QString TableLabel(const QString& path);
QString MemoLabel(const QString& path);

} // namespace zz::dbf
