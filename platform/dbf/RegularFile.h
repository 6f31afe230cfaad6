#pragma once

#include "platform/fs/RegularFile.h"

#include <QString>

// The limit and the names by which the data layer opens its tables and memo files through
// zz::fs::OpenRegularFile. ReadWrite edits an existing table or memo file in place, record by
// record, as the formats' own programs do with a table they share; an append that fails is
// undone (FileUndo.h), and new and packed tables go through the suite's write helper.
namespace zz::dbf {

// The largest table or memo file the formats' own programs write.
constexpr qint64 kLargestTableFile = qint64(2) * 1024 * 1024 * 1024;

// How messages name a table and a memo file: by the file's name, which the user sees in the
// table's folder. The folder is left out: a new table is built in a private working folder.
QString TableLabel(const QString& path);
QString MemoLabel(const QString& path);

} // namespace zz::dbf
