#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

namespace zz::fs {

// What one batch run may write. A run never replaces one of its own sources (a photo it reads,
// or will read, in its place) nor a file it has written itself: two records with one name, or
// a.bmp and a.png both turning into a.JPG, would otherwise leave one output where there were
// two, and report both done. Outputs of earlier runs are not sources and may be replaced.
// Paths name one file by one rule, the one the suite's file layer keeps from Windows: the real
// location of their folder (links resolved before "..", as the system resolves the path when it
// opens the file, so a link to the source folder, or a spelling with "..", is the source
// folder) and their name ignoring case (photo.JPG and PHOTO.jpg are one file to a run).
class RunTargets {
public:
    // path is read by the run.
    void AddSource(const QString& path);
    // Every name of names in folder is read by the run.
    void AddSources(const QString& folder, const QStringList& names);

    // Whether the run may write target now; when it may, target counts as written from then on.
    // ownSource is the source target stands for: a run that writes its results over its
    // sources (after the user agreed to it) may replace that one, but no other.
    bool Claim(const QString& target, const QString& ownSource = QString());

    // Whether a and b name one file by the rule above.
    bool IsSameFile(const QString& a, const QString& b);

private:
    // path with its folder resolved once per folder: the run's key for the file.
    QString Key(const QString& path);

    QHash<QString, QString> folders_; // folder as written -> its real location
    QSet<QString> sources_;
    QSet<QString> written_;
};

} // namespace zz::fs
