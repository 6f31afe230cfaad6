#include "platform/fs/Files.h"

#include "platform/fs/RegularFile.h"
#include "platform/fs/ReplaceFile.h"
#include "platform/text/Exception.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace zz::fs {

bool IsOneFileName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(u'/') && !name.contains(QChar(0));
}

namespace {

enum class Entries { Files, Folders, All };

// The names of folder's entries (with Entries::Files only files or links to files, with
// Entries::Folders only folders, not links to them), as they come. An entry that says it is a plain file is
// taken at its word, without a look-up of its own: folders hold many thousands. A name that is not valid
// UTF-8 is appended to unusable (read as GB18030) when given, never to the names. Empty when the folder
// cannot be read.
QStringList FolderEntries(const QString& folder, Entries which, QStringList* unusable) {
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(
        opendir(QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder).constData()), closedir);
    QStringList names;
    if (!dir)
        return names;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    while (const dirent* entry = readdir(dir.get())) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        bool wanted = which == Entries::All || entry->d_type == (which == Entries::Files ? DT_REG : DT_DIR);
        if (!wanted && which == Entries::Files && (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN)) {
            struct stat status {};
            wanted = fstatat(dirfd(dir.get()), name, &status, 0) == 0 && S_ISREG(status.st_mode);
        } else if (!wanted && which == Entries::Folders && entry->d_type == DT_UNKNOWN) {
            struct stat status {};
            wanted =
                fstatat(dirfd(dir.get()), name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(status.st_mode);
        }
        if (!wanted)
            continue;
        utf8.resetState();
        QString text = utf8.decode(QByteArrayView(name));
        if (!utf8.hasError())
            names << std::move(text);
        else if (unusable)
            *unusable << QStringDecoder("GB18030").decode(QByteArrayView(name));
    }
    return names;
}

// The order in which NTFS lists names: by their upper-cased forms.
QStringList InNtfsOrder(const QStringList& names) {
    // Each name is upper-cased once, not at every comparison: folders hold many thousands.
    // Names equal but for case keep one order, the names' own.
    std::vector<std::pair<QString, QString>> keyed;
    keyed.reserve(std::size_t(names.size()));
    for (const QString& name : names)
        keyed.emplace_back(name.toUpper(), name);
    // One comparison of the keys a pair (a pair's own "<" compares them twice).
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        const int order = a.first.compare(b.first);
        return order != 0 ? order < 0 : a.second < b.second;
    });
    QStringList files;
    files.reserve(qsizetype(keyed.size()));
    for (auto& [key, name] : keyed)
        files << std::move(name);
    return files;
}

} // namespace

QString FindNoCase(const QString& folder, const QString& name) {
    if (QFileInfo::exists(QDir(folder).filePath(name)))
        return name;
    QStringList sorted = FolderEntries(folder, Entries::All, nullptr);
    std::sort(sorted.begin(), sorted.end(),
              [](const QString& a, const QString& b) { return a.toUpper() < b.toUpper(); });
    for (const QString& entry : sorted)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    return QString();
}

const QString kUndecodableName = QStringLiteral("文件名的编码无法识别");

QStringList ListFiles(const QString& folder, const QString& suffix, QStringList* unusable) {
    const auto hasSuffix = [&](const QString& name) {
        if (suffix.isEmpty())
            return true;
        const qsizetype dot = name.lastIndexOf(u'.');
        return dot >= 0 && QStringView(name).mid(dot + 1).compare(suffix, Qt::CaseInsensitive) == 0;
    };
    return ListFilesWhere(folder, hasSuffix, unusable);
}

QStringList ListFilesWhere(const QString& folder, const std::function<bool(const QString&)>& taken,
                           QStringList* unusable) {
    QStringList undecodable;
    const QStringList names = FolderEntries(folder, Entries::Files, unusable ? &undecodable : nullptr);
    for (const QString& name : undecodable)
        if (taken(name))
            *unusable << name;
    QStringList files;
    for (const QString& name : names)
        if (taken(name))
            files << name;
    return InNtfsOrder(files);
}

QStringList ListFolders(const QString& folder, QStringList* unusable) {
    return InNtfsOrder(FolderEntries(folder, Entries::Folders, unusable));
}

QStringList ListEntries(const QString& folder, QStringList* unusable) {
    return FolderEntries(folder, Entries::All, unusable);
}

bool RenameNoReplace(const QString& from, const QString& to) {
    const QByteArray a = QFile::encodeName(from);
    const QByteArray b = QFile::encodeName(to);
    return syscall(SYS_renameat2, AT_FDCWD, a.constData(), AT_FDCWD, b.constData(),
                   1 /* RENAME_NOREPLACE */) == 0;
}

bool ReadWholeFile(const QString& path, QByteArray& bytes, qint64 maxBytes) {
    try {
        bytes = ReadRegularFile(path, maxBytes, path);
        return true;
    } catch (const Exception&) {
        return false;
    }
}

bool WriteFileAtomic(const QString& path, const QByteArray& bytes, int permissions) {
    return ReplaceFileWith(QFile::encodeName(path).toStdString(), bytes.constData(), size_t(bytes.size()),
                           permissions == 0 ? kKeepMode : permissions);
}

bool CanCreateFileIn(const QString& folder) {
    return CanCreateFileIn(QFile::encodeName(folder).toStdString());
}

bool MayWriteFile(const QString& path) {
    return faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) == 0;
}

namespace {

// Copies from to what writes the target (ReplaceFile or CreateNewFile) in pieces, so a copy
// never holds the whole file in memory; a source that grows past maxBytes meanwhile fails it.
bool CopyThrough(const QString& from, const QString& to, qint64 maxBytes,
                 bool (*write)(const std::string&, const std::function<bool(int)>&, int)) {
    QFile source;
    try {
        OpenRegularFile(source, from, QIODevice::ReadOnly, maxBytes, from);
    } catch (const Exception&) {
        return false;
    }
    return write(
        QFile::encodeName(to).toStdString(),
        [&](int fd) {
            constexpr qint64 kPiece = 1024 * 1024;
            const std::unique_ptr<char[]> piece(new char[kPiece]);
            qint64 copied = 0;
            for (;;) {
                const qint64 got = source.read(piece.get(), kPiece);
                if (got < 0 || (copied += got) > maxBytes)
                    return false;
                if (got == 0)
                    return true;
                if (!WriteAll(fd, piece.get(), size_t(got)))
                    return false;
            }
        },
        kKeepMode);
}

} // namespace

bool CopyWholeFile(const QString& from, const QString& to, qint64 maxBytes) {
    return CopyThrough(from, to, maxBytes, &ReplaceFile);
}

bool CopyToNewFile(const QString& from, const QString& to, qint64 maxBytes) {
    return CopyThrough(from, to, maxBytes, &CreateNewFile);
}

std::unique_ptr<QTemporaryDir> MakeWorkDir() {
    auto dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/zhengzhao-XXXXXX");
    if (!dir->isValid())
        return nullptr;
    return dir;
}

} // namespace zz::fs
