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

struct FetchResult {
    int written = 0;
    // Records whose name cannot be one file name in the save folder (empty once trimmed, "/"
    // or NUL inside, "." or ".."): nothing is written for them.
    int skipped = 0;
    QStringList skippedNames; // the first few, for the message
};

// Writes the photo of every record of query into the save folder, named after the trimmed
// name column: a photo stored as BMP ("BM" first) as name.bmp, any other photo as name.jpg,
// both re-encoded through the conversion library and the JPEG class. Values shorter than two
// bytes write nothing. Working files live in a private folder of the run, a fresh pair per
// record. status is told before each record. Raises zz::Exception naming the record and what
// is wrong with its photo when it cannot be converted or written; files of earlier records stay.
FetchResult FetchPhotoFiles(zz::ado::TCustomADODataSet& query, const FetchRequest& request,
                            const imgbridge::Binding& bridge, const std::function<void()>& status = {});

} // namespace picfetch
