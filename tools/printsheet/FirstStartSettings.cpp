#include "platform/fs/Folders.h"
#include "tools/printsheet/Defaults.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>

// Delivers the setting file of a program folder at build time: what the settings window's
// defaults give, both folders the home of the user who builds. A folder that already has a
// setting file keeps it, so a rebuild never undoes the user's own settings.
int main(int argc, char** argv) {
    using namespace printsheet;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s program-folder\n", argv[0]);
        return 2;
    }
    zz::fs::SetStartDir(zz::fs::WithSlash(QFile::decodeName(argv[1])));
    const QString path = SettingFilePath();
    const QFileInfo existing(path);
    if (existing.exists() || existing.isSymLink())
        return 0;
    const setting first = FirstStartSetting(zz::fs::HomeDir());
    if (!FolderWarning(first).isEmpty()) {
        std::fprintf(stderr, "%s: the home folder's name holds a line break; no setting file delivered\n",
                     argv[0]);
        return 0;
    }
    if (WriteSetting(first, path) != 0) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], QFile::encodeName(path).constData());
        return 1;
    }
    return 0;
}
