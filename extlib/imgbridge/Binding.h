#pragma once

#include "extlib/imgbridge/ImgBridge.h"

#include <QString>
#include <initializer_list>
#include <optional>

// How the tools reach the picture conversion library.
namespace imgbridge {

enum class Entry { ImgToImg, Mix2 };

// libimgbridge.so, loaded from the program folder by absolute path (never by bare name) the
// first time a tool needs it, and kept loaded for the rest of the process, as the tools never
// freed it. Safe to use from the image tools' worker threads.
class Binding {
public:
    // Loads the library when needed and looks up the entries named. Raises zz::Exception
    // naming the library or the missing entry, so the operation that needs them stops before
    // it has written anything.
    explicit Binding(std::initializer_list<Entry> needed);

    // The entries with paths as the tools hold them; true when the library wrote the
    // destination. Raises zz::Exception when the entry was not among those needed.
    bool ImgToImg(const QString& source, const QString& destination, int sourceType, int destinationType,
                  int option) const;
    bool Mix2(const QString& source, const QString& destination) const;

private:
    ImgToImgEntry imgToImg_ = nullptr;
    Mix2Entry mix2_ = nullptr;
};

// A binding made when a tool's main window is created: a missing library or entry does not stop
// the tool from starting, it is told by the operation that needs the library.
class DeferredBinding {
public:
    explicit DeferredBinding(std::initializer_list<Entry> needed);
    // The binding; raises zz::Exception saying why it could not be made.
    const Binding& Get() const;

private:
    std::optional<Binding> binding_;
    QString error_;
};

} // namespace imgbridge
