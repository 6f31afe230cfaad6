/*
 * Reaches the image bridge library at run time. A static map guarded by a mutex keeps one loaded
 * library per resolved path. Binding looks up the entries it is asked for in its constructor, and
 * its call methods hand paths over in the file system's encoding, raising an exception for an
 * entry that was not looked up. DeferredBinding catches the constructor's exception and raises its
 * message again from Get.
 */
#include "extlib/imgbridge/Binding.h"

#include "platform/app/DynamicLibrary.h"
#include "platform/text/Exception.h"

#include <QFile>
#include <map>
#include <mutex>

namespace imgbridge {
namespace {

const QString kLibraryName = QStringLiteral("imgbridge.dll");

// The loaded library, one per program folder (tests move it); never unloaded. A failed load
// is tried again at the next use.
void* LookUp(const char* entry) {
    // The mutex serialises loading and lookups across threads; the map outlives every caller, so
    // its libraries are never closed.
    static std::mutex guard;
    static std::map<QString, zz::DynamicLibrary> libraries;
    const std::lock_guard lock(guard);
    const QString path = zz::LibraryPath(kLibraryName);
    // Keyed by the resolved path, so a moved program folder gets its own load; operator[] makes an
    // unopened entry on first use.
    zz::DynamicLibrary& library = libraries[path];
    // A library left unopened by an earlier failure is opened again here.
    if (!library.IsOpen() && !library.Open(path))
        throw zz::Exception(QStringLiteral("无法加载图像转换库 %1：%2").arg(path, library.Error()));
    void* address = library.Symbol(entry);
    if (address == nullptr)
        throw zz::Exception(
            QStringLiteral("图像转换库 %1 中找不到函数 %2").arg(path, QString::fromLatin1(entry)));
    return address;
}

[[noreturn]] void RaiseNotLookedUp(const char* entry) {
    throw zz::Exception(QStringLiteral("图像转换库的函数 %1 未加载").arg(QString::fromLatin1(entry)));
}

} // namespace

Binding::Binding(std::initializer_list<Entry> needed) {
    // Any entry other than ImgToImg looks up Mix2; a repeated entry is simply looked up again.
    for (Entry entry : needed) {
        if (entry == Entry::ImgToImg)
            imgToImg_ = reinterpret_cast<ImgToImgEntry>(LookUp("ImgToImg"));
        else
            mix2_ = reinterpret_cast<Mix2Entry>(LookUp("Mix2"));
    }
}

bool Binding::ImgToImg(const QString& source, const QString& destination, int sourceType, int destinationType,
                       int option) const {
    if (imgToImg_ == nullptr)
        RaiseNotLookedUp("ImgToImg");
    // The library's nonzero result becomes true.
    return imgToImg_(QFile::encodeName(source).constData(), QFile::encodeName(destination).constData(),
                     sourceType, destinationType, option) != 0;
}

bool Binding::Mix2(const QString& source, const QString& destination) const {
    if (mix2_ == nullptr)
        RaiseNotLookedUp("Mix2");
    return mix2_(QFile::encodeName(source).constData(), QFile::encodeName(destination).constData()) != 0;
}

DeferredBinding::DeferredBinding(std::initializer_list<Entry> needed) {
    try {
        // If the constructor throws, binding_ stays empty and error_ keeps the reason for Get.
        binding_.emplace(needed);
    } catch (const zz::Exception& e) {
        error_ = e.message();
    }
}

const Binding& DeferredBinding::Get() const {
    if (!binding_)
        throw zz::Exception(error_);
    return *binding_;
}

} // namespace imgbridge
