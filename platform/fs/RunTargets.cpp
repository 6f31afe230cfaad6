#include "platform/fs/RunTargets.h"

#include "platform/fs/Folders.h"

#include <QDir>
#include <QFileInfo>

namespace zz::fs {

QString RunTargets::Key(const QString& path) {
    // The folder as written: cleaning "a/link/../out" by text first would give a/out, where the
    // system goes to the link's target's parent.
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString folder = slash < 0    ? QStringLiteral(".")
                           : slash == 0 ? QStringLiteral("/")
                                        : path.left(slash);
    auto found = folders_.constFind(folder);
    if (found == folders_.constEnd()) {
        // A folder that is not there yet (nothing written) stands as written.
        const QString real = QFileInfo(folder).canonicalFilePath();
        found = folders_.insert(folder, real.isEmpty() ? QDir::cleanPath(folder) : real);
    }
    return *found + u'/' + path.mid(slash + 1).toCaseFolded();
}

void RunTargets::AddSource(const QString& path) {
    sources_.insert(Key(path));
}

void RunTargets::AddSources(const QString& folder, const QStringList& names) {
    const QString base = WithSlash(folder);
    for (const QString& name : names)
        sources_.insert(Key(base + name));
}

bool RunTargets::Claim(const QString& target, const QString& ownSource) {
    const QString path = Key(target);
    if (written_.contains(path))
        return false;
    if (sources_.contains(path) && (ownSource.isEmpty() || path != Key(ownSource)))
        return false;
    written_.insert(path);
    return true;
}

bool RunTargets::IsSameFile(const QString& a, const QString& b) {
    return Key(a) == Key(b);
}

} // namespace zz::fs
