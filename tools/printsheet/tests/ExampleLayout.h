#pragma once

#include "tools/printsheet/Setting.h"

namespace printsheet::test {

// The example sheet of the settings: 130 x 190 mm at 300 dpi, 4 x 4 photos of 25 x 30 mm with
// a caption of 7 mm under each, margins 5 and 4, both gaps computed (20 / 3 and 34 / 3), JPEG
// sheets of quality 80.
inline setting ExampleLayout() {
    setting s;
    s.srcPath = "/src/";
    s.destPath = "/dest/";
    s.srcExt = s.destExt = "JPG";
    s.quality = 80;
    s.sizeIndex = 3;
    s.dpi = 300;
    s.photoWidth = 25;
    s.photoHeight = 30;
    s.rowArrange = s.textEachPhoto = 1;
    s.autoLrSpacing = s.autoTbSpacing = 1;
    s.rows = s.cols = s.copies = 4;
    s.pageWidth = 130;
    s.pageHeight = 190;
    s.lrMargin = 5;
    s.tbMargin = 4;
    s.lrSpacing = 20.0 / 3;
    s.tbSpacing = 34.0 / 3;
    s.textHeight = 7;
    return s;
}

} // namespace printsheet::test
