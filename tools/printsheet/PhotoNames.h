#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace zz::ado {
class TCustomADODataSet;
}

// How the print-sheet run finds a person's photo and caption from the fields of a record.
namespace printsheet {

// The naming rule's control texts, trimmed: the prefix field, the connector ("无" and "空格"
// join with nothing, any other text joins as it stands) and the suffix field.
struct NamingRule {
    QString prefixField;
    QString connector;
    QString suffixField;
};

// The photo name of the current record: the prefix field's trimmed value, followed by the
// connector and the suffix field's trimmed value when both the connector and the suffix field
// are given. Raises zz::Exception for a field the record does not have.
QString PhotoName(zz::ado::TCustomADODataSet& query, const NamingRule& rule);

// The caption of the current record: for each field named (blank names skipped) two blanks
// and the field's trimmed value.
QString Caption(zz::ado::TCustomADODataSet& query, const QStringList& fields);

// The first field that the naming rule or the caption fields name and query does not have, or
// "" when it has them all: the fields PhotoName and Caption read.
QString MissingField(zz::ado::TCustomADODataSet& query, const NamingRule& rule,
                     const QStringList& captionFields);

// The photo files of one type in a source folder, found as the designed system found them:
// letter case ignored (the first in listing order wins), regular files only, never outside
// the folder.
class PhotoFolder {
public:
    // Names that are not UTF-8 are left out and, when unusable is given, appended to it.
    PhotoFolder(const QString& folder, const QString& type, QStringList* unusable = nullptr);

    // The file name of the photo called name (name + "." + type), or "" when there is none or
    // name cannot be one file name (empty, ".", "..", a "/" or NUL inside). A name with blanks
    // also tries the name without them, as the folder's own names lose theirs.
    QString Find(const QString& name) const;

    const QString& Folder() const { return folder_; }
    // Every photo file of the folder, in listing order.
    const QStringList& Files() const { return listed_; }

private:
    QString Lookup(const QString& name) const;

    QString folder_;
    QString type_;
    QStringList listed_;
    QHash<QString, QString> files_; // upper-cased name -> name as listed
};

// The records of query whose photo is in photos; the query is left past its last record.
int CountPresentPhotos(zz::ado::TCustomADODataSet& query, const NamingRule& rule, const PhotoFolder& photos);

} // namespace printsheet
