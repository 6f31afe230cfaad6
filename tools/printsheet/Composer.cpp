#include "tools/printsheet/Composer.h"

#include "platform/picture/PictureReader.h"
#include "platform/text/Exception.h"
#include "platform/text/Text.h"
#include "tools/printsheet/LayoutRules.h"

#include <QFile>
#include <climits>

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
    try {
        return zz::picture::ReadPictureSize(slot.photo);
    } catch (const zz::Exception&) {
        throw PhotoUnreadable(QStringLiteral("相片“%1”无法读取").arg(slot.photoName));
    }
}

QString FileName(const QString& path) {
    return path.section(u'/', -1);
}

QString NumberedSheet(const SheetRun& run) {
    return run.destFolder + SheetFileName(run.sheetNo) + u'.' + run.Setting.destExt;
}

// The path of the sheet that slot starts, claimed for this run.
QString ClaimSheet(SheetRun& run, const Slot& slot) {
    if (slot.mode == 1) {
        const QString path = run.destFolder + slot.personSheet;
        if (QFile::encodeName(slot.personSheet).size() > NAME_MAX)
            throw zz::Exception(QStringLiteral("版面“%1”的名称太长").arg(slot.personSheet));
        if (!run.targets.Claim(path))
            throw zz::Exception(
                QStringLiteral("版面“%1”会覆盖原始相片或本次生成的版面").arg(slot.personSheet));
        return path;
    }
    // A sheet started again after a person failed on it keeps its name.
    if (run.claimedNo != run.sheetNo) {
        while (!run.targets.Claim(NumberedSheet(run))) {
            run.passedOver << FileName(NumberedSheet(run));
            ++run.sheetNo;
        }
        run.claimedNo = run.sheetNo;
    }
    return NumberedSheet(run);
}

// Creates the open sheet, blank, at the page's size and resolution.
bool CreateSheet(SheetRun& run) {
    const setting& s = run.Setting;
    const double scale = Scale(s.dpi);
    run.kept.clear();
    run.pending.clear();
    return run.library.CreatePic(Px(s.pageWidth * scale), Px(s.pageHeight * scale)) &&
           run.library.SetResolution(s.dpi);
}

bool Apply(Composition& library, const Drawing& drawing) {
    switch (drawing.kind) {
    case Drawing::Kind::Photo:
        return library.Piccompose(drawing.text, drawing.a, drawing.b, drawing.c, drawing.d);
    case Drawing::Kind::Caption:
        return library.DrawTextInPic(drawing.text, drawing.a, drawing.b, drawing.c, drawing.d);
    case Drawing::Kind::Line:
        return library.DrawLine(drawing.a, drawing.b, drawing.c, drawing.d, drawing.colour);
    }
    return false;
}

// Draws on the open sheet for the person being placed; raises zz::Exception with failure when
// the library cannot.
void Draw(SheetRun& run, Drawing drawing, const QString& failure) {
    Check(Apply(run.library, drawing), failure);
    run.pending << std::move(drawing);
}

// Saves the open sheet; false when the library could not write it.
bool SaveSheet(SheetRun& run) {
    const setting& s = run.Setting;
    const QString type = zz::text::Trim(s.destExt).toLower();
    bool saved = true;
    if (type == QLatin1String("bmp"))
        saved = run.library.Save(run.sheetPath, 0, 100);
    else if (type == QLatin1String("jpg"))
        saved = run.library.Save(run.sheetPath, 1, s.quality);
    ++run.sheetNo;
    run.open = false;
    run.kept.clear();
    run.pending.clear();
    return saved;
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

    // A sheet also starts when the slots outran the run's total and the last one was saved.
    if (a == 1 || !run.open) {
        run.sheetPath = ClaimSheet(run, slot);
        Check(CreateSheet(run),
              QStringLiteral("无法为相片“%1”建立版面“%2”").arg(slot.photoName, FileName(run.sheetPath)));
        run.open = true;
        run.drawn = false;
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
    Draw(run, {Drawing::Kind::Photo, slot.photo, x1, y1, x2, y2},
         QStringLiteral("相片“%1”无法放到版面上").arg(slot.photoName));
    run.drawn = true;
    if (!captionAtColumnEnd || row == s.rows) {
        const int top = Px(y1 + s.photoHeight * scale);
        Draw(run,
             {Drawing::Kind::Caption, zz::text::Trim(slot.caption), x1, top, Px(x1 + s.photoWidth * scale),
              Px(top + s.textHeight * scale)},
             QStringLiteral("相片“%1”的文字无法写到版面上").arg(slot.photoName));
    }

    if (s.drawLines == 1) {
        const double page = s.pageHeight * scale;
        const int width = Px(s.pageWidth * scale);
        const int top = Px(page - y1);
        const int bottom = Px((s.pageHeight - s.photoHeight) * scale - y1);
        const int right = Px(x1 + s.photoWidth * scale);
        const QString failure =
            QStringLiteral("无法在版面“%1”上为相片“%2”画线").arg(FileName(run.sheetPath), slot.photoName);
        const int lines[][4] = {{0, width, top, top},
                                {0, width, bottom, bottom},
                                {right, right, Px(page), 0},
                                {x1, x1, Px(page), 0}};
        for (const auto& l : lines)
            Draw(run, {Drawing::Kind::Line, QString(), l[0], l[1], l[2], l[3], lineColour}, failure);
    }

    if (slot.index == slot.total || a == per) {
        const QString sheet = FileName(run.sheetPath);
        if (SaveSheet(run))
            return;
        if (slot.mode == 1)
            throw zz::Exception(QStringLiteral("版面“%1”无法保存").arg(sheet));
        run.unsaved << sheet;
    }
}

void KeepPerson(SheetRun& run) {
    run.kept << run.pending;
    run.pending.clear();
}

void DropPerson(SheetRun& run) {
    const bool drawn = !run.pending.isEmpty();
    run.pending.clear();
    if (!drawn || !run.open)
        return;
    if (run.kept.isEmpty()) {
        // Nobody else is on the sheet: the next person starts it again under its name.
        run.open = false;
        run.drawn = false;
        return;
    }
    const QList<Drawing> kept = run.kept;
    bool redrawn = CreateSheet(run);
    for (const Drawing& drawing : kept)
        redrawn = redrawn && Apply(run.library, drawing);
    if (redrawn) {
        run.kept = kept;
        return;
    }
    run.unsaved << FileName(run.sheetPath);
    ++run.sheetNo;
    run.open = false;
}

void FinishSheet(SheetRun& run) {
    if (!run.open || !run.drawn)
        return;
    const QString sheet = FileName(run.sheetPath);
    if (!SaveSheet(run))
        run.unsaved << sheet;
}

} // namespace printsheet
