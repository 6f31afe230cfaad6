/*
 * Decides what the about box's link may open. An http or https link passes only when it is valid
 * and has a host, any other scheme except file is refused, and a file path counts only when its
 * real location lies inside the program folder.
 */
#include "shell/toolbox/AboutLink.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace toolbox {

QString LinkTarget(const QString& link, const QString& programFolder) {
    const QUrl url(link, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (scheme == "http" || scheme == "https")
        return url.isValid() && !url.host().isEmpty() ? link : QString();
    if (!scheme.isEmpty() && scheme != "file")
        return QString();
    const QString path = scheme == "file" ? url.toLocalFile() : link;
    if (path.isEmpty())
        return QString();
    const QString folder = QDir::cleanPath(programFolder);
    const QString target = QDir::cleanPath(QDir(folder).absoluteFilePath(path));
    // Resolving links as well keeps a link inside the folder from pointing out of it.
    const QString real = QFileInfo(target).canonicalFilePath();
    const QString realFolder = QFileInfo(folder).canonicalFilePath();
    // The added slash stops /opt/zz2 from passing as inside /opt/zz. A file that does not exist
    // has no canonical path and is refused.
    if (real.isEmpty() || realFolder.isEmpty() || !real.startsWith(realFolder + u'/'))
        return QString();
    return target;
}

} // namespace toolbox
