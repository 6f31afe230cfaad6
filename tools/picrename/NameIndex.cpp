/*
 * Builds the two per-run name lookups. PictureTree lists the canonical source root once, recursing
 * into subfolders when asked. For each case-folded picture name it keeps the hit whose order text
 * sorts first, so Find answers from a hash instead of the disk. Added later feeds in copies the
 * run writes to the save folder, but only when the search would reach that folder. FolderNames
 * keeps a case-folded set of a folder's entries, plus the subset added during the run.
 */
#include "tools/picrename/NameIndex.h"

#include "platform/fs/Files.h"
#include "platform/fs/Folders.h"

#include <QFileInfo>

namespace picrename {

namespace {

// A folder named "A" gives its files the order prefix "A\0". A root file "A.JPG" has the order
// "A.JPG". Because '\0' sorts before '.', "A\0X.JPG" comes first, matching the listing where the
// name "A" precedes "A.JPG". Without the NUL, "AX.JPG" would sort after "A.JPG".
const QChar kEndOfFolder(0);

// The extension is the text after the last dot, compared ignoring case, so "a.Jpg" matches "JPG".
// A name with no dot is never a picture.
bool HasOneOf(const QString& name, const QStringList& types) {
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot >= 0 && types.contains(name.mid(dot + 1), Qt::CaseInsensitive);
}

} // namespace

PictureTree::PictureTree(const QString& folder, bool subfolders, const QString& saveFolder,
                         const QStringList& types)
    : root_(QFileInfo(folder).canonicalFilePath()), subfolders_(subfolders), types_(types),
      saveFolder_(zz::fs::WithSlash(saveFolder)) {
    // canonicalFilePath is empty when the folder cannot be resolved. The tree then stays empty,
    // Find always returns "", and saveOrder_ stays unset, so Added does nothing.
    if (root_.isEmpty())
        return;
    // The root's own files get an empty folder part in their order text.
    List(zz::fs::WithSlash(root_), QString());
    // The save folder's order is computed once, so each later Added only appends a name to it.
    saveOrder_ = OrderOf(saveFolder_);
}

void PictureTree::List(const QString& folder, const QString& order) {
    const auto picture = [this](const QString& name) { return HasOneOf(name, types_); };
    for (const QString& name : zz::fs::ListFilesWhere(folder, picture, &unusable_))
        Note(folder, order, name);
    if (!subfolders_)
        return;
    QStringList unusableFolders;
    // Folders are listed apart from files. Their relative position comes from the order text, not
    // from when they are visited.
    const QStringList subfolders = zz::fs::ListFolders(folder, &unusableFolders);
    for (const QString& name : unusableFolders)
        unusable_ << name + u'/';
    for (const QString& name : subfolders)
        List(folder + name + u'/', order + name.toUpper() + kEndOfFolder);
}

void PictureTree::Note(const QString& folder, const QString& order, const QString& name) {
    // The order is upper-cased for sorting, while the key is case-folded for lookup. The real
    // folder and name are kept for building the path.
    Hit hit{order + name.toUpper(), folder, name};
    const QString key = name.toCaseFolded();
    const auto found = first_.constFind(key);
    // Equal orders keep the first noted: the listing's own order among names equal but for case.
    if (found == first_.cend() || hit.order < found->order)
        first_.insert(key, std::move(hit));
}

QString PictureTree::Find(const QString& name) const {
    const auto found = first_.constFind(name.toCaseFolded());
    if (found == first_.cend())
        return QString();
    // When the stored hit differs from the requested name only by case, an exact-case file in the
    // same folder is preferred. For example, if "a.JPG" was stored and "A.JPG" also exists, asking
    // for "A.JPG" returns the latter.
    if (found->name != name && QFileInfo(found->folder + name).isFile())
        return found->folder + name;
    return found->folder + found->name;
}

void PictureTree::Added(const QString& name) {
    // saveOrder_ is empty when the search never reaches the save folder. New copies then cannot be
    // found as sources by later records.
    if (saveOrder_)
        Note(saveFolder_, *saveOrder_, name);
}

std::optional<QString> PictureTree::OrderOf(const QString& folder) const {
    const QString real = QFileInfo(folder).canonicalFilePath();
    if (real.isEmpty())
        return std::nullopt;
    // A save folder equal to the root gets the root's empty order.
    if (real == root_)
        return QString();
    const QString top = zz::fs::WithSlash(root_);
    // Without subfolders only the root is searched. A folder outside the root is never reached.
    if (!subfolders_ || !real.startsWith(top))
        return std::nullopt;
    // A canonical path has no links, so the search reaches every folder on the way.
    QString order;
    for (const QString& part : real.mid(top.size()).split(u'/'))
        order += part.toUpper() + kEndOfFolder;
    return order;
}

// Lists entries of every kind, since a folder or other entry with the target's name also blocks a
// copy.
FolderNames::FolderNames(const QString& folder) {
    for (const QString& name : zz::fs::ListEntries(folder))
        names_.insert(name.toCaseFolded());
}

} // namespace picrename
