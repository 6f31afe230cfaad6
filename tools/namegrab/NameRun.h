#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace zz::ado {
class TADOTable;
}

// The run behind "生成": the file names of one folder appended to the working table.
namespace namegrab {

// The part of a file name before its last "."; empty when the name holds no ".".
QString NameWithoutExt(const QString& name);

// Whether a file name passes the type chosen in the parameter window: "all", or its extension
// equal to type, both upper-cased. type comes with its surrounding blanks removed.
bool MatchesType(const QString& name, const QString& type);

// The plain files of folder that a user sees and that pass type (as it stands in the parameter
// window: blanks at its ends do not count): regular files, no folders, no hidden files (names
// starting with "."), sorted by name so that a run numbers them in a stable order. Nothing when
// the folder cannot be listed. A name that is not valid UTF-8 has no text that leads back to its
// file: it is left out, and appended to unusable (read as GB18030) when given.
std::optional<QStringList> ListFolder(const QString& folder, const QString& type,
                                      QStringList* unusable = nullptr);

// Appends one row per file of ListFolder(folder, type, unusable) to table: no numbered on from
// lastNo, name1 the name without its extension, name2 the whole name. Returns the number of rows
// appended, or nothing when the folder cannot be listed. A database error is raised after the
// rows appended until then are kept.
std::optional<int> AppendFileNames(zz::ado::TADOTable& table, const QString& folder, const QString& type,
                                   int lastNo, QStringList* unusable = nullptr);

} // namespace namegrab
