/*
 * Tests Workbook against an .xls written on the fly by python3 with xlwt and against a stored
 * formulas file. It checks sheet names and selection, row and column counts, each cell's kind and
 * text, stored formula results, the fifteen-digit text of numbers, and the errors for damaged,
 * missing, special or oversized files. Cells are addressed from 1, so xlwt's row 0, column 0 is
 * cell(1, 1). Each test that needs a fresh workbook writes one into its own QTemporaryDir, which
 * is removed when the test ends.
 */
#include "platform/excel/Workbook.h"
#include "platform/text/Exception.h"
#include "tests/harness/TestMain.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace zz::excel {
namespace {

// A workbook written by Debian's python3-xlwt: Chinese headers with a blank one, numbers, an
// 18-digit ID number, a date, a date with a time, blank cells, and a second sheet.
QString WriteWorkbook(const QString& folder) {
    const QString path = folder + "/people.xls";
    QProcess python;
    // The path follows the "-c" script as an extra argument, so the script sees it as sys.argv[1].
    python.start("/usr/bin/python3", {"-c", R"(
import sys, datetime, xlwt
wb = xlwt.Workbook(encoding='utf-8')
ws = wb.add_sheet('人员')
for c, h in enumerate(['姓名', '编号', '', ' 备注 ']):
    if h: ws.write(0, c, h)
ws.write(1, 0, '张三'); ws.write(1, 1, 110101199001011234); ws.write(1, 3, "O'Brien")
ws.write(2, 1, 42); ws.write(2, 2, 3.5); ws.write(2, 3, -0.25)
ws.write(3, 0, datetime.date(2020, 1, 5), xlwt.easyxf(num_format_str='yyyy-mm-dd'))
ws.write(3, 1, datetime.datetime(2021, 12, 3, 8, 5, 9), xlwt.easyxf(num_format_str='yyyy-mm-dd hh:mm:ss'))
ws.write(5, 4, 1e15)
wb.add_sheet('Sheet2').write(0, 0, 'x')
wb.save(sys.argv[1])
)",
                                      path});
    // A failed run is reported with python's stderr, but the path is still returned, so the test
    // goes on with a path that may hold no file.
    python.waitForFinished(60000);
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return path;
}

TEST(WorkbookTest, CellsReadAsTheVariantConversionGaveThem) {
    QTemporaryDir dir;
    Workbook book(WriteWorkbook(dir.path()));
    EXPECT_EQ(book.sheetNames(), QStringList({"人员", "Sheet2"}));
    EXPECT_EQ(book.selectedSheet(), 0);
    // The last cell xlwt wrote is its row 5, column 4 (the 1e15), which becomes row 6, column 5.
    EXPECT_EQ(book.rowCount(), 6);
    EXPECT_EQ(book.columnCount(), 5);
    struct Expected {
        int row, column;
        CellKind kind;
        const char* text;
    };
    // The 18-digit ID stays a Number whose text is cut to 15 significant digits. The blank header
    // and unwritten cells read as Empty with empty text, and so do (7, 1) and (1, 6), which lie
    // past the used range.
    const Expected cells[] = {
        {1, 1, CellKind::Text, "姓名"},
        {1, 2, CellKind::Text, "编号"},
        {1, 3, CellKind::Empty, ""},
        {1, 4, CellKind::Text, " 备注 "},
        {2, 2, CellKind::Number, "1.10101199001011E+17"},
        {2, 4, CellKind::Text, "O'Brien"},
        {3, 1, CellKind::Empty, ""},
        {3, 2, CellKind::Number, "42"},
        {3, 3, CellKind::Number, "3.5"},
        {3, 4, CellKind::Number, "-0.25"},
        {4, 1, CellKind::Date, "2020/1/5"},
        {4, 2, CellKind::Date, "2021/12/3 8:05:09"},
        {5, 1, CellKind::Empty, ""},
        {6, 5, CellKind::Number, "1E+15"},
        {7, 1, CellKind::Empty, ""},
        {1, 6, CellKind::Empty, ""},
    };
    for (const Expected& e : cells) {
        const Cell cell = book.cell(e.row, e.column);
        EXPECT_EQ(cell.kind, e.kind) << e.row << "," << e.column;
        EXPECT_EQ(cell.text, QString::fromUtf8(e.text)) << e.row << "," << e.column;
    }
    // number keeps the whole double, so only the text loses digits.
    EXPECT_EQ(book.cell(2, 2).number, 110101199001011234.0);
    EXPECT_EQ(book.cell(3, 4).number, -0.25);
    // After the switch, counts and cells refer to Sheet2; index 2 is past both sheets.
    book.selectSheet(1);
    EXPECT_EQ(book.rowCount(), 1);
    EXPECT_EQ(book.cell(1, 1).text, "x");
    EXPECT_THROW(book.selectSheet(2), Exception);
}

// Saved by LibreOffice: formulas keep the result they had when the file was saved.
TEST(WorkbookTest, FormulaCellsGiveTheirStoredResults) {
    Workbook book(zz::test::DataDir() + "/formulas.xls");
    EXPECT_EQ(book.sheetNames(), QStringList({"公式"}));
    EXPECT_EQ(book.rowCount(), 12);
    EXPECT_EQ(book.columnCount(), 2);
    // One expected pair per row of column 2; column 1's text labels a failure. #DIV/0! and =""
    // both read as Empty, a time-only result is a Date whose text has no date, and the long text
    // is "证照" repeated 3000 times.
    const std::pair<CellKind, QString> results[] = {
        {CellKind::Text, "结果"},
        {CellKind::Number, "3.5"},
        {CellKind::Text, "张三"},
        {CellKind::Boolean, "True"},
        {CellKind::Boolean, "False"},
        {CellKind::Empty, ""}, // #DIV/0!
        {CellKind::Empty, ""}, // =""
        {CellKind::Date, "2024/3/5"},
        {CellKind::Date, "2021/12/3 8:05:09"},
        {CellKind::Date, "8:05:09"},
        {CellKind::Text, QString("证照").repeated(3000)},
        {CellKind::Number, "1.10101199001011E+17"},
    };
    for (int row = 1; row <= 12; ++row) {
        const Cell cell = book.cell(row, 2);
        EXPECT_EQ(cell.kind, results[row - 1].first) << book.cell(row, 1).text.toStdString();
        EXPECT_EQ(cell.text, results[row - 1].second) << book.cell(row, 1).text.toStdString();
    }
    // Row 12's stored result is the double sum of the two parts, which rounds like the 18-digit
    // literal above.
    EXPECT_EQ(book.cell(12, 2).number, 110101199001011000.0 + 234); // as Calc added them
}

TEST(WorkbookTest, NumbersHaveFifteenSignificantDigits) {
    // Negative zero prints as "0"; up to 15 digits print in full, and 1e15, with 16, switches to
    // "1E+15"; 1/3 shows 15 significant digits; 0.0001 stays plain while 0.00001 becomes "1E-05"
    // with a two-digit exponent.
    const std::pair<double, const char*> cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {130, "130"},
        {6.66, "6.66"},
        {1.0 / 3, "0.333333333333333"},
        {123456789012345.0, "123456789012345"},
        {999999999999999.0, "999999999999999"},
        {1e15, "1E+15"},
        {110101199001011234.0, "1.10101199001011E+17"},
        {-1.5e20, "-1.5E+20"},
        {0.0001, "0.0001"},
        {0.00001, "1E-05"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(NumberText(value), QString::fromLatin1(text)) << value;
}

TEST(WorkbookTest, MissingTruncatedOrForeignFilesAreClearErrors) {
    QTemporaryDir dir;
    const QString good = WriteWorkbook(dir.path());
    QFile source(good);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray bytes = source.readAll();
    // Each case overwrites the same bad.xls. The throw may come from the constructor or from any
    // cell read, and either passes.
    const std::pair<const char*, QByteArray> cases[] = {
        {"empty", QByteArray()},
        {"cut in the header", bytes.left(300)},
        {"cut after the header", bytes.left(1024)},
        {"cut in half", bytes.left(bytes.size() / 2)},
        {"text", QByteArray("name,id\r\nzhang,1\r\n")},
    };
    for (const auto& [what, content] : cases) {
        const QString path = dir.filePath("bad.xls");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        EXPECT_THROW(
            {
                Workbook book(path);
                for (int r = 1; r <= book.rowCount(); ++r)
                    for (int c = 1; c <= book.columnCount(); ++c)
                        book.cell(r, c);
            },
            Exception)
            << what;
    }
    // A file that does not exist must throw already at construction.
    EXPECT_THROW(Workbook(dir.filePath("missing.xls")), Exception);
}

// A FIFO or a device would block the reader or never end; a file larger than the format
// allows is not a workbook. All are refused before anything reads them, naming the file.
TEST(WorkbookTest, OnlyRegularFilesWithinTheFormatsSizeAreRead) {
    QTemporaryDir dir;
    // A FIFO, a link to /dev/zero, the temporary folder itself, and a file one byte over 2048 MiB.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("pipe.xls")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("/dev/zero", dir.filePath("zero.xls")));
    QFile huge(dir.filePath("huge.xls"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // resize only sets the length, so the file is sparse and takes no real disk space.
    ASSERT_TRUE(huge.resize(qint64(2048) * 1024 * 1024 + 1)); // sparse
    huge.close();
    // Each message must contain the path and the reason text.
    const std::pair<QString, const char*> cases[] = {
        {dir.filePath("pipe.xls"), "不是普通文件"},
        {dir.filePath("zero.xls"), "不是普通文件"},
        {dir.path(), "不是普通文件"},
        {dir.filePath("huge.xls"), "上限 2048 MiB"},
    };
    for (const auto& [path, reason] : cases) {
        try {
            Workbook book(path);
            // Getting here means the constructor accepted the path instead of throwing.
            ADD_FAILURE() << "read " << path.toStdString();
        } catch (const Exception& error) {
            EXPECT_TRUE(error.message().contains(path)) << error.message().toStdString();
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(reason))) << error.message().toStdString();
        }
    }
}

} // namespace
} // namespace zz::excel
