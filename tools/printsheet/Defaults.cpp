/*
 * Builds the built-in settings. DefaultSetting fills each field with a fixed value.
 * FirstStartSetting starts from those values, takes the photo size read for size index 1, and lets
 * LayoutWarning compute the automatic gaps.
 */
#include "tools/printsheet/Defaults.h"

#include "platform/text/Text.h"
#include "tools/printsheet/LayoutRules.h"

namespace printsheet {

setting DefaultSetting(const QString& home, int fromDb) {
    setting s;
    s.srcPath = s.destPath = home;
    s.srcExt = s.destExt = QStringLiteral("jpg");
    s.quality = 100;
    s.sizeIndex = 1;
    s.dpi = 300;
    s.photoWidth = 25;
    s.photoHeight = 30;
    s.rowArrange = s.textEachPhoto = 1;
    s.autoLrSpacing = s.autoTbSpacing = 1;
    s.drawLines = 0;
    s.rows = s.cols = s.copies = 4;
    s.pageWidth = 130;
    s.pageHeight = 190;
    s.lrMargin = 5;
    s.tbMargin = 4;
    // Near the computed gap for 4 columns: (130 − 2×5 − 4×25) / 3 ≈ 6.67 mm.
    s.lrSpacing = 6.66;
    s.tbSpacing = 3.5;
    s.textHeight = 7;
    s.fromDb = fromDb;
    s.addHeader = 0;
    return s;
}

setting FirstStartSetting(const QString& home) {
    setting s = DefaultSetting(home, 0);
    const PicSize size = ReadPicSize(s.sizeIndex);
    s.photoWidth = double(zz::text::StrToFloat(size.width));
    s.photoHeight = double(zz::text::StrToFloat(size.height));
    LayoutWarning(s, s.dpi); // fills in the computed gaps; the defaults pass every check
    return s;
}

} // namespace printsheet
