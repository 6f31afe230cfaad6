#include "tools/printsheet/Composer.h"

#include "platform/text/Exception.h"
#include "platform/text/Text.h"
#include "tools/printsheet/LayoutRules.h"

#include <QImageReader>

namespace printsheet {
namespace {

// Lengths become pixels by truncation toward zero; the layout rules keep them inside int.
int Px(double value) {
    return static_cast<int>(value);
}

void Check(bool done, const QString& failure) {
    if (!done)
        throw zz::Exception(failure);
}

QSize PixelSize(const Slot& slot) {
    QImageReader reader(slot.photo);
    const QSize size = reader.size();
    Check(size.isValid() && !size.isEmpty(),
          QStringLiteral("相片“%1”无法读取，生成在此停止。").arg(slot.photoName));
    return size;
}

void SaveSheet(SheetRun& run) {
    const setting& s = run.Setting;
    const QString type = zz::text::Trim(s.destExt).toLower();
    const QString failure = QStringLiteral("版面“%1”无法保存，生成在此停止。").arg(run.sheetPath);
    if (type == QLatin1String("bmp"))
        Check(run.library.Save(run.sheetPath, 0, 100), failure);
    else if (type == QLatin1String("jpg"))
        Check(run.library.Save(run.sheetPath, 1, s.quality), failure);
    ++run.sheetNo;
    run.open = false;
}

} // namespace

PhotoSize FitPhotoToSlot(const setting& s, QSize photoPixels) {
    const double iw = photoPixels.width(), ih = photoPixels.height();
    // A slot relatively wider than the photo: the photo takes the slot's height.
    if (s.photoWidth / s.photoHeight > iw / ih)
        return {Px(s.photoHeight * iw / ih), Px(s.photoHeight)};
    return {Px(s.photoWidth), Px(s.photoWidth * ih / iw)};
}

QString SheetFileName(int n) {
    return QStringLiteral("MV%1").arg(n, 5, 10, QLatin1Char('0'));
}

void ComposeSlot(SheetRun& run, const Slot& slot) {
    const setting& s = run.Setting;
    const double scale = Scale(s.dpi);
    const qint64 per = qint64(s.rows) * s.cols;
    qint64 a = slot.index % per;
    if (a == 0)
        a = per;
    qint64 row = 0, col = 0;
    if (s.rowArrange == 1) {
        row = (a + s.cols - 1) / s.cols;
        col = a % s.cols == 0 ? s.cols : a % s.cols;
    } else {
        col = (a + s.rows - 1) / s.rows;
        row = a % s.rows == 0 ? s.rows : a % s.rows;
    }
    const PhotoSize size = FitPhotoToSlot(s, PixelSize(slot));
    run.sheetPath =
        run.destFolder + (slot.mode == 1 ? slot.personSheet : SheetFileName(run.sheetNo) + u'.' + s.destExt);

    // A sheet also starts when the slots outran the run's total and the last one was saved.
    if (a == 1 || !run.open) {
        Check(run.library.CreatePic(Px(s.pageWidth * scale), Px(s.pageHeight * scale)),
              QStringLiteral("无法建立版面，生成在此停止。"));
        run.open = true;
    }

    const int x1 = Px(((col - 1) * (s.photoWidth + s.lrSpacing) + s.lrMargin) * scale);
    const int x2 = Px(x1 + size.w * scale);
    // Captions at the column end leave no room between the rows; row by row they cannot go
    // there, so they go under every photo.
    const bool captionAtColumnEnd = s.textEachPhoto != 1 && s.rowArrange != 1;
    const double rowPitch =
        captionAtColumnEnd ? s.photoHeight + s.tbSpacing : s.photoHeight + s.textHeight + s.tbSpacing;
    const int y1 = Px(((row - 1) * rowPitch + s.tbMargin) * scale);
    const int y2 = Px(y1 + size.h * scale);
    Check(run.library.Piccompose(slot.photo, x1, y1, x2, y2),
          QStringLiteral("相片“%1”无法放到版面上，生成在此停止。").arg(slot.photoName));
    if (!captionAtColumnEnd || row == s.rows) {
        const int top = Px(y1 + s.photoHeight * scale);
        Check(run.library.DrawTextInPic(zz::text::Trim(slot.caption), x1, top, Px(x1 + s.photoWidth * scale),
                                        Px(top + s.textHeight * scale)),
              QStringLiteral("相片“%1”的文字无法写到版面上，生成在此停止。").arg(slot.photoName));
    }

    if (s.drawLines == 1) {
        const double page = s.pageHeight * scale;
        const int width = Px(s.pageWidth * scale);
        const int top = Px(page - y1);
        const int bottom = Px((s.pageHeight - s.photoHeight) * scale - y1);
        const int right = Px(x1 + s.photoWidth * scale);
        const QString failure = QStringLiteral("无法在版面上画线，生成在此停止。");
        Check(run.library.DrawLine(0, width, top, top, lineColour), failure);
        Check(run.library.DrawLine(0, width, bottom, bottom, lineColour), failure);
        Check(run.library.DrawLine(right, right, Px(page), 0, lineColour), failure);
        Check(run.library.DrawLine(x1, x1, Px(page), 0, lineColour), failure);
    }

    if (slot.index == slot.total || a == per)
        SaveSheet(run);
}

void FinishSheet(SheetRun& run) {
    if (run.open)
        SaveSheet(run);
}

} // namespace printsheet
