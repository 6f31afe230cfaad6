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
    int stored = 0;  // records that received a photo
    int skipped = 0; // photos of the type that no record's key names, or with an empty name
    // Photos for a record that this run stored a photo into already (A001.jpg after a001.jpg):
    // the first one stays.
    QStringList repeated;
    QList<ImportFailure> failed;

    int NotDone() const { return int(repeated.size() + failed.size()); }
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
// Raises zz::Exception, before anything is stored, when the folder is blank, a column is not
// in the query or the query's source refuses writes; and when what the run stored cannot be
// kept. The posts of a run go into the source as one transaction of the query's connection
// (unless the caller holds one), committed at the end.
ImportResult ImportPhotos(zz::ado::TCustomADODataSet& query, const ImportRequest& request,
                          const imgbridge::Binding& bridge, const std::function<void(int)>& progress = {});

// The end message: "导入完毕!!" when no photo was left out, else how many were stored and which
// were not, and why (at most ten names a reason); never "完毕" then.
QString ImportReport(const ImportResult& result);

} // namespace picload
