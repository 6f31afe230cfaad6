#pragma once

#include <QString>

// The blank rules of photo names, for every tool that matches them: photo names built from database
// values drop their blanks, and so do the names in a photo folder, so that both meet.
namespace imgprc {

// text with every blank (U+0020) removed; tabs and other characters are kept in order.
QString RemoveSpaces(const QString& text);

// Whether text holds a blank (U+0020); tabs and other white space do not count.
bool HasSpace(const QString& text);

// Renames every entry of folder (files and folders of the top level, hidden ones included)
// whose name holds a blank to that name without blanks. A rename never replaces an existing
// entry: when the target exists, or the name is only blanks, the entry keeps its name. An entry
// whose name is not valid UTF-8 is left as it is: no text leads back to it.
void StripSpacesInSourceFolder(const QString& folder);

} // namespace imgprc
