#pragma once

#include "tools/printsheet/Setting.h"

#include <QString>

// What a print-sheet layout must satisfy before a sheet can be laid out with it. Each check
// returns the warning to show, or "" when the layout passes.
namespace printsheet {

// Pixels per millimetre at dpi.
double Scale(int dpi);

// The most rows, columns or copies a sheet may have: more cannot be cut apart by hand, and a
// hand-edited file with thousands would keep a run busy for minutes on every person.
constexpr int kMaxCount = 100;

// Rows, columns and copies from 1 to kMaxCount, and sheets that hold whole sets of copies
// (rows × cols a multiple of copies).
QString CountsWarning(int rows, int cols, int copies);

// A resolution of at least 1 dpi; photo and page sizes above 0, margins, typed gaps and the
// caption height not below 0, all of them finite and small enough that their pixels at dpi stay
// far inside int arithmetic; a page whose pixels at dpi are within the suite's pixel limit.
// Gaps that the acceptance computes (autoLrSpacing, autoTbSpacing) are not looked at.
QString SizesWarning(const setting& s, int dpi);

// The arrangement check and the gaps: the copies of a photo must fill whole rows (row by row)
// or whole columns (column by column); computed gaps are filled in, typed gaps must let the
// slots end within the page. Counts and sizes must have passed the checks above.
QString ArrangeAndSpace(setting& s);

// Every check of the settings window's "确定", in its order, at resolution dpi: the counts,
// the sizes, the arrangement and the gaps (computed gaps are filled into s).
QString LayoutWarning(setting& s, int dpi);

// What a run refuses in a setting read from the file (which may have been edited by hand):
// whatever the settings window would refuse, stored gaps that are negative or out of pixel
// range, and a farthest slot out of pixel range.
QString RunLayoutWarning(const setting& s);

} // namespace printsheet
