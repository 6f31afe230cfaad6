#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Opening the files the data layer reads (tables, memo files, data link files) only when they
// are what they claim: a regular file (a symbolic link to one is fine) within a size limit. A
// FIFO, a device, a folder, or a link to one is refused at once, before a read could block on
// it or fill memory.
namespace zz::dbf {

// The largest table or memo file the formats' own programs write.
constexpr qint64 kLargestTableFile = qint64(2) * 1024 * 1024 * 1024;

// Opens file on path with mode (ReadOnly or ReadWrite). ReadWrite edits an existing table or
// memo file in place, record by record, as the formats' own programs do with a table they
// share: it never creates, truncates or replaces a file (new and packed tables go through the
// suite's write helper), and an append that fails is undone (FileUndo.h). Raises zz::Exception naming what (the
// user's words for the file) when path is not a regular file of at most maxBytes bytes or
// cannot be opened.
void OpenRegularFile(QFile& file, const QString& path, QIODevice::OpenMode mode, qint64 maxBytes,
                     const QString& what);

// The whole content of a regular file of at most maxBytes bytes; raises as OpenRegularFile.
QByteArray ReadRegularFile(const QString& path, qint64 maxBytes, const QString& what);

// How messages name a table and a memo file: by the file's name, which the user sees in the
// table's folder. The folder is left out: a new table is built in a private working folder.
QString TableLabel(const QString& path);
QString MemoLabel(const QString& path);

} // namespace zz::dbf
