#include "tools/printsheet/LayoutRules.h"

#include "platform/picture/PictureLimits.h"
#include "platform/picture/PictureReader.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace printsheet {
namespace {

// No length may exceed this many pixels: a slot position adds at most four such lengths, which
// then still fits an int.
constexpr double maxPixels = double(1 << 28);

const QString tooSmallCounts = QStringLiteral("行数、列数和张数都必须至少为1！！");
const QString tooLargeCounts = QStringLiteral("行数、列数和张数都不能超过%1！！").arg(kMaxCount);
const QString badSizes = QStringLiteral("相片和版面的宽度、高度必须大于0！！");
const QString negativeSpacing = QStringLiteral("边距、间距和文字高度不能小于0！！");
const QString tooLarge = QStringLiteral("尺寸太大，超出了此打印质量下能生成的范围！！");
const QString noResolution = QStringLiteral("请选择打印质量！！");

bool Positive(double v) {
    return std::isfinite(v) && v > 0;
}
bool NotNegative(double v) {
    return std::isfinite(v) && v >= 0;
}
bool FitsPixels(double millimetres, int dpi) {
    return std::fabs(millimetres * Scale(dpi)) <= maxPixels;
}

} // namespace

double Scale(int dpi) {
    return dpi * 0.03937007874015748;
}

QString CountsWarning(int rows, int cols, int copies) {
    if (rows < 1 || cols < 1 || copies < 1)
        return tooSmallCounts;
    if (rows > kMaxCount || cols > kMaxCount || copies > kMaxCount)
        return tooLargeCounts;
    if ((qint64(rows) * cols) % copies != 0)
        return QStringLiteral("行数和列数乘积不是张数的整数倍！！");
    return {};
}

QString SizesWarning(const setting& s, int dpi) {
    // Without a resolution every length is 0 pixels: no sheet can be made.
    if (dpi < 1)
        return noResolution;
    const std::initializer_list<double> sizes = {s.photoWidth, s.photoHeight, s.pageWidth, s.pageHeight};
    const std::initializer_list<double> spacings = {s.lrMargin, s.tbMargin, s.textHeight,
                                                    s.autoLrSpacing == 1 ? 0.0 : s.lrSpacing,
                                                    s.autoTbSpacing == 1 ? 0.0 : s.tbSpacing};
    for (double v : sizes)
        if (!Positive(v))
            return badSizes;
    for (double v : spacings)
        if (!NotNegative(v))
            return negativeSpacing;
    for (const auto& lengths : {sizes, spacings})
        for (double v : lengths)
            if (!FitsPixels(v, dpi))
                return tooLarge;
    // A sheet is one picture, held to the suite's pixel limit like any other; a page that rounds
    // to nothing is not too large.
    const auto pixels = [dpi](double millimetres) {
        return std::max(1LL, static_cast<long long>(millimetres * Scale(dpi)));
    };
    const long long width = pixels(s.pageWidth), height = pixels(s.pageHeight);
    if (!zz::picture::SizeAllowed(width, height))
        return zz::picture::TooLargeText(QStringLiteral("版面"), width, height);
    return {};
}

QString ArrangeAndSpace(setting& s) {
    const int rows = s.rows, cols = s.cols, copies = s.copies;
    if (s.rowArrange == 1) {
        if (cols >= copies) {
            if (cols % copies != 0)
                return QStringLiteral("列数不是张数的整数倍！！");
        } else {
            if (copies % cols != 0)
                return QStringLiteral("张数不是列数的整数倍！！");
            if (rows % (copies / cols) != 0)
                return QStringLiteral("行数和列数乘积不是张数的整数倍！！");
        }
    } else {
        if (rows >= copies) {
            if (rows % copies != 0)
                return QStringLiteral("行数不是张数的整数倍！！");
        } else {
            if (copies % rows != 0)
                return QStringLiteral("张数不是行数的整数倍！！");
            if (cols % (copies / rows) != 0)
                return QStringLiteral("行数和列数乘积不是列数的整数倍！！");
        }
    }

    if (cols == 1) {
        s.lrSpacing = 0;
    } else if (s.autoLrSpacing == 1) {
        // Equal margins left and right.
        const double gap = (s.pageWidth - 2 * s.lrMargin - cols * s.photoWidth) / (cols - 1);
        if (gap < 0)
            return QStringLiteral("版面总宽度太小！！");
        s.lrSpacing = gap;
    } else {
        // Only the left margin counts: the last column must end within the page.
        const double limit = (s.pageWidth - s.lrMargin - cols * s.photoWidth) / (cols - 1);
        if (s.lrSpacing > limit)
            return QStringLiteral("左右间距太大！！");
    }

    const bool captionEachPhoto = s.textEachPhoto == 1;
    if (s.autoTbSpacing == 1) {
        double gap = 0;
        if (rows > 1)
            gap = captionEachPhoto
                      ? (s.pageHeight - (rows * (s.photoHeight + s.textHeight) + 2 * s.tbMargin)) / (rows - 1)
                      : (s.pageHeight - (2 * s.tbMargin + rows * s.photoHeight + s.textHeight)) / (rows - 1);
        if (gap < 0)
            return QStringLiteral("版面总高度太小！！");
        s.tbSpacing = gap;
    } else {
        const double total = captionEachPhoto
                                 ? rows * (s.photoHeight + s.textHeight + s.tbSpacing) + s.tbMargin
                                 : rows * (s.photoHeight + s.tbSpacing) + s.tbMargin + s.textHeight;
        if (total > s.pageHeight)
            return QStringLiteral("版面总高度太小！！");
    }
    return {};
}

QString LayoutWarning(setting& s, int dpi) {
    if (QString w = CountsWarning(s.rows, s.cols, s.copies); !w.isEmpty())
        return w;
    if (QString w = SizesWarning(s, dpi); !w.isEmpty())
        return w;
    return ArrangeAndSpace(s);
}

QString RunLayoutWarning(const setting& s) {
    // The window's checks on a copy: the run keeps the gaps as they were saved.
    setting accepted = s;
    if (QString w = LayoutWarning(accepted, s.dpi); !w.isEmpty())
        return w;
    setting typed = s;
    typed.autoLrSpacing = typed.autoTbSpacing = 0; // the run uses the stored gaps as they are
    if (QString w = SizesWarning(typed, s.dpi); !w.isEmpty())
        return w;
    // The farthest slot's right and bottom edges, caption included.
    const double right = (s.cols - 1.0) * (s.photoWidth + s.lrSpacing) + s.lrMargin + s.photoWidth;
    const double bottom = (s.rows - 1.0) * (s.photoHeight + s.textHeight + s.tbSpacing) + s.tbMargin +
                          s.photoHeight + s.textHeight;
    if (!FitsPixels(right, s.dpi) || !FitsPixels(bottom, s.dpi))
        return tooLarge;
    return {};
}

} // namespace printsheet
