#pragma once

#include "tools/printsheet/Composer.h"
#include "tools/printsheet/PhotoNames.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace imgbridge {
class Binding;
}
namespace zz::ado {
class TCustomADODataSet;
}

// The two ways "生成" finds its people and lays their photos out on sheets.
namespace printsheet {

// What both ways share.
struct RunParts {
    const setting& Setting; // the layout; its folders are not read here
    QString destFolder;     // ends in "/"
    Composition& library;
    const imgbridge::Binding& bridge; // its Mix2 makes the working copy of each photo
    std::function<void(qint64 done, qint64 total)> progress = {};
};

struct DatabaseResult {
    int planned = 0;  // records of the query
    int taken = 0;    // people whose photo was found and placed
    int notFound = 0; // people without a photo, each told to notFound
};

// Database mode: one person per record of query, whose photo photos finds by the naming rule
// and whose caption comes from captionFields; persons is the number of records with a photo
// (what CountPresentPhotos gave). Each missing photo's name goes to notFound. Works on
// private copies of the photos, removed whichever way the run ends. Raises zz::Exception
// naming the photo or sheet that failed.
DatabaseResult ComposeFromDatabase(zz::ado::TCustomADODataSet& query, const NamingRule& rule,
                                   const QStringList& captionFields, const PhotoFolder& photos, int persons,
                                   const RunParts& parts,
                                   const std::function<void(const QString&)>& notFound);

// File mode: every file of files (names in folder, in this order) is one person, captioned
// with its name up to the last ".".
void ComposeFromFiles(const QString& folder, const QStringList& files, const RunParts& parts);

// The summary of a database-mode run for the summary window.
QString SummaryText(const DatabaseResult& result);

} // namespace printsheet
