#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace imgbridge {
class Binding;
}
namespace zz::ado {
class TCustomADODataSet;
}

namespace picfetch {

struct FetchRequest {
    QString nameField;  // the column that names each file
    QString photoField; // the binary column that holds each photo
    QString folder;     // the save folder; a closing "/" is added when missing
};

// A record whose photo could not be read, converted or written.
struct FetchFailure {
    QString name;   // trimmed, as read
    QString reason; // in words for the user, never a working file's path
};

// What a run did, with the trimmed names of the records it left out, in record order.
struct FetchResult {
    int written = 0;
    // The name cannot be one file name in the save folder (empty once trimmed, "/" or NUL
    // inside, "." or ".."): nothing is written for them.
    QStringList unnamed;
    // The name is that of an earlier record of the same kind of photo: the file this run
    // wrote for the earlier record is kept, never replaced.
    QStringList repeated;
    QList<FetchFailure> failed;

    int NotDone() const { return int(unnamed.size() + repeated.size() + failed.size()); }
};

// Writes the photo of every record of query into the save folder, named after the trimmed
// name column: a photo stored as BMP ("BM" first) as name.bmp, any other photo as name.jpg,
// both re-encoded through the conversion library and the JPEG class. Values shorter than two
// bytes write nothing. A file that this run wrote is never replaced; files of earlier runs
// are. Working files live in a private folder of the run, a fresh pair per record. status is
// told before each record. A record whose photo cannot be read, converted or written (any
// standard exception, running out of memory included) is left out and the run goes on.
// Raises zz::Exception, before anything is written, when a column is not in the query or the
// working folder cannot be made.
FetchResult FetchPhotoFiles(zz::ado::TCustomADODataSet& query, const FetchRequest& request,
                            const imgbridge::Binding& bridge, const std::function<void()>& status = {});

// The status line after a run: "相片取出完成！" and how many photos came out when no record
// was left out (none, when no record held a photo), else how many came out and how many
// records did not; a run that left records out and wrote nothing never says it is complete.
QString FetchStatus(const FetchResult& result);

// The box after a run that left records out: which, and why, at most ten names a reason; ""
// when none was left out.
QString FetchReport(const FetchResult& result);

} // namespace picfetch
