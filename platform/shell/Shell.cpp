/*
 * Implements the shell verbs for the desktop. Open tries, in order: web addresses, whether the
 * file exists, an opener registered for the file's suffix, starting an executable directly, and
 * finally the desktop's default handler. shell() returns the shell installed by SetShell, or one
 * static DesktopShell when none is installed.
 */
#include "platform/shell/Shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QUrl>

namespace zz::shell {
namespace {

QMap<QString, std::function<bool(const QString&)>>& openers() {
    // Suffixes are stored in lowercase, so "UDL" and "udl" find the same handler; a second
    // registration for a suffix replaces the first.
    static QMap<QString, std::function<bool(const QString&)>> map;
    return map;
}

class DesktopShell final : public Shell {
public:
    bool Open(const QString& file, const QString& workingFolder) override {
        if (file.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
            file.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
            return QDesktopServices::openUrl(QUrl(file));
        const QFileInfo info(file);
        if (!info.exists())
            return false;
        // A registered suffix wins even over an executable file.
        const auto opener = openers().constFind(info.suffix().toLower());
        if (opener != openers().constEnd())
            return (*opener)(file);
        if (info.isFile() && info.isExecutable())
            return QProcess::startDetached(info.absoluteFilePath(), {}, workingFolder);
        return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
    }

    bool Explore(const QString& folder) override {
        if (!QFileInfo(folder).isDir())
            return false;
        return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    }
};

Shell* current = nullptr;

} // namespace

Shell& shell() {
    static DesktopShell desktop;
    return current ? *current : desktop;
}

void SetShell(Shell* s) {
    current = s;
}

void RegisterOpener(const QString& suffix, std::function<bool(const QString&)> handler) {
    openers().insert(suffix.toLower(), std::move(handler));
}

} // namespace zz::shell
