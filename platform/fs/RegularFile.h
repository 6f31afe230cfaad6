#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Opening the files the suite reads (tables, memo files, data link files, photos, copies) only
// when they are what they claim: a regular file (a symbolic link to one is fine) within a size
// limit. A FIFO, a device, a folder, or a link to one is refused at once, before a read could
// block on it or fill memory.
namespace zz::fs {

// Opens file on path with mode (ReadOnly or ReadWrite). ReadWrite edits an existing table or
// memo file in place, record by record, as the formats' own programs do with a table they
// share: it never creates, truncates or replaces a file (new and packed tables go through the
// suite's write helper), and an append that fails is undone (FileUndo.h). Raises zz::Exception naming what
// (the user's words for the file) when path is not a regular file of at most maxBytes bytes or cannot be
// opened.
void OpenRegularFile(QFile& file, const QString& path, QIODevice::OpenMode mode, qint64 maxBytes,
                     const QString& what);

// The whole content of a regular file of at most maxBytes bytes; raises as OpenRegularFile.
// mode ReadWrite also requires that the file can be written.
QByteArray ReadRegularFile(const QString& path, qint64 maxBytes, const QString& what,
                           QIODevice::OpenMode mode = QIODevice::ReadOnly);

} // namespace zz::fs
