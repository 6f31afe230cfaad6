#pragma once

#include "tools/picrename/NameRule.h"

#include <QString>
#include <QStringList>

namespace zz::ado {
class TCustomADODataSet;
}

namespace picrename {

struct RenameRequest {
    NameRule oldName;     // the group "原始名称"
    NameRule newName;     // the group "替换名称"
    QString sourceFolder; // as typed or chosen; used trimmed, with a closing "/"
    QString saveFolder;   // likewise
    QString pictureType;  // "全部", or an extension as typed ("JPG", "jpeg")
    bool subfolders = true;
};

// The eight extensions "全部" tries, in this order.
extern const QStringList kAllTypes;

// Why the run cannot start, in the words the window shows, or "" when it can. Touches nothing.
QString RefusalOf(const zz::ado::TCustomADODataSet& query, const RenameRequest& request);

struct RenameResult {
    int copied = 0;
    // Records whose names cannot be one file name ("/" or NUL inside, "." or "..", or empty),
    // as "old → new": nothing is read or written for them. The first few, and how many.
    QStringList unusable;
    int unusableCount = 0;
    // Copies that could not be written, as "source → target": nothing is left at the target;
    // a record whose handling raised (memory exhausted, say) as "old → new（why）".
    QStringList failed;
    int failedCount = 0;
    // Pictures of the chosen types, and folders, that the run could not look into because
    // their names are not valid UTF-8, read as GB18030 (a folder's with a closing "/").
    QStringList undecodable;
};

// Copies the picture of every record of query under its new name into the save folder: the
// blanks first leave the names of the source folder's entries, then each record's old name
// (with the type's extension, each of kAllTypes for "全部") is looked up in the source folder,
// or its whole tree, ignoring case, and copied to the new name. A target that exists under any
// case is never replaced; records without a picture are passed over. A record whose handling
// raises a standard exception costs only itself (RenameResult::failed); the run goes on.
// Raises zz::Exception, before anything is renamed, when a named column is not in the query.
RenameResult RenamePictures(zz::ado::TCustomADODataSet& query, const RenameRequest& request);

} // namespace picrename
