#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

// The name lookups of a rename run, each built once per run from one listing, so that a run
// over thousands of records does not list its folders again for every record. Names are
// compared ignoring case, as the photo folders were kept on Windows.
namespace picrename {

// The picture files of a folder (those with one of the run's extensions, case ignored), and with
// subfolders those of the whole tree below it. A name
// is found where a depth-first search would meet it first, every folder listed in NTFS order
// (by upper-cased names, files and folders mixed); in the folder that holds it an exact match
// wins over another case. Links to folders are not followed, so a loop of links still ends.
class PictureTree {
public:
    // saveFolder: where the run writes its copies; types: the extensions of the pictures.
    PictureTree(const QString& folder, bool subfolders, const QString& saveFolder, const QStringList& types);

    // The path of the file that name finds, or "" when there is none.
    QString Find(const QString& name) const;

    // The names of the pictures and folders the tree left out because their names are not valid
    // UTF-8 (read as GB18030, a folder's with a closing "/"): nothing leads back to them.
    const QStringList& Unusable() const { return unusable_; }

    // Tells the tree of a file the run created in the save folder, so that later records find
    // it as a new search would (when that is the source folder or, with subfolders, below it).
    void Added(const QString& name);

private:
    // Where a file is met: the upper-cased names of its folders and its own, each folder's
    // followed by a NUL, which sorts before every character, so the texts compare in the
    // order of the search.
    struct Hit {
        QString order;
        QString folder;
        QString name;
    };

    void List(const QString& folder, const QString& order);
    void Note(const QString& folder, const QString& order, const QString& name);
    // The order text of folder's files, or nothing when the search never reaches folder.
    std::optional<QString> OrderOf(const QString& folder) const;

    QString root_; // canonical
    bool subfolders_;
    QStringList types_;
    QString saveFolder_;
    std::optional<QString> saveOrder_;
    QHash<QString, Hit> first_; // by case-folded name
    QStringList unusable_;
};

// The entries of a folder (of any kind), case ignored: whether a target exists under any case.
class FolderNames {
public:
    explicit FolderNames(const QString& folder);
    bool Contains(const QString& name) const { return names_.contains(name.toCaseFolded()); }
    // A target the run made, or found made while it ran.
    void Add(const QString& name) {
        names_.insert(name.toCaseFolded());
        added_.insert(name.toCaseFolded());
    }
    // Whether name, under any case, is one the run added rather than one listed at its start.
    bool MadeByRun(const QString& name) const { return added_.contains(name.toCaseFolded()); }

private:
    QSet<QString> names_;
    QSet<QString> added_;
};

} // namespace picrename
