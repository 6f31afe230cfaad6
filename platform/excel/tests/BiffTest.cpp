/*
 * Tests ParseWorkbook, DateCellText and IsDateFormat against workbooks built byte by byte with the
 * BiffBytes helpers. The cases cover shared strings split across CONTINUE records, each cell
 * record kind, cell formats with the 1904 date system, and the conversion of serial numbers to
 * date text. Further cases sort format codes into dates and numbers and check that damaged or
 * unsupported files are refused with the expected reason text.
 */
#include "platform/excel/Biff.h"
#include "platform/excel/tests/BiffBytes.h"
#include "platform/text/Exception.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>

namespace zz::excel {
namespace {

using namespace test;

// Flattens cells into "row,column" and text pairs in stored order, so one comparison checks
// places, order and texts together. Rows and columns show from 1, so a record's row 0, column 1
// appears as "1,2".
std::vector<std::pair<QString, QString>> Texts(const Sheet& sheet) {
    std::vector<std::pair<QString, QString>> texts;
    for (const PlacedCell& placed : sheet.cells)
        texts.push_back({QStringLiteral("%1,%2").arg(placed.row).arg(placed.column), placed.cell.text});
    return texts;
}

// Shared strings whose characters cross into a CONTINUE record change their width there;
// formatting runs and phonetic data that cross it do not.
TEST(Biff, SharedStringsRunOnThroughContinueRecords) {
    const QByteArray wide = QByteArray("\x01", 1) + "\xC1\x8B\x67\x71"; // 证照 in UTF-16LE
    // The second string declares 4 characters but holds two compressed ones here; the other two
    // follow in the next record, written wide. The third string's formatting run data is split
    // between the two CONTINUE records and must be skipped rather than read as characters.
    const QByteArray sst = Record(0x00FC, Le32(4) + Le32(3) + Text16("abc") + Le16(4) + '\0' + "AB") +
                           Record(0x003C, wide + Le16(2) + char(0x08) + Le16(1) + "xy" + Le16(0)) +
                           Record(0x003C, Le16(0));
    // The last cell refers to string 9 of a table of three; the expected texts leave it out.
    const QByteArray cells = CellRecord(0x00FD, 0, 0, 0, Le32(0)) + CellRecord(0x00FD, 0, 1, 0, Le32(1)) +
                             CellRecord(0x00FD, 1, 0, 0, Le32(2)) + CellRecord(0x00FD, 1, 1, 0, Le32(9));
    const std::vector<Sheet> sheets = ParseWorkbook(CompoundFile(WorkbookStream(sst, cells)));
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0].name, "S1");
    EXPECT_EQ(Texts(sheets[0]),
              (std::vector<std::pair<QString, QString>>{{"1,1", "abc"}, {"1,2", "AB证照"}, {"2,1", "xy"}}));
    EXPECT_EQ(sheets[0].rows, 2); // the cell with no such string still counts
    EXPECT_EQ(sheets[0].columns, 2);
}

TEST(Biff, CellsOfEveryRecordKind) {
    const QByteArray cells = CellRecord(0x027E, 0, 0, 0, Le32((12345u << 2) | 3)) + // RK integer / 100
                             CellRecord(0x027E, 0, 1, 0, Le32(std::uint32_t(-7) << 2 | 2)) + // RK integer
                             CellRecord(0x027E, 0, 2, 0, LeDouble(1.5).right(4)) + // RK high half of a double
                             Record(0x00BD, Le16(1) + Le16(1) + Le16(0) + Le32(4 << 2 | 2) + Le16(0) +
                                                Le32(5 << 2 | 2) + Le16(2)) +
                             CellRecord(0x0203, 2, 0, 0, LeDouble(0.1)) +             // NUMBER
                             CellRecord(0x0205, 2, 1, 0, QByteArray("\x01\x00", 2)) + // BOOLERR true
                             CellRecord(0x0205, 2, 2, 0, QByteArray("\x07\x01", 2)) + // BOOLERR #DIV/0!
                             CellRecord(0x0204, 3, 0, 0, Text16("label")) +           // LABEL
                             CellRecord(0x0203, 3, 1, 0, LeDouble(1)) +
                             CellRecord(0x0203, 3, 1, 0, LeDouble(2)) + // the later one holds
                             CellRecord(0x0201, 5, 3, 0, {}) +          // BLANK: used, empty
                             Record(0x00BE, Le16(6) + Le16(0) + Le16(0) + Le16(0) + Le16(1)) + // MULBLANK
                             CellRecord(0x0203, 7, 300, 0, LeDouble(9)); // beyond column IV
    const Sheet sheet = ParseWorkbook(CompoundFile(WorkbookStream({}, cells)))[0];
    // The #DIV/0! error cell, the BLANK and MULBLANK cells and the cell at column 300 give no
    // text.
    EXPECT_EQ(Texts(sheet), (std::vector<std::pair<QString, QString>>{{"1,1", "123.45"},
                                                                      {"1,2", "-7"},
                                                                      {"1,3", "1.5"},
                                                                      {"2,2", "4"},
                                                                      {"2,3", "5"},
                                                                      {"3,1", "0.1"},
                                                                      {"3,2", "True"},
                                                                      {"4,1", "label"},
                                                                      {"4,2", "2"}}));
    // Index 6 in stored order is "3,2", the BOOLERR true cell, kept as a Boolean and not a number.
    EXPECT_EQ(sheet.cells[6].cell.kind, CellKind::Boolean);
    // Blank cells still widen the used range. MULBLANK's record row 6 gives 7 rows and BLANK's
    // column 3 gives 4 columns, while the cell at column 300 widens neither.
    EXPECT_EQ(sheet.rows, 7);
    EXPECT_EQ(sheet.columns, 4);
}

// Cell formats name number formats; numbers shown through a date or time format are dates,
// counted from 1900 or, when the workbook says so, from 1904.
TEST(Biff, DatesFollowTheCellFormatsAndTheDateSystem) {
    QByteArray globals =
        Record(0x041E, Le16(164) + Text16("yyyy\"\xC4\xEA\"m") /* a quoted non-date word */) +
        Record(0x041E, Le16(165) + Text16("[Red]0.00;[Blue]-0.00"));
    // Cell format xf refers to number format 0, 14, 164, 165, 31 or 22 in turn, and the cell at
    // column xf uses format xf. Built-in 14, 31 and 22 and custom 164 read as dates; 0 and the
    // coloured 165 stay numbers.
    for (const int format : {0, 14, 164, 165, 31, 22})
        globals += Record(0x00E0, Le16(0) + Le16(format) + QByteArray(16, '\0'));
    QByteArray cells;
    for (int xf = 0; xf < 6; ++xf)
        cells += CellRecord(0x0203, 0, xf, xf, LeDouble(45356.5));
    const auto texts = [&](const QByteArray& extra) {
        const std::vector<Sheet> sheets = ParseWorkbook(CompoundFile(WorkbookStream(globals + extra, cells)));
        std::vector<QString> result;
        for (const PlacedCell& placed : sheets[0].cells)
            result.push_back(placed.cell.text);
        return result;
    };
    // The .5 fraction shows as 12:00:00 even under format 14, so the time of day is kept whatever
    // the date format.
    EXPECT_EQ(texts({}), (std::vector<QString>{"45356.5", "2024/3/5 12:00:00", "2024/3/5 12:00:00", "45356.5",
                                               "2024/3/5 12:00:00", "2024/3/5 12:00:00"}));
    // With the 1904 setting, the same serial lands four years and a day later.
    EXPECT_EQ(texts(Record(0x0022, Le16(1)))[1], "2028/3/6 12:00:00");
}

TEST(Biff, DateTextsOfSerialNumbers) {
    struct Case {
        double serial;
        bool from1904;
        const char* text; // nullptr: no date
    };
    // Serials 59 and 61 lie either side of 60, which no case tests. A fraction a hair under the
    // next day rounds up to that day. A serial below 1 gives a time alone (29105 seconds is
    // 8:05:05). The last second of 9999 rounds down to 23:59:58. Anything past that, or negative,
    // is no date.
    const Case cases[] = {
        {1, false, "1900/1/1"},
        {59, false, "1900/2/28"},
        {61, false, "1900/3/1"},
        {45356, false, "2024/3/5"},
        {45356.999999999, false, "2024/3/6"},
        {29105.0 / 86400, false, "8:05:05"},
        {0, true, "1904/1/1"},
        {2958465.99998, false, "9999/12/31 23:59:58"},
        {2958466, false, nullptr},
        {6e158, false, nullptr},
        {-1, false, nullptr},
    };
    for (const Case& c : cases) {
        const QString text = DateCellText(c.serial, c.from1904);
        // Only a null QString, not merely an empty one, means no date.
        if (c.text == nullptr)
            EXPECT_TRUE(text.isNull()) << c.serial << " " << text.toStdString();
        else
            EXPECT_EQ(text, QString::fromLatin1(c.text)) << c.serial;
    }
}

TEST(Biff, DateFormatsAreTellTFromNumberFormats) {
    // Letters inside quotes, after a backslash or in an exponent do not make a date. Date letters
    // after a bracketed prefix, or an elapsed [h], still do.
    const std::pair<QString, bool> codes[] = {
        {"General", false},
        {"G/通用格式", false},
        {"0.00E+00", false},
        {"#,##0.00_);[Red](#,##0.00)", false},
        {"0.00 \"days\"", false},
        {"@", false},
        {"yyyy\"年\"m\"月\"d\"日\"", true},
        {"[$-804]yyyy/m/d", true},
        {"h:mm AM/PM", true},
        {"[h]:mm:ss", true},
        {"mm:ss.0", true},
        {"\\d0", false},
    };
    for (const auto& [code, date] : codes)
        EXPECT_EQ(IsDateFormat(200, code), date) << code.toStdString();
    // With an empty code, the built-in index alone decides.
    for (const int index : {14, 22, 31, 45, 57})
        EXPECT_TRUE(IsDateFormat(index, QString())) << index;
    for (const int index : {0, 2, 10, 49})
        EXPECT_FALSE(IsDateFormat(index, QString())) << index;
}

// Whatever the damage, the reader stops with a reason and never runs on forever.
TEST(Biff, RefusesPasswordsOlderFormatsAndDamage) {
    const QByteArray good = CompoundFile(WorkbookStream({}, CellRecord(0x0203, 0, 0, 0, LeDouble(1))));
    QByteArray fatLoop = good;
    // Offset 512+8 is the allocation table's entry for sector 2, where the stream starts; it now
    // points to itself.
    qToLittleEndian(std::uint32_t(2), fatLoop.data() + 512 + 8); // sector 2 follows itself
    QByteArray treeLoop = good;
    qToLittleEndian(std::uint32_t(1), treeLoop.data() + 1024 + 128 + 68); // entry 1 is its own sibling
    qToLittleEndian(std::uint32_t(2), treeLoop.data() + 1024 + 128 + 64); // with an empty name
    // The stream's last 10 bytes are replaced by a cell record header whose length of 4000 runs
    // past the end of the stream.
    QByteArray cutRecord = WorkbookStream({}, CellRecord(0x0203, 0, 0, 0, LeDouble(1)));
    cutRecord.chop(10);
    cutRecord += Le16(0x0203) + Le16(4000);
    const std::pair<QByteArray, const char*> cases[] = {
        {CompoundFile(WorkbookStream(Record(0x002F, Le16(1) + QByteArray(52, '\0')), {})), "密码保护"},
        {CompoundFile(WorkbookStream({}, {}, 0x0500)), "更早的 Excel 格式"},
        {CompoundFile(WorkbookStream({}, {}), "Book"), "更早的 Excel 格式"},
        {CompoundFile("just text"), "不是 Excel 97-2003 工作簿"},
        {QByteArray("name,id\r\n"), "不是 Excel 97-2003 工作簿"},
        {good.left(1500), "已损坏或不完整"},
        {fatLoop, "已损坏或不完整"},
        {treeLoop, "不是 Excel 97-2003 工作簿"},
        {CompoundFile(cutRecord), "已损坏或不完整"},
        {CompoundFile(WorkbookStream(Record(0x00FC, Le32(1) + Le32(1) + Le16(50) + '\0' + "ab"), {})),
         "已损坏或不完整"},
        {CompoundFile(WorkbookStream({}, Record(0x00BD, Le16(0) + Le16(0) + Le16(0) + Le32(2) + Le16(5)))),
         "已损坏或不完整"},
    };
    // Each case must throw, and only part of the reason is checked, since the message may say more
    // than the expected text.
    for (const auto& [bytes, reason] : cases) {
        try {
            ParseWorkbook(bytes);
            ADD_FAILURE() << "read: " << reason;
        } catch (const Exception& error) {
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(reason))) << error.message().toStdString();
        }
    }
}

} // namespace
} // namespace zz::excel
