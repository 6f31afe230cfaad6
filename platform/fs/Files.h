#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <memory>

class QTemporaryDir;

// File operations with the semantics the suite relies on from Windows.
namespace zz::fs {

// Whether name can stand for one entry inside a folder, as a value from outside (a database
// field, a typed name) must before it becomes part of a path: not empty, neither "." nor "..",
// no "/" or NUL inside.
bool IsOneFileName(const QString& name);

// The name in folder that equals name ignoring case (the first in listing order), or "".
// Entries whose names are not valid UTF-8 never match (see ListFiles).
QString FindNoCase(const QString& folder, const QString& name);

// The files (not folders) of folder, sorted by their upper-cased names as NTFS lists them.
// With suffix non-empty, only names whose extension equals it ignoring case ("jpg").
// A name that is not valid UTF-8 (GB18030 names from Windows archives) has no text that leads
// back to it: it is never listed, so a tool never works on another file in its place. Such
// names, when unusable is given, are appended to it as the user may recognise them (read as
// GB18030), so a run can name what it left out.
QStringList ListFiles(const QString& folder, const QString& suffix = QString(),
                      QStringList* unusable = nullptr);

// The files of folder that taken accepts, listed as ListFiles lists them; of the names that are
// not valid UTF-8, those that taken accepts (read as GB18030) are appended to unusable, so a run
// names only what it would have worked on.
QStringList ListFilesWhere(const QString& folder, const std::function<bool(const QString&)>& taken,
                           QStringList* unusable = nullptr);

// Why a run left out a name that ListFiles could not list, as every tool tells it.
extern const QString kUndecodableName;

// The folders of folder (links to folders left out, so a loop of links ends), in the order of
// ListFiles; names that are not valid UTF-8 are left out and reported as ListFiles does.
QStringList ListFolders(const QString& folder, QStringList* unusable = nullptr);

// Every entry of folder, of any kind, hidden ones included, as they come; names that are not
// valid UTF-8 are left out and reported as ListFiles does.
QStringList ListEntries(const QString& folder, QStringList* unusable = nullptr);

// Renames from to to, never replacing an existing to. Returns false when to exists or on error.
bool RenameNoReplace(const QString& from, const QString& to);

// The whole-file reads and copies below take only a regular file (a symbolic link to one is
// fine) of at most maxBytes bytes (RegularFile.h): a FIFO, a device or a folder is refused at
// once, before a read could block on it or fill memory, and so is a larger file.

// The largest file read whole into memory unless the caller says less: a 24-bit photo at the
// suite's pixel limit stored uncompressed fits.
constexpr qint64 kLargestWholeRead = qint64(256) * 1024 * 1024;
// The largest file copied unless the caller says less: the largest table or database file the
// suite's formats hold. Copies go through in pieces, never whole in memory.
constexpr qint64 kLargestCopy = qint64(2) * 1024 * 1024 * 1024;

// Reads the whole source and writes the whole target, creating or replacing it through the
// suite's write helper (ReplaceFile.h), so a failure never destroys the old target.
bool CopyWholeFile(const QString& from, const QString& to, qint64 maxBytes = kLargestCopy);

// Copies a whole file to a target that must not exist yet; an existing entry at to (of any
// kind) is never replaced, and a failed copy leaves nothing at to.
bool CopyToNewFile(const QString& from, const QString& to, qint64 maxBytes = kLargestCopy);

// Replaces path with bytes through the suite's write helper (ReplaceFile.h): never half
// written, a symbolic link at path replaced rather than followed.
// permissions: the mode the file gets (e.g. 0600 for files that can hold a password); 0 keeps
// an existing file's mode, or gives a new one the usual mode.
bool WriteFileAtomic(const QString& path, const QByteArray& bytes, int permissions = 0);

// Whether folder exists and a new file can be created in it now.
bool CanCreateFileIn(const QString& folder);

// Whether this process may write the existing file path: its permission bits as they apply to
// the process's user, and no read-only file system. A file the user picked is changed in place
// only then (and when its folder takes the new file, see CanCreateFileIn), else opened
// read-only.
bool MayWriteFile(const QString& path);

// Reads a whole file; false when it cannot be opened or read, or is refused (see above).
bool ReadWholeFile(const QString& path, QByteArray& bytes, qint64 maxBytes = kLargestWholeRead);

// A private temporary folder for one operation, removed with the object.
std::unique_ptr<QTemporaryDir> MakeWorkDir();

} // namespace zz::fs
