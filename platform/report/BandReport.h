#pragma once

#include <QString>
#include <QStringList>

class QPagedPaintDevice;

// A band report as the print-sheet tool designed it: a title band on the first page, one
// detail band per row (text that wraps and grows its band), and a page footer on every page,
// on A4 portrait with 10 mm margins. Produced even with no rows.
namespace zz::report {

struct BandReport {
    QString description; // the print job's name
    QString title;       // centred in the title band
    QStringList rows;    // one detail band each, in order
};

// Paints the report on device (a QPrinter or a QPdfWriter), setting its page layout; returns
// the number of pages.
int Render(const BandReport& report, QPagedPaintDevice& device);

// The report's preview window, from which the user may print; returns when it is closed.
void Preview(const BandReport& report);

} // namespace zz::report
