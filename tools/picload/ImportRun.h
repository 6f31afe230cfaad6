#pragma once

#include <QString>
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

struct ImportResult {
    int stored = 0;  // records that received a photo
    int skipped = 0; // photos of the type that no record's key names, or with an empty name
};

// Stores every photo of the folder whose extension is the kind into the first record of
// query whose key equals the photo's name before its first dot, letters compared without
// regard to case. Every photo of the kind is converted through the conversion library (as a
// picture it is stored decoded from the library's JPEG), so a photo that cannot be read ends
// the run, in either mode. Only regular files count; working files live in a private folder of
// the run, fresh for every photo.
//
// progress gets the bar's position: 0 at the start, 100 div (the query's records) more after
// each stored record, 100 at the end.
//
// Raises zz::Exception, before anything is stored, when the folder is blank, a column is not
// in the query or the query's source refuses writes; and, naming the file, when a photo cannot
// be converted or its record cannot be written: the run ends there and the records stored
// before stay stored. The posts of a run go into the source as one transaction of the query's
// connection (unless the caller holds one), committed at the end and when the run stops.
ImportResult ImportPhotos(zz::ado::TCustomADODataSet& query, const ImportRequest& request,
                          const imgbridge::Binding& bridge, const std::function<void(int)>& progress = {});

} // namespace picload
