/*
 * Adapts the composition library's entries to the Composition interface for one run. The
 * constructor starts the library with Init and the destructor calls Release. Each drawing call
 * reports the library's nonzero result as true. Complete must pass before a wrapper is built,
 * because the wrappers call the entries without testing them again.
 */
#include "tools/printsheet/LibraryComposition.h"

#include "extlib/piccompose/Cpiccompose.h"
#include "platform/text/Exception.h"

#include <QFile>

namespace printsheet {

bool LibraryComposition::Complete(const Cpiccompose& library) {
    return library.Init && library.Release && library.CreatePic && library.piccompose &&
           library.DrawTextInPic && library.DrawLine && library.Save && library.SetResolution;
}

LibraryComposition::LibraryComposition(Cpiccompose& library) : library_(library) {
    // Release runs here as well, because a constructor that throws leaves no object whose
    // destructor could release the library.
    if (library_.Init() == 0) {
        library_.Release();
        throw zz::Exception(QStringLiteral("相片合成库无法启动，生成在此停止。"));
    }
}

LibraryComposition::~LibraryComposition() {
    library_.Release();
}

bool LibraryComposition::CreatePic(int width, int height) {
    return library_.CreatePic(width, height) != 0;
}

bool LibraryComposition::SetResolution(int dotsPerInch) {
    return library_.SetResolution(dotsPerInch) != 0;
}

bool LibraryComposition::Piccompose(const QString& photo, int left, int top, int right, int bottom) {
    // Paths go through QFile::encodeName, the local file name encoding, while drawn text is passed
    // as UTF-8.
    return library_.piccompose(QFile::encodeName(photo).constData(), 1, left, top, right, bottom) != 0;
}

bool LibraryComposition::DrawTextInPic(const QString& text, int left, int top, int right, int bottom) {
    return library_.DrawTextInPic(text.toUtf8().constData(), left, top, right, bottom) != 0;
}

bool LibraryComposition::DrawLine(int x1, int x2, int y1, int y2, int colour) {
    return library_.DrawLine(x1, x2, y1, y2, colour) != 0;
}

bool LibraryComposition::Save(const QString& path, int format, int quality) {
    return library_.Save(QFile::encodeName(path).constData(), format, quality) != 0;
}

} // namespace printsheet
