#pragma once

#include "tools/printsheet/Composer.h"

class Cpiccompose;

namespace printsheet {

// The composition library as a run uses it: set up (Init) when made, released when it goes,
// whichever way the run ends.
class LibraryComposition final : public Composition {
public:
    // Whether the library is loaded with every entry a run calls.
    static bool Complete(const Cpiccompose& library);

    // Raises zz::Exception when the library cannot be set up.
    explicit LibraryComposition(Cpiccompose& library);
    ~LibraryComposition() override;
    LibraryComposition(const LibraryComposition&) = delete;
    LibraryComposition& operator=(const LibraryComposition&) = delete;

    bool CreatePic(int width, int height) override;
    bool SetResolution(int dotsPerInch) override;
    bool Piccompose(const QString& photo, int left, int top, int right, int bottom) override;
    bool DrawTextInPic(const QString& text, int left, int top, int right, int bottom) override;
    bool DrawLine(int x1, int x2, int y1, int y2, int colour) override;
    bool Save(const QString& path, int format, int quality) override;

private:
    Cpiccompose& library_;
};

} // namespace printsheet
