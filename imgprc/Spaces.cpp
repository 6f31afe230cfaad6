/*
 * Strips blanks from text and renames each top-level entry of a folder whose name holds one. The
 * listing is sorted first, so names that strip to the same target are handled in a fixed order.
 */
#include "imgprc/Spaces.h"

#include "platform/fs/Files.h"

#include <QDir>

namespace imgprc {

QString RemoveSpaces(const QString& text) {
    QString result = text;
    result.remove(u' ');
    return result;
}

bool HasSpace(const QString& text) {
    return text.contains(u' ');
}

void StripSpacesInSourceFolder(const QString& folder) {
    const QDir dir(folder);
    QStringList entries = zz::fs::ListEntries(folder);
    entries.sort();
    for (const QString& name : entries) {
        const QString stripped = RemoveSpaces(name);
        // A name made only of blanks strips to empty and is skipped.
        if (HasSpace(name) && !stripped.isEmpty())
            zz::fs::RenameNoReplace(dir.filePath(name), dir.filePath(stripped));
    }
}

} // namespace imgprc
