#include "platform/excel/Biff.h"
#include "platform/text/Exception.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>

namespace zz::excel {
namespace {

QByteArray Le16(int value) {
    QByteArray bytes(2, '\0');
    qToLittleEndian(std::uint16_t(value), bytes.data());
    return bytes;
}
QByteArray Le32(std::uint32_t value) {
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}
QByteArray LeDouble(double value) {
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    QByteArray bytes(8, '\0');
    qToLittleEndian(bits, bytes.data());
    return bytes;
}

QByteArray Record(int type, const QByteArray& data) {
    return Le16(type) + Le16(int(data.size())) + data;
}

// A text with a 16-bit count, compressed (one byte a character).
QByteArray Text16(const QByteArray& latin1) {
    return Le16(int(latin1.size())) + '\0' + latin1;
}

QByteArray Cell(int type, int row, int column, int xf, const QByteArray& value) {
    return Record(type, Le16(row) + Le16(column) + Le16(xf) + value);
}

// A version 3 compound file whose root holds one stream, padded to the 4096 bytes from which
// streams live in whole sectors: sector 0 the allocation table, 1 the directory, then the
// stream.
QByteArray CompoundFile(QByteArray stream, const QString& name = "Workbook") {
    stream.append(QByteArray(std::max<qsizetype>(0, 4096 - stream.size()), '\0'));
    stream.append(QByteArray((512 - stream.size() % 512) % 512, '\0'));
    const int sectors = int(stream.size() / 512);
    QByteArray header = QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(16, '\0') +
                        Le16(0x3E) + Le16(3) + Le16(0xFFFE) + Le16(9) + Le16(6) + QByteArray(10, '\0') +
                        Le32(1) + Le32(1) + Le32(0) + Le32(4096) + Le32(0xFFFFFFFE) + Le32(0) +
                        Le32(0xFFFFFFFE) + Le32(0) + Le32(0);
    while (header.size() < 512)
        header += Le32(0xFFFFFFFF);
    QByteArray fat = Le32(0xFFFFFFFD) + Le32(0xFFFFFFFE);
    for (int i = 0; i < sectors; ++i)
        fat += Le32(i + 1 < sectors ? 3 + i : 0xFFFFFFFE);
    while (fat.size() < 512)
        fat += Le32(0xFFFFFFFF);
    const auto entry = [](const QString& entryName, int type, std::uint32_t child, std::uint32_t start,
                          std::uint32_t size) {
        QByteArray bytes(64, '\0');
        for (int i = 0; i < entryName.size(); ++i)
            qToLittleEndian(std::uint16_t(entryName[i].unicode()), bytes.data() + 2 * i);
        bytes += Le16(2 * (int(entryName.size()) + 1)) + char(type) + char(1) + Le32(0xFFFFFFFF) +
                 Le32(0xFFFFFFFF) + Le32(child) + QByteArray(36, '\0') + Le32(start) + Le32(size) + Le32(0);
        return bytes;
    };
    QByteArray directory =
        entry("Root Entry", 5, 1, 0xFFFFFFFE, 0) + entry(name, 2, 0xFFFFFFFF, 2, stream.size());
    directory += QByteArray(512 - directory.size(), '\0');
    return header + fat + directory + stream;
}

// A workbook stream: the globals (BOF, globals, one sheet entry, EOF) and that sheet (BOF,
// cells, EOF).
QByteArray WorkbookStream(const QByteArray& globals, const QByteArray& cells, int version = 0x0600) {
    const QByteArray head = Record(0x0809, Le16(version) + Le16(0x0005) + QByteArray(12, '\0')) + globals;
    const QByteArray sheetEntry = [&](std::uint32_t at) {
        return Record(0x0085, Le32(at) + '\0' + '\0' + char(2) + '\0' + "S1");
    }(0);
    const std::uint32_t sheetAt = std::uint32_t(head.size() + sheetEntry.size() + 4);
    return head + Record(0x0085, Le32(sheetAt) + '\0' + '\0' + char(2) + '\0' + "S1") + Record(0x000A, {}) +
           Record(0x0809, Le16(version) + Le16(0x0010) + QByteArray(12, '\0')) + cells + Record(0x000A, {});
}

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
    const QByteArray sst = Record(0x00FC, Le32(4) + Le32(3) + Text16("abc") + Le16(4) + '\0' + "AB") +
                           Record(0x003C, wide + Le16(2) + char(0x08) + Le16(1) + "xy" + Le16(0)) +
                           Record(0x003C, Le16(0));
    const QByteArray cells = Cell(0x00FD, 0, 0, 0, Le32(0)) + Cell(0x00FD, 0, 1, 0, Le32(1)) +
                             Cell(0x00FD, 1, 0, 0, Le32(2)) + Cell(0x00FD, 1, 1, 0, Le32(9));
    const std::vector<Sheet> sheets = ParseWorkbook(CompoundFile(WorkbookStream(sst, cells)));
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0].name, "S1");
    EXPECT_EQ(Texts(sheets[0]),
              (std::vector<std::pair<QString, QString>>{{"1,1", "abc"}, {"1,2", "AB证照"}, {"2,1", "xy"}}));
    EXPECT_EQ(sheets[0].rows, 2); // the cell with no such string still counts
    EXPECT_EQ(sheets[0].columns, 2);
}

TEST(Biff, CellsOfEveryRecordKind) {
    const QByteArray cells =
        Cell(0x027E, 0, 0, 0, Le32((12345u << 2) | 3)) +          // RK integer / 100
        Cell(0x027E, 0, 1, 0, Le32(std::uint32_t(-7) << 2 | 2)) + // RK integer
        Cell(0x027E, 0, 2, 0, LeDouble(1.5).right(4)) +           // RK high half of a double
        Record(0x00BD,
               Le16(1) + Le16(1) + Le16(0) + Le32(4 << 2 | 2) + Le16(0) + Le32(5 << 2 | 2) + Le16(2)) +
        Cell(0x0203, 2, 0, 0, LeDouble(0.1)) +                                    // NUMBER
        Cell(0x0205, 2, 1, 0, QByteArray("\x01\x00", 2)) +                        // BOOLERR true
        Cell(0x0205, 2, 2, 0, QByteArray("\x07\x01", 2)) +                        // BOOLERR #DIV/0!
        Cell(0x0204, 3, 0, 0, Text16("label")) +                                  // LABEL
        Cell(0x0203, 3, 1, 0, LeDouble(1)) + Cell(0x0203, 3, 1, 0, LeDouble(2)) + // the later one holds
        Cell(0x0201, 5, 3, 0, {}) +                                               // BLANK: used, empty
        Record(0x00BE, Le16(6) + Le16(0) + Le16(0) + Le16(0) + Le16(1)) +         // MULBLANK
        Cell(0x0203, 7, 300, 0, LeDouble(9));                                     // beyond column IV
    const Sheet sheet = ParseWorkbook(CompoundFile(WorkbookStream({}, cells)))[0];
    EXPECT_EQ(Texts(sheet), (std::vector<std::pair<QString, QString>>{{"1,1", "123.45"},
                                                                      {"1,2", "-7"},
                                                                      {"1,3", "1.5"},
                                                                      {"2,2", "4"},
                                                                      {"2,3", "5"},
                                                                      {"3,1", "0.1"},
                                                                      {"3,2", "True"},
                                                                      {"4,1", "label"},
                                                                      {"4,2", "2"}}));
    EXPECT_EQ(sheet.cells[6].cell.kind, CellKind::Boolean);
    EXPECT_EQ(sheet.rows, 7);
    EXPECT_EQ(sheet.columns, 4);
}

// Cell formats name number formats; numbers shown through a date or time format are dates,
// counted from 1900 or, when the workbook says so, from 1904.
TEST(Biff, DatesFollowTheCellFormatsAndTheDateSystem) {
    QByteArray globals =
        Record(0x041E, Le16(164) + Text16("yyyy\"\xC4\xEA\"m") /* a quoted non-date word */) +
        Record(0x041E, Le16(165) + Text16("[Red]0.00;[Blue]-0.00"));
    for (const int format : {0, 14, 164, 165, 31, 22})
        globals += Record(0x00E0, Le16(0) + Le16(format) + QByteArray(16, '\0'));
    QByteArray cells;
    for (int xf = 0; xf < 6; ++xf)
        cells += Cell(0x0203, 0, xf, xf, LeDouble(45356.5));
    const auto texts = [&](const QByteArray& extra) {
        const std::vector<Sheet> sheets = ParseWorkbook(CompoundFile(WorkbookStream(globals + extra, cells)));
        std::vector<QString> result;
        for (const PlacedCell& placed : sheets[0].cells)
            result.push_back(placed.cell.text);
        return result;
    };
    EXPECT_EQ(texts({}), (std::vector<QString>{"45356.5", "2024/3/5 12:00:00", "2024/3/5 12:00:00", "45356.5",
                                               "2024/3/5 12:00:00", "2024/3/5 12:00:00"}));
    EXPECT_EQ(texts(Record(0x0022, Le16(1)))[1], "2028/3/6 12:00:00");
}

TEST(Biff, DateTextsOfSerialNumbers) {
    struct Case {
        double serial;
        bool from1904;
        const char* text; // nullptr: no date
    };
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
        if (c.text == nullptr)
            EXPECT_TRUE(text.isNull()) << c.serial << " " << text.toStdString();
        else
            EXPECT_EQ(text, QString::fromLatin1(c.text)) << c.serial;
    }
}

TEST(Biff, DateFormatsAreTellTFromNumberFormats) {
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
    for (const int index : {14, 22, 31, 45, 57})
        EXPECT_TRUE(IsDateFormat(index, QString())) << index;
    for (const int index : {0, 2, 10, 49})
        EXPECT_FALSE(IsDateFormat(index, QString())) << index;
}

// Whatever the damage, the reader stops with a reason and never runs on forever.
TEST(Biff, RefusesPasswordsOlderFormatsAndDamage) {
    const QByteArray good = CompoundFile(WorkbookStream({}, Cell(0x0203, 0, 0, 0, LeDouble(1))));
    QByteArray fatLoop = good;
    qToLittleEndian(std::uint32_t(2), fatLoop.data() + 512 + 8); // sector 2 follows itself
    QByteArray treeLoop = good;
    qToLittleEndian(std::uint32_t(1), treeLoop.data() + 1024 + 128 + 68); // entry 1 is its own sibling
    qToLittleEndian(std::uint32_t(2), treeLoop.data() + 1024 + 128 + 64); // with an empty name
    QByteArray cutRecord = WorkbookStream({}, Cell(0x0203, 0, 0, 0, LeDouble(1)));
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
