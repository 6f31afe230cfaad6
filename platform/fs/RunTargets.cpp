#include "platform/fs/RunTargets.h"

#include <QDir>
#include <QFileInfo>

namespace zz::fs {

QString RunTargets::Key(const QString& path) {
    const QString clean = QDir::cleanPath(path);
    const qsizetype slash = clean.lastIndexOf(u'/');
    const QString folder = slash < 0    ? QStringLiteral(".")
                           : slash == 0 ? QStringLiteral("/")
                                        : clean.left(slash);
    auto found = folders_.constFind(folder);
    if (found == folders_.constEnd()) {
        // A folder that is not there yet (nothing written) stands as written.
        const QString real = QFileInfo(folder).canonicalFilePath();
        found = folders_.insert(folder, real.isEmpty() ? folder : real);
    }
    return *found + u'/' + clean.mid(slash + 1);
}

void RunTargets::AddSource(const QString& path) {
    sources_.insert(Key(path));
}

void RunTargets::AddSources(const QString& folder, const QStringList& names) {
    const QString base = QDir::cleanPath(folder) + u'/';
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

} // namespace zz::fs
