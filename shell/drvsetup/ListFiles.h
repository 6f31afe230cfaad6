#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The installer's two list files, "config.ini" and "tools/driverlist.ini", and the rules by
// which their lines name programs.
namespace drvsetup {

inline const QString kDriverPlaceholder = QStringLiteral("数据库驱动程序");
inline const QString kSybaseItem = QStringLiteral("SYBASE数据库驱动");
inline const QString kSetupEnd = QStringLiteral("[安装结束]");
inline const QString kNoteMarker = QStringLiteral("[备注]");
// "config.ini" names its setup programs from this line on.
inline constexpr int kFirstSetupLine = 7;
inline constexpr int kMaxSetupPrograms = 11;

// The lines of a text file as a memo holds them: CR LF, LF or CR end a line, and a closing
// line end adds no empty line.
QStringList TextLines(QString text);

// The whole file's lines; the lists are the suite's own text files (TextFile.h), GB18030.
// Raises zz::Exception when it cannot be read.
QStringList ReadTextLines(const QString& path);

// The driver folder of a driver line ("ORACLE/setup" or "ORACLE\setup"): mode 1 gives the text
// before the first separator, any other mode the text up to and including it; a line without
// one gives "error".
QString DriverDirOf(const QString& line, int mode);

// The item that names a driver line in the list.
QString DriverItem(const QString& line);

// The lines of "config.ini" that name setup programs: from line 7 on, up to the end marker,
// at most 11 of them; blank lines start nothing.
QStringList SetupProgramLines(const QStringList& config);

// The absolute path of a program that a list line names relative to root (ending in "/"),
// "/" and "\" both separating. "" for a blank line, an absolute path or one that leads outside
// root.
QString ProgramPath(const QString& root, const QString& relative);

} // namespace drvsetup
