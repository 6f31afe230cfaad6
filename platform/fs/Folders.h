#pragma once

#include <QString>

// The folders the suite's code names. Each ends in "/".
namespace zz::fs {

// The folder of the running program file.
QString ProgramDir();
// The current folder when the program started (captured by the program runner).
QString StartDir();
// Where the design kept files in the root of drive C: a per-user private folder (mode 0700)
// under the user's data folder.
QString DriveCDir();
// Stands for the Windows system folder: another per-user private folder.
QString SystemDir();
// The user's home folder: the default where a design default was "C:\".
QString HomeDir();
// Where this user's local sockets live: XDG_RUNTIME_DIR when it is the user's own folder that
// no one else may enter (mode 0700), else another per-user private folder of ours. Never a
// shared folder, where another user could take a name first.
QString RuntimeDir();

// For the runner and for tests: fix a folder instead of deriving it.
void SetStartDir(const QString& folder);
void SetProgramDir(const QString& folder);
void SetDriveCDir(const QString& folder);
void SetSystemDir(const QString& folder);

// Whether a and b name one folder: the same folder once links and "." or ".." are resolved,
// or, for folders that do not exist, the same cleaned path.
bool IsSameFolder(const QString& a, const QString& b);

// folder with exactly one closing "/" ("" stays "").
QString WithSlash(const QString& folder);

} // namespace zz::fs
