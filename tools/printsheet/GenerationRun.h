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

// What a run did and what it left out. A person left out costs only that person.
struct RunResult {
    int planned = 0;        // records of the query, or files of the folder
    int taken = 0;          // people whose photo was placed
    int notFound = 0;       // database mode: people without a photo
    QStringList unreadable; // photos that are there but cannot be read or converted
    QStringList failed;     // why the people whose sheet could not be made were left out, by photo
    QStringList passedOver; // numbered sheet names not used, as a source photo has them
    QStringList unsaved;    // sheets that could not be written
};

// Database mode: one person per record of query, whose photo photos finds by the naming rule
// and whose caption comes from captionFields; persons is the number of records with a photo
// (what CountPresentPhotos gave). Each person without a photo is told to notFound; a photo that
// is there but cannot be read counts apart (RunResult::unreadable). No sheet replaces a photo
// of photos. Works on private
// copies of the photos, removed whichever way the run ends; the sheets laid out are saved
// whichever way it ends.
RunResult ComposeFromDatabase(zz::ado::TCustomADODataSet& query, const NamingRule& rule,
                              const QStringList& captionFields, const PhotoFolder& photos, int persons,
                              const RunParts& parts, const std::function<void(const QString&)>& notFound);

// File mode: every file of files (names in folder, in this order) is one person, captioned
// with its name up to the last ".". No sheet replaces one of files.
RunResult ComposeFromFiles(const QString& folder, const QStringList& files, const RunParts& parts);

// Whether a run had people and placed none of them: such a run is never called complete.
bool PlacedNobody(const RunResult& result);

// The summary of a database-mode run for the summary window: planned, placed and not found,
// and the photos that could not be read and the people who could not be placed, apart.
QString SummaryText(const RunResult& result);

// The status line at the end of a run: complete, or that nobody was placed.
QString EndStatus(const RunResult& result);

// What the user is told at the end of a run that left something out: how many people were
// placed and how many not, and the names (at most ten a kind) of the photos that could not be
// read, the people whose sheet could not be made, the files whose names could not be used
// (unusable), and the sheet names passed over or not written. "" when nothing was left out
// but people without a photo, whom the summary counts.
QString EndMessage(const RunResult& result, const QStringList& unusable);

} // namespace printsheet
