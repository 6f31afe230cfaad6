#pragma once

#include <QString>

namespace zz {

// A library loaded at run time, always by absolute path: a bare name would let the loader's
// search path pick up another library first.
class DynamicLibrary {
public:
    DynamicLibrary() = default;
    ~DynamicLibrary() = default; // never unloads by itself: callers decide, as the design does
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    // False (and Error() says why) when path is not absolute or the library cannot be loaded.
    bool Open(const QString& path);
    // The address of an exported symbol, or nullptr.
    void* Symbol(const char* name) const;
    void Close();
    bool IsOpen() const { return handle_ != nullptr; }
    const QString& Error() const { return error_; }

private:
    void* handle_ = nullptr;
    QString error_;
};

// Where a library that the design names "x.dll" lives here: ProgramDir() + "libx.so".
QString LibraryPath(const QString& dllName);

} // namespace zz
