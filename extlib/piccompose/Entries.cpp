/*
 * Exports the composition library's C entries. All of them work on one process-wide sheet behind
 * one mutex. Each status entry returns 1 or 0: Guarded runs the work under the lock and turns
 * false, or any exception, into 0, so no C++ exception reaches a C caller. The string entries
 * reject null before taking the lock. GetWidth and GetHeight take the lock themselves and return
 * the sheet's size instead of a status.
 */
#include "extlib/piccompose/PicCompose.h"

#include "extlib/piccompose/Sheet.h"

#include <QFile>
#include <QRect>
#include <QString>
#include <mutex>

// Nothing may leave the library but a status: its callers are C.
#define PICCOMPOSE_EXPORT __attribute__((visibility("default")))

namespace {

// Serialises every entry, since they all share the one sheet.
std::mutex sheetGuard;

compose::Sheet& CurrentSheet() {
    static compose::Sheet sheet;
    return sheet;
}

// right and bottom are exclusive, e.g. Box(0, 0, 10, 5) is a 10 x 5 rectangle from (0, 0) to (9,
// 4).
QRect Box(int left, int top, int right, int bottom) {
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

// The lock is taken inside the try, so even a failure to lock returns 0.
template <class Work> int Guarded(Work work) {
    try {
        const std::lock_guard lock(sheetGuard);
        return work(CurrentSheet()) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

} // namespace

extern "C" {

PICCOMPOSE_EXPORT int Init() {
    return Guarded([](compose::Sheet&) { return compose::PrepareFont(); });
}

PICCOMPOSE_EXPORT int Release() {
    return Guarded([](compose::Sheet& sheet) {
        sheet.Drop();
        return true;
    });
}

PICCOMPOSE_EXPORT int CreatePic(int width, int height) {
    return Guarded([&](compose::Sheet& sheet) { return sheet.Create(width, height); });
}

// The second argument is ignored.
PICCOMPOSE_EXPORT int piccompose(const char* file, int, int left, int top, int right, int bottom) {
    if (file == nullptr)
        return 0;
    return Guarded([&](compose::Sheet& sheet) {
        return sheet.Paste(QFile::decodeName(file), Box(left, top, right, bottom));
    });
}

PICCOMPOSE_EXPORT int DrawTextInPic(const char* text, int left, int top, int right, int bottom) {
    if (text == nullptr)
        return 0;
    return Guarded([&](compose::Sheet& sheet) {
        return sheet.Write(QString::fromUtf8(text), Box(left, top, right, bottom));
    });
}

// The arguments come as x1, x2, y1, y2 and are passed to the sheet as x1, y1, x2, y2; colour is
// reinterpreted as unsigned.
PICCOMPOSE_EXPORT int DrawLine(int x1, int x2, int y1, int y2, int colour) {
    return Guarded([&](compose::Sheet& sheet) { return sheet.Line(x1, y1, x2, y2, unsigned(colour)); });
}

PICCOMPOSE_EXPORT int Save(const char* path, int format, int quality) {
    if (path == nullptr)
        return 0;
    return Guarded(
        [&](compose::Sheet& sheet) { return sheet.Save(QFile::decodeName(path), format, quality); });
}

PICCOMPOSE_EXPORT int SetResolution(int dotsPerInch) {
    return Guarded([&](compose::Sheet& sheet) { return sheet.SetResolution(dotsPerInch); });
}

PICCOMPOSE_EXPORT int Resample(int width, int height) {
    return Guarded([&](compose::Sheet& sheet) { return sheet.Resample(width, height); });
}

PICCOMPOSE_EXPORT int LoadImageFromFile(const char* file) {
    if (file == nullptr)
        return 0;
    return Guarded([&](compose::Sheet& sheet) { return sheet.Load(QFile::decodeName(file)); });
}

PICCOMPOSE_EXPORT int GetWidth() {
    const std::lock_guard lock(sheetGuard);
    return CurrentSheet().Width();
}

PICCOMPOSE_EXPORT int GetHeight() {
    const std::lock_guard lock(sheetGuard);
    return CurrentSheet().Height();
}
}
