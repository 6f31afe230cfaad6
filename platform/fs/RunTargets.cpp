#include "platform/fs/RunTargets.h"

#include <QDir>

namespace zz::fs {

void RunTargets::AddSource(const QString& path) {
    sources_.insert(QDir::cleanPath(path));
}

void RunTargets::AddSources(const QString& folder, const QStringList& names) {
    const QString base = QDir::cleanPath(folder) + u'/';
    for (const QString& name : names)
        sources_.insert(QDir::cleanPath(base + name));
}

bool RunTargets::Claim(const QString& target, const QString& ownSource) {
    const QString path = QDir::cleanPath(target);
    if (written_.contains(path))
        return false;
    if (sources_.contains(path) && path != QDir::cleanPath(ownSource))
        return false;
    written_.insert(path);
    return true;
}

} // namespace zz::fs
