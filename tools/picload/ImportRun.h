#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace imgbridge {
class Binding;
}
namespace zz::ado {
class TCustomADODataSet;
}

namespace picload {

// The part of name before its first ".".
QString FileNameStem(const QString& name);

// Whether the part of name after its first ".", lower-cased, equals kind exactly (kind as
// given, not lower-cased); false when name has no ".". So "A001.JPG" is a "jpg" photo and
// "a.b.jpg" is none.
bool HasPhotoExtension(const QString& name, const QString& kind);

enum class StoreMode {
    Picture, // the target column is a binary column: it receives a 24-bit BMP file's bytes
    Path,    // any other column receives the folder followed by the file name as listed
};

struct ImportRequest {
    QString keyField;    // the column whose text names each record's photo
    QString targetField; // the column that receives the photo
    QString folder;      // the photo folder, ending in "/"
    QString kind;        // the photo type: the extension to take ("jpg", "bmp")
    StoreMode mode = StoreMode::Picture;
};

// A photo that could not be read, converted or stored.
struct ImportFailure {
    QString name;   // the file name as listed
    QString reason; // in words for the user, never a working file's path
};

struct ImportResult {
    int stored = 0; // records that received a photo
    // Photos of the type that no record's key names (an empty name names none).
    QStringList unmatched;
    // Photos for a record that this run stored a photo into already (A001.jpg after a001.jpg):
    // the first one stays.
    QStringList repeated;
    QList<ImportFailure> failed;

    int NotDone() const { return int(unmatched.size() + repeated.size() + failed.size()); }
};

// Stores every photo of the folder whose extension is the kind into the first record of
// query whose key equals the photo's name before its first dot, letters compared without
// regard to case. Every photo of the kind is converted through the conversion library (as a
// picture it is stored decoded from the library's JPEG), in either mode. Only regular files
// count, and names that are not UTF-8 are told as left out (see zz::fs::ListFiles); working
// files live in a private folder of the run, fresh for every photo. A photo that cannot be
// read, converted or stored (any standard exception, running out of memory included) is left
// out and the run goes on.
//
// progress is told the bar's position at the start, before every photo of the kind and after
// every stored one: the share of the query's records that received a photo, in whole percent,
// kept below 100 until the run ends with 100. So the bar moves however many records there
// are, and a window can repaint itself between photos.
//
// stopped is asked before every photo of the kind, after the bar's position: true ends the run
// there, keeping what it stored (a window that is asked to close during the run).
//
// Raises zz::Exception, before anything is stored, when the folder is blank, a column is not
// in the query or the query's source refuses writes; and when what the run stored cannot be
// kept. The posts go into the source in transactions of the query's connection (unless the
// caller holds one), committed in batches (see PostBatches), at the end, and when the run stops
// half way: a killed run keeps all but its last batch, and a workbook is stored once a run.
ImportResult ImportPhotos(zz::ado::TCustomADODataSet& query, const ImportRequest& request,
                          const imgbridge::Binding& bridge, const std::function<void(int)>& progress = {},
                          const std::function<bool()>& stopped = {});

// The end message: "导入完毕!!" when every photo of the type was stored, else how many were stored
// and which were not, and why (at most ten names a reason); never "完毕" then.
QString ImportReport(const ImportResult& result);

} // namespace picload
