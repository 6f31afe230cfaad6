/*
 * Lays out a BandReport on A4 pages. Render sets the device's page layout and converts the
 * design's millimetres into device units. It draws the title band, then each row as a wrapped
 * detail band, starting a new page whenever a row would reach the footer band, and counts the
 * pages. Preview gives the same Render to a print preview dialog, which calls it whenever it needs
 * the pages, and shows the dialog through the prompter.
 */
#include "platform/report/BandReport.h"

#include "platform/ui/Prompter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace zz::report {
namespace {

// The design's measures, in millimetres.
constexpr double bandHeight = 10.6;
constexpr double titleLeft = 67.7;
constexpr double detailLeft = 8.5;
constexpr double detailTop = 2.1;
constexpr double pageWidth = 210, pageHeight = 297, margin = 10;

QFont ReportFont() {
    QFont font;
    // 宋体 where it is installed, else the CJK font the suite ships with.
    font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"), QStringLiteral("WenQuanYi Zen Hei")});
    font.setPointSizeF(12);
    return font;
}

} // namespace

int Render(const BandReport& report, QPagedPaintDevice& device) {
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(margin, margin, margin, margin), QPageLayout::Millimeter));
    QPainter painter(&device);
    // Device units per millimetre; every measure below is multiplied by it.
    const double mm = device.logicalDpiX() / 25.4;
    const double usableWidth = (pageWidth - 2 * margin) * mm;
    const double usableHeight = (pageHeight - 2 * margin) * mm;
    const double band = bandHeight * mm;
    // With 277 mm usable, rows must end by 266.4 mm, because the last 10.6 mm are kept for the
    // footer.
    const double bottom = usableHeight - band; // the page footer band
    painter.setFont(ReportFont());
    // Measured against the device, so text sizes come out in the same units as mm.
    const QFontMetricsF metrics(painter.font(), &device);

    int pages = 1;
    double y = 0;
    // Title: centred on its label, which starts 67.7 mm from the left.
    const double titleWidth = usableWidth - 2 * titleLeft * mm;
    // 190 − 2 × 67.7 = 54.6 mm; a longer title widens the rectangle to its own advance instead of
    // wrapping.
    painter.drawText(
        QRectF(titleLeft * mm, 0, std::max(titleWidth, metrics.horizontalAdvance(report.title)), band),
        Qt::AlignHCenter | Qt::AlignTop, report.title);
    y += band;

    const double textWidth = usableWidth - detailLeft * mm;
    for (const QString& row : report.rows) {
        const QRectF needed = metrics.boundingRect(QRectF(0, 0, textWidth, 1e9), Qt::TextWordWrap, row);
        // A row takes at least one band, and longer text grows it.
        const double height = std::max(band, detailTop * mm + needed.height());
        // The y > 0 test means a row already at the top of a page is drawn there even if it does
        // not fit, so no page is left empty.
        if (y + height > bottom && y > 0) {
            device.newPage();
            ++pages;
            y = 0;
        }
        painter.drawText(QRectF(detailLeft * mm, y + detailTop * mm, textWidth, needed.height()),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, row);
        y += height;
    }
    return pages;
}

void Preview(const BandReport& report) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(report.description);
    QPrintPreviewDialog preview(&printer);
    preview.setWindowTitle(report.description);
    // Render sets the page layout again on every repaint the dialog asks for.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&report](QPrinter* p) { Render(report, *p); });
    ui::prompter().ShowModal(preview);
}

} // namespace zz::report
