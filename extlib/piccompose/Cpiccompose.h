#pragma once

#include "extlib/piccompose/PicCompose.h"
#include "platform/app/DynamicLibrary.h"

#include <QString>

// printsheet's binding of the composition library: libpiccompose.so from the program folder,
// loaded by absolute path when the object is made and freed when it goes. An entry that the
// library lacks (or every entry, when the library cannot be loaded) stays null, and callers
// skip a null entry; nothing is reported.
class Cpiccompose {
public:
    // Loads the library of the program folder.
    Cpiccompose();
    // Loads the library at an absolute path.
    explicit Cpiccompose(const QString& libraryPath);
    Cpiccompose(const Cpiccompose&) = delete;
    Cpiccompose& operator=(const Cpiccompose&) = delete;
    virtual ~Cpiccompose();

    InitEntry Init = nullptr;
    SaveEntry Save = nullptr;
    DrawTextInPicEntry DrawTextInPic = nullptr;
    PiccomposeEntry piccompose = nullptr;
    CreatePicEntry CreatePic = nullptr;
    ResampleEntry Resample = nullptr;
    ReleaseEntry Release = nullptr;
    LoadImageFromFileEntry LoadImageFromFile = nullptr;
    GetWidthEntry GetWidth = nullptr;
    GetHeightEntry GetHeight = nullptr;
    DrawLineEntry DrawLine = nullptr;
    SetResolutionEntry SetResolution = nullptr;

private:
    zz::DynamicLibrary module_;
};

// printsheet's one instance, made at the first call and destroyed when the process ends.
// printsheet calls it as it starts, before its forms exist: the program folder is known only
// once the application object is there, so the instance cannot be made before main.
Cpiccompose& ThePiccompose();
