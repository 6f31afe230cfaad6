/*
 * Loads one shared library per object through dlopen by absolute path, looks up its exports with
 * dlsym, and maps a .dll name to lib<stem>.so in the program folder. Open closes any held library
 * first, so a failed Open leaves nothing loaded.
 */
#include "platform/app/DynamicLibrary.h"

#include "platform/fs/Folders.h"

#include <QFile>
#include <QFileInfo>
#include <dlfcn.h>

namespace zz {

bool DynamicLibrary::Open(const QString& path) {
    Close();
    if (!QFileInfo(path).isAbsolute()) {
        error_ = QStringLiteral("“%1”不是绝对路径").arg(path);
        return false;
    }
    handle_ = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        const char* why = dlerror();
        // dlerror may return null, so the message then falls back to naming the path.
        error_ = why ? QString::fromLocal8Bit(why) : QStringLiteral("无法加载“%1”").arg(path);
        return false;
    }
    error_.clear();
    return true;
}

void* DynamicLibrary::Symbol(const char* name) const {
    return handle_ ? dlsym(handle_, name) : nullptr;
}

void DynamicLibrary::Close() {
    if (handle_ != nullptr)
        dlclose(handle_);
    handle_ = nullptr;
}

QString LibraryPath(const QString& dllName) {
    QString stem = dllName;
    if (stem.endsWith(QLatin1String(".dll"), Qt::CaseInsensitive))
        stem.chop(4);
    return fs::ProgramDir() + QStringLiteral("lib") + stem + QStringLiteral(".so");
}

} // namespace zz
