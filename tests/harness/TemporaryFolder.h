#pragma once

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <initializer_list>

// Temporary folders that a test leaves nothing of, whatever it put in them and however its
// process ends.
namespace zz::test {

// Removes folder and all it holds by the raw bytes of each name: Qt cannot name, and so cannot
// remove, an entry whose name is not UTF-8 (GB18030 names from Windows archives).
inline void RemoveTree(const QString& folder) {
    if (folder.isEmpty())
        return;
    const auto removeEntry = [](const char* path, const struct stat*, int, FTW*) {
        std::remove(path);
        return 0;
    };
    nftw(QFile::encodeName(folder).constData(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

// A temporary folder removed whole when it goes, names that are not UTF-8 included.
class TemporaryDir : public QTemporaryDir {
public:
    using QTemporaryDir::QTemporaryDir;
    TemporaryDir(const TemporaryDir&) = delete;
    TemporaryDir& operator=(const TemporaryDir&) = delete;
    ~TemporaryDir() {
        if (autoRemove())
            RemoveTree(path());
    }
};

// Ends a death test's child with code after removing folders: the child leaves by exit, so no
// destructor removes the folders that its run of the test made.
[[noreturn]] inline void ExitRemoving(int code, std::initializer_list<QString> folders) {
    for (const QString& folder : folders)
        RemoveTree(folder);
    std::exit(code);
}

} // namespace zz::test
