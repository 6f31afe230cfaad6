/*
 * Turns a record's fields into a photo name and a caption, and finds photos by name in one source
 * folder. PhotoFolder lists the folder once and keys each file by its upper-cased name, so each
 * Find is a hash lookup. CountPresentPhotos pairs PhotoName with Find for every record, and
 * MissingField checks beforehand the same fields that those two read.
 */
#include "tools/printsheet/PhotoNames.h"

#include "imgprc/Spaces.h"
#include "platform/ado/Query.h"
#include "platform/fs/Files.h"
#include "platform/text/Text.h"

namespace printsheet {

using zz::text::Trim;

namespace {

// The suffix takes part only when a connector joins it.
bool JoinsSuffix(const NamingRule& rule) {
    return !rule.connector.isEmpty() && !rule.suffixField.isEmpty();
}

} // namespace

QString PhotoName(zz::ado::TCustomADODataSet& query, const NamingRule& rule) {
    QString name = Trim(query.FieldByName(rule.prefixField).AsString());
    if (!JoinsSuffix(rule))
        return name;
    const QString suffix = Trim(query.FieldByName(rule.suffixField).AsString());
    // With prefix value "A12" and suffix value "03", connector "-" gives "A12-03", while "无" and
    // "空格" both give "A1203".
    const bool joinedDirectly =
        rule.connector == QStringLiteral("无") || rule.connector == QStringLiteral("空格");
    return name + (joinedDirectly ? QString() : rule.connector) + suffix;
}

QString Caption(zz::ado::TCustomADODataSet& query, const QStringList& fields) {
    QString caption;
    for (const QString& field : fields)
        if (!Trim(field).isEmpty())
            caption += QStringLiteral("  ") + Trim(query.FieldByName(Trim(field)).AsString());
    return caption;
}

QString MissingField(zz::ado::TCustomADODataSet& query, const NamingRule& rule,
                     const QStringList& captionFields) {
    // The order (prefix, then the suffix when joined, then the caption fields) decides which
    // missing field is reported.
    QStringList fields{rule.prefixField};
    if (JoinsSuffix(rule))
        fields << rule.suffixField;
    for (const QString& field : captionFields)
        if (!Trim(field).isEmpty())
            fields << Trim(field);
    for (const QString& field : fields)
        if (query.FindField(field) == nullptr)
            return field;
    return {};
}

PhotoFolder::PhotoFolder(const QString& folder, const QString& type, QStringList* unusable)
    : folder_(folder), type_(type), listed_(zz::fs::ListFiles(folder, type, unusable)) {
    for (const QString& file : listed_) {
        const QString key = file.toUpper();
        // Among names that differ only in case, the first listed keeps the key: "p.jpg" listed
        // before "P.JPG" maps "P.JPG" to "p.jpg".
        if (!files_.contains(key))
            files_.insert(key, file);
    }
}

QString PhotoFolder::Lookup(const QString& name) const {
    // A name that is not a single file name is refused before the lookup, so no record can point
    // outside the folder.
    if (!zz::fs::IsOneFileName(name))
        return {};
    // For name "a12" and type "jpg", the key is "A12.JPG".
    return files_.value((name + u'.' + type_).toUpper());
}

QString PhotoFolder::Find(const QString& name) const {
    const QString found = Lookup(name);
    // The blank-free retry runs only after a miss on a name that has blanks.
    if (!found.isEmpty() || !imgprc::HasSpace(name))
        return found;
    return Lookup(imgprc::RemoveSpaces(name));
}

int CountPresentPhotos(zz::ado::TCustomADODataSet& query, const NamingRule& rule, const PhotoFolder& photos) {
    int count = 0;
    for (query.First(); !query.Eof(); query.Next())
        if (!photos.Find(PhotoName(query, rule)).isEmpty())
            ++count;
    return count;
}

} // namespace printsheet
