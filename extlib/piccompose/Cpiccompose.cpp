/*
 * Loads the composition library and fills each entry pointer of the binding by its exported name.
 * When loading fails, every entry keeps its null default. ThePiccompose hands out one shared
 * binding made on first use.
 */
#include "extlib/piccompose/Cpiccompose.h"

namespace {

// Casts the symbol's address to the entry's function-pointer type.
template <class Entry> void LookUp(const zz::DynamicLibrary& module, const char* name, Entry& entry) {
    entry = reinterpret_cast<Entry>(module.Symbol(name));
}

} // namespace

Cpiccompose::Cpiccompose() : Cpiccompose(zz::LibraryPath(QStringLiteral("piccompose.dll"))) {}

Cpiccompose::Cpiccompose(const QString& libraryPath) {
    if (!module_.Open(libraryPath))
        return;
    LookUp(module_, "Init", Init);
    LookUp(module_, "Release", Release);
    LookUp(module_, "Save", Save);
    LookUp(module_, "DrawTextInPic", DrawTextInPic);
    LookUp(module_, "piccompose", piccompose);
    LookUp(module_, "CreatePic", CreatePic);
    LookUp(module_, "Resample", Resample);
    LookUp(module_, "LoadImageFromFile", LoadImageFromFile);
    LookUp(module_, "GetHeight", GetHeight);
    LookUp(module_, "GetWidth", GetWidth);
    LookUp(module_, "DrawLine", DrawLine);
    LookUp(module_, "SetResolution", SetResolution);
}

Cpiccompose::~Cpiccompose() {
    module_.Close();
}

// A function-local static is made once, at the first call, even when calls race, and destroyed at
// process exit.
Cpiccompose& ThePiccompose() {
    static Cpiccompose instance;
    return instance;
}
