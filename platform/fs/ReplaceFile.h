#pragma once

#include <cstddef>
#include <functional>
#include <string>

// The one way the suite writes a file. Free of Qt: the image library, the picture libraries and
// the barcode libraries write through it as well as the programs.
//
// The new content goes into a temporary file of the target's own folder: an unnamed one
// (O_TMPFILE) where the file system has them, else one created exclusively (O_EXCL | O_NOFOLLOW,
// a random hidden name). Once complete it is linked into place when nothing is at the target, or
// renamed over the target. So a failure never leaves a half-written target, the old file stays
// until the new one is complete, and a symbolic link planted at the target is replaced by the
// file, never followed: nothing outside the folder is truncated or changed through a link.
namespace zz::fs {

// The mode a new file of this process gets: 0666 less the umask. The umask is read once per
// process (from /proc, since umask() itself would race with other threads).
unsigned UsualFileMode();

// What mode the written file gets.
constexpr int kKeepMode = -1; // an existing regular target's mode, else UsualFileMode()

// Writes path with what write puts into the open temporary file's descriptor (write returns
// false on failure). mode: kKeepMode, or an explicit mode such as 0600 for files that can hold
// a password. Returns false, leaving path as it was and no temporary behind, when anything fails.
bool ReplaceFile(const std::string& path, const std::function<bool(int fd)>& write, int mode = kKeepMode);

// ReplaceFile with a buffer as the content.
bool ReplaceFileWith(const std::string& path, const void* bytes, std::size_t count, int mode = kKeepMode);

// Like ReplaceFile, but never replaces an entry that exists at path (any kind, a dangling link
// included): the complete temporary is moved into place with renameat2(RENAME_NOREPLACE).
// Returns false when path exists or anything fails; nothing is left behind then.
bool CreateNewFile(const std::string& path, const std::function<bool(int fd)>& write, int mode = kKeepMode);

// Whether a new file can be created in folder now: a temporary is made there and removed again.
// (A permission check alone would be wrong for the administrator and for read-only mounts.)
bool CanCreateFileIn(const std::string& folder);

// Writes count bytes to fd, retrying short writes; false on an error.
bool WriteAll(int fd, const void* bytes, std::size_t count);

} // namespace zz::fs
