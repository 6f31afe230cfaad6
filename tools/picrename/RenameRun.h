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

// What a run copied and which records it left out, each record as "old → new" (the names
// without the type), in record order.
struct RenameResult {
    int copied = 0; // files
    // The names cannot be one file name ("/" or NUL inside, "." or "..", or empty): nothing is
    // read or written for them.
    QStringList unusable;
    // No picture of the old name in the source folder (or, with subfolders, below it).
    QStringList missing;
    // The new name is that of a file an earlier record of this run copied, which stays.
    QStringList repeated;
    // The new name is taken in the save folder by an entry from before the run, which stays.
    QStringList existing;
    // Records that copied nothing because their copies could not be written (named in failed).
    int failedRecords = 0;
    // Copies that could not be written, as "source → target": nothing is left at the target;
    // a record whose handling raised (memory exhausted, say) as "old → new（why）".
    QStringList failed;
    // Pictures of the chosen types, and folders, that the run could not look into because
    // their names are not valid UTF-8, read as GB18030 (a folder's with a closing "/").
    QStringList undecodable;

    int NotCopied() const {
        return int(unusable.size() + missing.size() + repeated.size() + existing.size()) + failedRecords;
    }
};

// Copies the picture of every record of query under its new name into the save folder: the
// blanks first leave the names of the source folder's entries, then each record's old name
// (with the type's extension, each of kAllTypes for "全部") is looked up in the source folder,
// or its whole tree, ignoring case, and copied to the new name. A target that exists under any
// case is never replaced. A record that copies nothing is told by why: no picture, a target
// there already, or a copy that failed. A record whose handling raises a standard exception
// costs only itself (RenameResult::failed); the run goes on.
// Raises zz::Exception, before anything is renamed, when a named column is not in the query.
RenameResult RenamePictures(zz::ado::TCustomADODataSet& query, const RenameRequest& request);

// The status line at the end of a run: "处理结束!" with how many files were copied and, when
// records were left out, how many.
QString RenameStatus(const RenameResult& result);

// The box at the end of a run that left something out: how many files were copied and how
// many records were not, then each reason with the records (or files) it concerns, at most ten
// named; "" when nothing was left out.
QString RenameReport(const RenameResult& result);

} // namespace picrename
