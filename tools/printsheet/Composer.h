#pragma once

#include "platform/fs/RunTargets.h"
#include "platform/text/Exception.h"
#include "tools/printsheet/Setting.h"

#include <QSize>
#include <QString>
#include <QStringList>

// The slot composer: places each copy of each person's photo on the current print sheet, with
// its caption and cutting lines, and saves the sheets, all through the composition library.
namespace printsheet {

// What the composer asks of the composition library (pixel coordinates of the current sheet,
// top-left origin except for lines). Each returns whether it did its work.
class Composition {
public:
    virtual ~Composition() = default;
    virtual bool CreatePic(int width, int height) = 0;
    // The current sheet's resolution, written into its file so it prints at its size.
    virtual bool SetResolution(int dotsPerInch) = 0;
    virtual bool Piccompose(const QString& photo, int left, int top, int right, int bottom) = 0;
    virtual bool DrawTextInPic(const QString& text, int left, int top, int right, int bottom) = 0;
    // y measured upward from the sheet's bottom edge.
    virtual bool DrawLine(int x1, int x2, int y1, int y2, int colour) = 0;
    // format 0 BMP, 1 JPEG of quality.
    virtual bool Save(const QString& path, int format, int quality) = 0;
};

// The colour of the cutting lines: red.
constexpr int lineColour = 16711680;

// One thing drawn on a sheet: a photo pasted (text its path), a caption written or a line
// drawn (a to d the coordinates in the library's order).
struct Drawing {
    enum class Kind { Photo, Caption, Line } kind = Kind::Photo;
    QString text;
    int a = 0, b = 0, c = 0, d = 0;
    int colour = 0;
};

// One run's sheets: the setting they are laid out by, where they go, the number of the current
// sheet and whether it is open (created and not yet saved).
struct SheetRun {
    SheetRun(Composition& library, const setting& s, const QString& destFolder)
        : library(library), Setting(s), destFolder(destFolder) {}

    Composition& library;
    const setting& Setting;
    QString destFolder; // ends in "/"
    // The run's sources and the sheets it has claimed: no sheet replaces either.
    zz::fs::RunTargets targets;
    int sheetNo = 1;
    int claimedNo = 0; // the numbered sheet whose name is claimed, 0 before the first
    bool open = false;
    bool drawn = false;     // a photo is on the open sheet
    QString sheetPath;      // where the open sheet is saved
    QStringList passedOver; // numbered sheet names not used, as a source has them
    QStringList unsaved;    // numbered sheets the library could not write
    // What is on the open sheet, so that it can be drawn again without a person who failed half
    // way: the drawings of the people kept on it, and those of the person being placed.
    QList<Drawing> kept;
    QList<Drawing> pending;
};

// The photo of a slot cannot be read: its person is left out and the run goes on.
class PhotoUnreadable : public zz::Exception {
public:
    using zz::Exception::Exception;
};

// One copy of one person's photo.
struct Slot {
    // 1: one sheet per person (rows × cols = copies), named personSheet; 0: numbered sheets.
    int mode = 0;
    QString photo;       // the file pasted
    QString photoName;   // how the user knows the photo, for messages
    qint64 total = 0;    // slots of the whole run
    qint64 index = 0;    // this slot's number over the run, from 1
    QString caption;     // trimmed before it is drawn
    QString personSheet; // the sheet's file name in mode 1
};

// The photo's size in the slot, in whole millimetres, keeping its proportions.
struct PhotoSize {
    int w = 0;
    int h = 0;
};
PhotoSize FitPhotoToSlot(const setting& s, QSize photoPixels);

// "MV" and the sheet number, at least five digits: MV00007, MV12345, MV20000.
QString SheetFileName(int n);

// Places one slot: starts a sheet at its first slot, pastes the photo into the slot's top-left
// corner, writes the caption under it (under every photo, or under a column's bottom photo when
// captions go at the column end), draws the cutting lines when asked, and saves the sheet when
// it is full or when this is the run's last slot.
// A sheet's name is claimed when the sheet starts: a numbered sheet passes over a name that
// one of the run's sources has (the next number is taken, the name kept in passedOver); a
// person's sheet whose name is a source or an earlier sheet of the run, or too long for a file
// name, raises zz::Exception before anything is drawn. A numbered sheet the library cannot
// save goes to unsaved. Raises PhotoUnreadable when the photo cannot be read, and zz::Exception
// naming the photo or the sheet when the library fails.
void ComposeSlot(SheetRun& run, const Slot& slot);

// The person whose slots were placed since the last KeepPerson or DropPerson stays on the sheet.
void KeepPerson(SheetRun& run);

// Takes the person whose slots were being placed off the open sheet, which is drawn again with
// the people kept on it; nothing of the person stays. A sheet that cannot be drawn again is
// lost with its people and named in unsaved; the next person starts the next sheet.
void DropPerson(SheetRun& run);

// Saves the open sheet when a photo is on it: the last sheet of a run whose slots ended before
// the total. A sheet that cannot be saved goes to unsaved.
void FinishSheet(SheetRun& run);

} // namespace printsheet
