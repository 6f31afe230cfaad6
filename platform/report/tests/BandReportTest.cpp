/*
 * Checks Render's output by writing PDFs with QPdfWriter and reading them back with the pdftotext
 * and pdfinfo programs. The text and page count read back are compared with what Render returned.
 * A further test checks that Preview sends its dialog through the test prompter.
 */
#include "platform/report/BandReport.h"
#include "tests/harness/TestMain.h"

#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The text of a PDF as an independent reader (poppler's pdftotext) sees it.
QString PdfText(const QString& path) {
    QProcess p;
    // -layout keeps the page's arrangement, and "-" sends the text to standard output. If the
    // program cannot run, the text is empty and the checks on it fail.
    p.start("pdftotext", {"-layout", path, "-"});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

int PdfPages(const QString& path) {
    QProcess p;
    p.start("pdfinfo", {path});
    p.waitForFinished(30000);
    // Takes the count from pdfinfo's "Pages:" line, or -1 when no such line appears.
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n'))
        if (line.startsWith("Pages:"))
            return line.mid(6).trimmed().toInt();
    return -1;
}

} // namespace

TEST(BandReport, PrintsTheTitleAndOneRowPerName) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath("r.pdf");
    zz::report::BandReport report{QStringLiteral("详细信息"),
                                  QStringLiteral("未找到相片信息"),
                                  {QStringLiteral("张三"), "li-si", QStringLiteral("王五.jpg")}};
    {
        // The inner scope destroys the writer before the file is read back.
        QPdfWriter writer(pdf);
        EXPECT_EQ(zz::report::Render(report, writer), 1);
    }
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("未找到相片信息"))) << text.toStdString();
    for (const QString& row : report.rows)
        EXPECT_TRUE(text.contains(row)) << row.toStdString();
    // The rows must appear in the order they were given.
    EXPECT_LT(text.indexOf(QStringLiteral("张三")), text.indexOf("li-si"));
    EXPECT_EQ(PdfPages(pdf), 1);
}

TEST(BandReport, IsProducedWithNoRowsAndRunsOverPagesWithMany) {
    QTemporaryDir dir;
    zz::report::BandReport empty{"d", QStringLiteral("未找到相片信息"), {}};
    {
        QPdfWriter writer(dir.filePath("empty.pdf"));
        EXPECT_EQ(zz::report::Render(empty, writer), 1);
    }
    EXPECT_TRUE(PdfText(dir.filePath("empty.pdf")).contains(QStringLiteral("未找到相片信息")));

    // 277 mm of page less a 10.6 mm footer and the title band: 24 rows of 10.6 mm a page.
    zz::report::BandReport many{"d", "t", {}};
    for (int i = 0; i < 60; ++i)
        many.rows << QStringLiteral("person-%1").arg(i);
    {
        QPdfWriter writer(dir.filePath("many.pdf"));
        // 60 rows: 24 fit under the title on the first page, 25 fit on the second, and the last 11
        // go on the third.
        EXPECT_EQ(zz::report::Render(many, writer), 3);
    }
    EXPECT_EQ(PdfPages(dir.filePath("many.pdf")), 3);
    EXPECT_TRUE(PdfText(dir.filePath("many.pdf")).contains("person-59"));
}

TEST(BandReport, PreviewGoesThroughThePrompter) {
    zz::report::BandReport report{QStringLiteral("详细信息"), "t", {"a"}};
    bool shown = false;
    // The handler records whether the dialog it receives is a print preview, then returns 0.
    zz::test::Fake().modals.push_back([&](QDialog& d) {
        shown = dynamic_cast<QPrintPreviewDialog*>(&d) != nullptr;
        return 0;
    });
    zz::report::Preview(report);
    EXPECT_TRUE(shown);
}
