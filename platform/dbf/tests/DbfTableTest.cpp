/*
 * Tests the DBF table reader and writer end to end. Tables of the FoxPro, dBase III and dBase IV
 * flavors are made with CreateTable, opened as Table objects, and changed with setValue,
 * setValues, append, setDeleted and Pack. The results are checked both through Table and through
 * python3-dbf, using the ReadWithPython and RunPython helpers. Some tests patch file bytes by hand
 * to build NULL flags, damaged headers or odd memo pointers. Others lower the process file size
 * limit so that writes fail part-way. Each test gets its own temporary folder from the fixture, so
 * file names can repeat across tests.
 */
#include "platform/dbf/DbfTable.h"
#include "platform/dbf/TableFiles.h"
#include "platform/dbf/tests/PythonDbf.h"
#include "platform/text/Exception.h"
#include "tests/harness/NoHang.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zz::dbf {
namespace {

using test::ReadWithPython;
using test::RunPython;

// Reads the whole file, or returns an empty array when it cannot be opened, so a missing file
// compares equal to an empty one rather than failing here.
QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the file's content; a failed ASSERT here returns from this helper only, not from the
// calling test.
void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Picks one row's value list out of the JSON that ReadWithPython returns, shaped as
// rows[row].values.
QJsonArray Values(const QJsonObject& table, int row) {
    return table["rows"].toArray()[row].toObject()["values"].toArray();
}

// gtest builds a new fixture for each test, so each test starts in a new, empty temporary folder
// that is removed with it.
class DbfTableTest : public ::testing::Test {
protected:
    QString pathOf(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

// A FoxPro table of every type we write, read back by python3-dbf.
TEST_F(DbfTableTest, FoxProTableWrittenByUsIsReadByPythonDbf) {
    const QString path = pathOf("people.dbf");
    // C and N columns carry their own width and decimals; the other types are given 0 for both.
    const std::vector<Column> columns = {{"NAME", 'C', 20, 0}, {"AGE", 'N', 5, 0},   {"SCORE", 'N', 8, 2},
                                         {"OK", 'L', 0, 0},    {"BORN", 'D', 0, 0},  {"NOTE", 'M', 0, 0},
                                         {"PIC", 'G', 0, 0},   {"WHOLE", 'I', 0, 0}, {"DBL", 'B', 0, 0},
                                         {"CASH", 'Y', 0, 0},  {"TS", 'T', 0, 0}};
    // The literal is split so that 'b' is not read as a further hex digit of \xFF. The length 6
    // keeps every byte, since the leading NUL would end a plain char* string.
    const QByteArray picture("\x00\x01\xFF"
                             "bin",
                             6);
    // The second row stores NULL (an empty QVariant) or zero in every column but the first, to
    // show which types keep NULL apart from empty.
    CreateTable(path, Flavor::FoxPro, columns,
                {{QString("张三"), 42, 3.25, true, QString("1990-01-02"), QString("备注：第一行\r\n第二行"),
                  picture, -7, 2.5, 12.3456, QString("2020-05-06 07:08:09")},
                 {QString("李四 O'Brien"), QVariant(), QVariant(), false, QVariant(), QString(), QVariant(),
                  0, 0.0, 0, QVariant()}});

    const QJsonObject table = ReadWithPython(path);
    // python3-dbf reports the field names in lower case.
    EXPECT_EQ(table["fields"].toArray(), QJsonArray({"name", "age", "score", "ok", "born", "note", "pic",
                                                     "whole", "dbl", "cash", "ts"}));
    // The logical true reads back as 1, the general field as "hex:" followed by its bytes, and the
    // currency keeps its four decimals.
    EXPECT_EQ(Values(table, 0), QJsonArray({"张三", 42, 3.25, 1, "1990-01-02", "备注：第一行\r\n第二行",
                                            "hex:0001ff62696e", -7, 2.5, 12.3456, "2020-05-06 07:08:09"}));
    // NULL comes back as JSON null for the numeric, date and time columns, while the logical, memo
    // and general columns give 0, "" and an empty "hex:" instead.
    EXPECT_EQ(Values(table, 1), QJsonArray({"李四 O'Brien", QJsonValue(), QJsonValue(), 0, QJsonValue(), "",
                                            "hex:", 0, 0.0, 0.0, QJsonValue()}));
    // Marked as code page 936: the Chinese text is GB18030/GBK, not UTF-8.
    EXPECT_EQ(static_cast<unsigned char>(FileBytes(path)[29]), 0x7A);
}

TEST_F(DbfTableTest, DBaseTablesWrittenByUsAreReadByPythonDbf) {
    // Both dBase flavors go through the same table with Chinese field names.
    for (const Flavor flavor : {Flavor::DBase3, Flavor::DBase4}) {
        const QString path = pathOf(flavor == Flavor::DBase3 ? "three.dbf" : "four.dbf");
        // The ID is passed as text into an 18-digit numeric field; 110101199001011234 is above
        // 2^53, so it would lose digits if it passed through a double.
        CreateTable(path, flavor, {{"姓名", 'C', 10, 0}, {"编号", 'N', 18, 0}, {"日期", 'D', 0, 0}},
                    {{QString("王五"), QString("110101199001011234"), QString("2001-02-03")}});
        const QJsonObject table = ReadWithPython(path);
        EXPECT_EQ(table["fields"].toArray(), QJsonArray({"姓名", "编号", "日期"}));
        const QJsonArray values = Values(table, 0);
        EXPECT_EQ(values[0], QJsonValue("王五"));
        EXPECT_EQ(values[1].toInteger(), 110101199001011234); // every digit of an ID number
        EXPECT_EQ(values[2], QJsonValue("2001-02-03"));
        // Our own reader must also give the number back as a 64-bit integer, not a rounded double.
        Table ours(path, Table::Mode::ReadOnly);
        EXPECT_EQ(ours.value(0, 1), QVariant(qlonglong(110101199001011234)));
    }
}

// dBase III memos (.dbt) written by python3-dbf, and a FoxPro table with every type it writes.
TEST_F(DbfTableTest, TablesWrittenByPythonDbfAreReadByUs) {
    // The script gets the test folder as its first argument and writes two tables there: a Visual
    // FoxPro one in code page 936 with a deleted second row, and a dBase III one whose first memo,
    // 1,100 bytes, is longer than one 512-byte memo block.
    RunPython(QStringLiteral(R"(
import dbf, datetime, sys, os
os.chdir(sys.argv[1])
t = dbf.Table('vfp.dbf', 'name C(20); age N(5,0); score N(8,2); ok L; born D; memo M; pic G; whole I; dbl B; ts T',
              dbf_type='vfp', codepage='cp936')
t.open(dbf.READ_WRITE)
t.append(('张三', 42, 3.25, True, datetime.date(1990,1,2), '备注文字' * 40, b'\x00\x01\xffbin', -7, 2.5,
          datetime.datetime(2020,5,6,7,8,9)))
t.append(('b', None, None, None, None, '', b'', 0, 0.0, None))
dbf.delete(t[1])
t.close()
t = dbf.Table('db3.dbf', 'name C(20); memo M', dbf_type='db3', codepage='cp936')
t.open(dbf.READ_WRITE)
t.append(('李四', 'hello memo ' * 100))
t.append(('x', ''))
t.close()
)"),
              {dir.path()});
    Table vfp(pathOf("vfp.dbf"), Table::Mode::ReadOnly);
    // The deleted row still counts, since deletion only sets a flag.
    ASSERT_EQ(vfp.recordCount(), 2u);
    EXPECT_EQ(vfp.fields()[2].decimals, 2);
    // Expected values in field order; integers come back as qlonglong and the logical true as 1.
    const std::vector<QVariant> expected = {QString("张三"),
                                            qlonglong(42),
                                            3.25,
                                            qlonglong(1),
                                            QString("1990-01-02"),
                                            QString("备注文字").repeated(40),
                                            QByteArray("\x00\x01\xff"
                                                       "bin",
                                                       6),
                                            qlonglong(-7),
                                            2.5,
                                            QString("2020-05-06 07:08:09")};
    for (int i = 0; i < static_cast<int>(expected.size()); ++i)
        EXPECT_EQ(vfp.value(0, i), expected[static_cast<std::size_t>(i)]) << "field " << i;
    // Row 1 was marked by dbf.delete but is still readable.
    EXPECT_FALSE(vfp.isDeleted(0));
    EXPECT_TRUE(vfp.isDeleted(1));
    // Python's None in the numeric and date fields reads as a null QVariant, while the empty memo
    // reads as an empty, non-null string.
    EXPECT_TRUE(vfp.value(1, 1).isNull());
    EXPECT_TRUE(vfp.value(1, 4).isNull());
    EXPECT_EQ(vfp.value(1, 5), QVariant(QString()));

    Table db3(pathOf("db3.dbf"), Table::Mode::ReadOnly);
    EXPECT_EQ(db3.value(0, 0), QVariant(QString("李四")));
    EXPECT_EQ(db3.value(0, 1), QVariant(QString("hello memo ").repeated(100)));
    EXPECT_EQ(db3.value(1, 1), QVariant(QString()));
}

// Visual FoxPro's null flags: a hidden system field whose bits mark the NULL fields, bit 0
// for the first nullable field. python3-dbf writes the field but never sets its bits, so the
// bits are set and checked here by hand.
TEST_F(DbfTableTest, NullableFoxProFieldsKeepNullApartFromBlank) {
    const QString path = pathOf("nulls.dbf");
    // The first three fields are declared nullable and the last is not, so the table gets the
    // hidden null flags field described above.
    RunPython(QStringLiteral(R"(
import dbf, sys
t = dbf.Table(sys.argv[1], 'name C(10) null; age N(5,0) null; memo M null; plain C(5)', dbf_type='vfp',
              codepage='cp936')
t.open(dbf.READ_WRITE)
t.append(('a', 1, 'x', 'p'))
t.append(('b', 2, 'y', 'q'))
t.close()
)"),
              {path});
    // python3-dbf leaves every flags byte zero, so the raw file is patched directly.
    QByteArray bytes = FileBytes(path);
    // A record holds the deletion flag, the widths 10, 5, 4 and 5 of the four fields, and one byte
    // for the null flags: 26 bytes in all.
    const int recordLength = 1 + 10 + 5 + 4 + 5 + 1;
    // The header length is the little-endian 16-bit number at offsets 8 and 9.
    const int headerLength = static_cast<unsigned char>(bytes[8]) | static_cast<unsigned char>(bytes[9]) << 8;
    // The null flags field comes last, so record 2's flags byte ends the second record.
    const int flagsOfSecond = headerLength + 2 * recordLength - 1; // the last byte of record 2
    // Record 1's flags byte is one record earlier and must still be zero before the patch.
    ASSERT_EQ(bytes[flagsOfSecond - recordLength], '\0');
    // 0x07 sets bits 0, 1 and 2, marking name, age and memo of record 2 as NULL.
    bytes[flagsOfSecond] = 0x07;
    WriteBytes(path, bytes);
    {
        Table table(path, Table::Mode::ReadWrite);
        ASSERT_EQ(table.fields().size(), 4u); // the system field is not shown
        EXPECT_TRUE(table.fields()[0].nullable);
        EXPECT_FALSE(table.fields()[3].nullable);
        EXPECT_EQ(table.value(0, 0), QVariant(QString("a")));
        // All three flagged fields of record 2 read as NULL, while the non-nullable plain field
        // keeps its text.
        for (int field = 0; field < 3; ++field)
            EXPECT_TRUE(table.value(1, field).isNull()) << field;
        EXPECT_EQ(table.value(1, 3), QVariant(QString("q")));
        // Making age NULL in record 1 sets only bit 1, so record 1's flags byte becomes 0x02.
        table.setValues(0, {{1, QVariant()}});
        // An empty name is a blank value, not NULL, so bit 0 clears, and the new memo clears bit
        // 2. Age stays NULL, which leaves 0x02.
        table.setValues(1, {{0, QString("")}, {2, QString("memo")}});
        EXPECT_EQ(table.value(1, 0), QVariant(QString("")));
        EXPECT_TRUE(table.value(1, 1).isNull());
        EXPECT_EQ(table.value(1, 2), QVariant(QString("memo")));
    }
    // The bytes are read again only after the table was closed by leaving the scope above.
    bytes = FileBytes(path);
    EXPECT_EQ(bytes[flagsOfSecond - recordLength], 0x02);
    EXPECT_EQ(bytes[flagsOfSecond], 0x02);
}

// Update in place (text and memo), append, delete flag and pack, checked by python3-dbf.
TEST_F(DbfTableTest, UpdateAppendDeleteAndPackInPlace) {
    // A FoxPro .fpt memo and a dBase III .dbt memo go through the same steps.
    for (const Flavor flavor : {Flavor::FoxPro, Flavor::DBase3}) {
        const QString path = pathOf(flavor == Flavor::FoxPro ? "fox.dbf" : "db3.dbf");
        CreateTable(path, flavor, {{"NO", 'N', 6, 0}, {"NAME1", 'C', 40, 0}, {"MEMO", 'M', 0, 0}},
                    {{1, QString("a"), QString("first")}, {2, QString("b"), QString("second")}});
        {
            Table table(path, Table::Mode::ReadWrite);
            // The new memo is 1,200 characters against the five of "first", so the update has to
            // cope with a memo that grows.
            table.setValues(0, {{1, QString("改名")}, {2, QString("新的备注").repeated(300)}});
            // append returns the new record's index; two records already exist, so it is 2.
            EXPECT_EQ(table.append({3, QString("c"), QString("third")}), 2u);
            // Record 1 is only flagged here and stays in the file until Pack.
            table.setDeleted(1, true);
        }
        // The Table is closed before python3-dbf reads the file.
        QJsonObject seen = ReadWithPython(path);
        ASSERT_EQ(seen["rows"].toArray().size(), 3);
        EXPECT_EQ(Values(seen, 0), QJsonArray({1, "改名", QString("新的备注").repeated(300)}));
        EXPECT_TRUE(seen["rows"].toArray()[1].toObject()["deleted"].toBool());
        EXPECT_EQ(Values(seen, 2), QJsonArray({3, "c", "third"}));

        // Pack drops the flagged record, so old record 2 becomes record 1, and the long memo of
        // record 0 must still be found afterwards.
        Pack(path);
        seen = ReadWithPython(path);
        ASSERT_EQ(seen["rows"].toArray().size(), 2);
        EXPECT_EQ(Values(seen, 1), QJsonArray({3, "c", "third"}));
        EXPECT_EQ(Table(path, Table::Mode::ReadOnly).value(0, 2),
                  QVariant(QString("新的备注").repeated(300)));
    }
}

// python3-dbf does not read dBase IV memo tables: the .dbt layout is checked by hand.
TEST_F(DbfTableTest, DBaseFourMemoFileLayout) {
    const QString path = pathOf("four.dbf");
    // Two rows: one memo with text and one empty.
    CreateTable(path, Flavor::DBase4, {{"NOTE", 'M', 0, 0}}, {{QString("abc")}, {QString()}});
    const QByteArray table = FileBytes(path);
    // The version byte at offset 0.
    EXPECT_EQ(static_cast<unsigned char>(table[0]), 0x8B);
    // The last 23 bytes are two 11-byte records and the end-of-file byte 0x1A. Each record is a
    // deletion flag plus a 10-character block number. The first memo points to block 1, and the
    // empty one stores blanks instead of a number.
    EXPECT_EQ(table.right(23), QByteArray(" "
                                          "         1"
                                          " "
                                          "          "
                                          "\x1A"));
    const QByteArray memo = FileBytes(pathOf("four.dbt"));
    // Two 512-byte blocks: block 0 is the header and block 1 holds "abc".
    ASSERT_EQ(memo.size(), 1024);
    EXPECT_EQ(memo.left(4), QByteArray("\x02\x00\x00\x00", 4)); // next free block
    EXPECT_EQ(memo.mid(20, 2), QByteArray("\x00\x02", 2));      // 512-byte blocks
    // Block 1 begins with four fixed bytes and then the little-endian length 11: the 8 bytes of
    // these two fields plus the 3 bytes of "abc". The literal is split because a, b and c would
    // otherwise extend the \x00 escape.
    EXPECT_EQ(memo.mid(512, 11), QByteArray("\xFF\xFF\x08\x00\x0B\x00\x00\x00"
                                            "abc",
                                            11));
    Table ours(path, Table::Mode::ReadOnly);
    // The empty memo reads back as an empty string.
    EXPECT_EQ(ours.value(0, 0), QVariant(QString("abc")));
    EXPECT_EQ(ours.value(1, 0), QVariant(QString()));
}

// A memo file whose "next free block" points far past its end (damage) gets a new memo right
// after its end: the file grows by that memo, not to the block the header names.
TEST_F(DbfTableTest, AMemoGoesRightAfterTheEndWhateverTheHeaderSays) {
    // Both files are removed at the end of each pass, so the next flavor starts from new files of
    // the same names.
    for (const Flavor flavor : {Flavor::FoxPro, Flavor::DBase4, Flavor::DBase3}) {
        const QString path = pathOf("far.dbf");
        const QString memoPath = pathOf(flavor == Flavor::FoxPro ? "far.fpt" : "far.dbt");
        CreateTable(path, flavor, {{"NOTE", 'M', 0, 0}}, {{QString("abc")}});
        QByteArray memo = FileBytes(memoPath);
        // Size before the damage; the check below lets the file grow by at most 512 bytes, far
        // less than following the header would add.
        const qsizetype before = memo.size();
        memo.replace(0, 4, QByteArray("\x00\xFF\xFF\x00", 4)); // block 16 776 960 in either byte order
        WriteBytes(memoPath, memo);
        {
            Table table(path, Table::Mode::ReadWrite);
            // Setting a new memo value needs space in the memo file, which is where the damaged
            // header points.
            table.setValue(0, 0, QString("def"));
            EXPECT_EQ(table.value(0, 0), QVariant(QString("def")));
        }
        EXPECT_LE(QFileInfo(memoPath).size(), before + 512) << int(flavor);
        QFile::remove(path);
        QFile::remove(memoPath);
    }
}

TEST_F(DbfTableTest, DatesAndTimesTakeTheUsualTexts) {
    const QString path = pathOf("days.dbf");
    // One row with no values, so both fields start empty.
    CreateTable(path, Flavor::FoxPro, {{"DAY", 'D', 0, 0}, {"WHEN", 'T', 0, 0}}, {{}});
    Table table(path, Table::Mode::ReadWrite);
    // Each input is paired with the ISO text read back; a date-time given to a date field keeps
    // only its date.
    const std::pair<QVariant, const char*> days[] = {{QString("2020/1/5"), "2020-01-05"},
                                                     {QString("20200105"), "2020-01-05"},
                                                     {QDate(2020, 2, 29), "2020-02-29"},
                                                     {QString("2020-03-08 02:30:00"), "2020-03-08"}};
    for (const auto& [value, text] : days) {
        table.setValue(0, 0, value);
        EXPECT_EQ(table.value(0, 0), QVariant(QString(text))) << text;
    }
    // A date alone gives midnight, and a time without seconds gets :00.
    const std::pair<QVariant, const char*> times[] = {{QString("2021/12/3 8:05:09"), "2021-12-03 08:05:09"},
                                                      {QString("2021-12-03T08:05:09"), "2021-12-03 08:05:09"},
                                                      {QString("2020-03-08 02:30"), "2020-03-08 02:30:00"},
                                                      {QString("2020-03-08"), "2020-03-08 00:00:00"}};
    for (const auto& [value, text] : times) {
        table.setValue(0, 1, value);
        EXPECT_EQ(table.value(0, 1), QVariant(QString(text))) << text;
    }
    // Milliseconds a little short of the next second (as other writers leave them) round up,
    // across midnight too.
    QByteArray raw = table.rawRecord(0);
    // rawRecord and valueIn decode a patched copy of the record without writing it. Offset 13
    // skips the deletion flag, the 8-byte DAY and the first 4 bytes of WHEN, so this replaces the
    // little-endian milliseconds of the time. 86,425,456 is beyond the 86,400,000 of a whole day.
    raw.replace(1 + 8 + 4, 4, QByteArray("\x70\xBF\x26\x05", 4)); // 86,425,456 is not a time of day
    EXPECT_THROW(table.valueIn(raw, 1), Exception);
    raw.replace(1 + 8 + 4, 4, QByteArray("\x70\x5B\x26\x05", 4)); // 86,399,856 ms
    // 86,399,856 ms is 23:59:59.856, which is 144 ms short of midnight. It rounds up to the next
    // second, which is the next day, so 2020-03-08 becomes 2020-03-09 00:00:00.
    EXPECT_EQ(table.valueIn(raw, 1), QVariant(QString("2020-03-09 00:00:00")));
    // An hour of 25 is refused on writing too.
    EXPECT_THROW(table.setValue(0, 1, QString("2020-03-08 25:00")), Exception);
}

TEST_F(DbfTableTest, ValuesThatDoNotFitAreRefusedAndLeaveTheRecord) {
    const QString path = pathOf("t.dbf");
    CreateTable(path, Flavor::FoxPro,
                {{"NAME", 'C', 4, 0}, {"NUM", 'N', 4, 1}, {"DAY", 'D', 0, 0}, {"I", 'I', 0, 0}},
                {{QString("ab"), 1.5, QString("2020-01-01"), 5}});
    Table table(path, Table::Mode::ReadWrite);
    // Every refused change must leave these bytes unchanged.
    const QByteArray before = table.rawRecord(0);
    // Each entry is one setValues call. The third pairs a valid change with a bad month, so it
    // shows that the whole call is refused, not only its bad part. 1e10 is beyond the
    // 2,147,483,647 that a four-byte integer field holds, and "x1" is not a number.
    const std::vector<std::pair<int, QVariant>> bad[] = {
        {{0, QString("五个字")}}, // 6 bytes in GB18030
        {{1, 123.4}},             // "123.4" is 5 characters
        {{0, QString("ok")}, {2, QString("2020-13-01")}},
        {{3, 1e10}},
        {{1, QString("x1")}},
    };
    for (const auto& values : bad) {
        EXPECT_THROW(table.setValues(0, values), Exception);
        EXPECT_EQ(table.rawRecord(0), before);
    }
    EXPECT_THROW(CreateTable(pathOf("u.dbf"), Flavor::DBase4, {{"TOOLONGNAME", 'C', 4, 0}}), Exception);
    EXPECT_THROW(CreateTable(pathOf("u.dbf"), Flavor::DBase4, {{"A", 'C', 4, 0}, {"a", 'C', 4, 0}}),
                 Exception);
    EXPECT_THROW(CreateTable(pathOf("u.dbf"), Flavor::DBase3, {{"A", 'I', 0, 0}}), Exception);
    EXPECT_THROW(CreateTable(pathOf("u.dbf"), Flavor::FoxPro, {{"A", 'C', 2, 0}}, {{QString("abc")}}),
                 Exception);
    // None of the failed creations leaves the target file behind.
    EXPECT_FALSE(QFile::exists(pathOf("u.dbf")));
    // Only t.dbf remains in the folder, so no working or partial file is left either, hidden ones
    // included.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(), 1);
}

TEST_F(DbfTableTest, CorruptOrTruncatedFilesAreClearErrors) {
    const QString good = pathOf("good.dbf");
    CreateTable(good, Flavor::FoxPro, {{"NAME", 'C', 10, 0}, {"NOTE", 'M', 0, 0}},
                {{QString("a"), QString("memo one")}, {QString("b"), QString("memo two")}});
    // Clean copies, each of which one case below damages in a single place.
    const QByteArray bytes = FileBytes(good);
    const QByteArray memo = FileBytes(pathOf("good.fpt"));
    struct Case {
        const char* what;
        QByteArray table;
        QByteArray memo;
    };
    // Returns a copy of b with the bytes at offset at replaced; b is taken by value, so the clean
    // copies stay intact.
    auto patched = [](QByteArray b, int at, const QByteArray& with) {
        return b.replace(at, with.size(), with);
    };
    // The first record starts after the 32-byte header, two 32-byte field descriptors, the
    // one-byte end of the field list and 263 more header bytes.
    const int firstRecord = 32 + 2 * 32 + 1 + 263;
    // In the table header, the record count sits at offset 4, the header length at 8 and the
    // record length at 10. In a field descriptor, the type is at 11 and the length at 16.
    // firstRecord + 11 skips the deletion flag and the 10-byte NAME to reach NOTE's block number.
    const Case cases[] = {
        {"empty file", QByteArray(), memo},
        {"half a header", bytes.left(20), memo},
        {"cut in the field list", bytes.left(50), memo},
        {"cut in the records", bytes.left(firstRecord + 5), memo},
        {"unknown version", patched(bytes, 0, "\x77"), memo},
        {"header length beyond the file", patched(bytes, 8, QByteArray("\xFF\xFF", 2)), memo},
        {"record count too large", patched(bytes, 4, QByteArray("\xFF\xFF\xFF\x7F", 4)), memo},
        {"record length too small", patched(bytes, 10, QByteArray("\x05\x00", 2)), memo},
        {"field of length 0", patched(bytes, 32 + 16, QByteArray(1, '\0')), memo},
        {"unknown field type", patched(bytes, 32 + 11, "Q"), memo},
        {"no end of the field list", patched(bytes, 32 + 64, QByteArray(1, 'X')), memo},
        {"memo block beyond the memo file",
         patched(bytes, firstRecord + 11, QByteArray("\x00\x00\x01\x00", 4)), memo},
        {"memo length beyond the memo file", bytes,
         patched(memo, 512 + 4, QByteArray("\x7F\xFF\xFF\xFF", 4))},
        {"memo pointing into the memo header",
         patched(bytes, firstRecord + 11, QByteArray("\x01\x00\x00\x00", 4)), memo},
        {"memo header cut", bytes, memo.left(10)},
        {"memo block size 0", bytes, patched(memo, 6, QByteArray(2, '\0'))},
    };
    for (const Case& c : cases) {
        const QString path = pathOf("bad.dbf");
        WriteBytes(path, c.table);
        WriteBytes(pathOf("bad.fpt"), c.memo);
        // Some damage only shows when a value is read, so each case opens the table and reads
        // every value of every record; the throw may come at either step.
        EXPECT_THROW(
            {
                Table table(path, Table::Mode::ReadOnly);
                for (std::uint32_t r = 0; r < table.recordCount(); ++r)
                    for (int f = 0; f < static_cast<int>(table.fields().size()); ++f)
                        table.value(r, f);
            },
            Exception)
            << c.what;
    }
    // With the memo file gone, an otherwise good table that has a memo field must fail to open.
    QFile::remove(pathOf("bad.fpt"));
    WriteBytes(pathOf("bad.dbf"), bytes);
    EXPECT_THROW(Table(pathOf("bad.dbf"), Table::Mode::ReadOnly), Exception) << "memo file missing";
    EXPECT_THROW(Table(pathOf("none.dbf"), Table::Mode::ReadOnly), Exception) << "table missing";
}

// A table or memo file that is a FIFO, a device, a folder, a link to one, or larger than the
// format allows is refused at once; reading it could block or fill memory.
TEST_F(DbfTableTest, OnlyRegularFilesWithinTheFormatsLimitsAreOpened) {
    CreateTable(pathOf("good.dbf"), Flavor::FoxPro, {{"NAME", 'C', 10, 0}, {"NOTE", 'M', 0, 0}},
                {{QString("a"), QString("memo one")}});
    const QByteArray table = FileBytes(pathOf("good.dbf"));
    // Writes a copy of the good table under a new name; its memo file is then made into something
    // other than a regular file.
    auto tableWith = [&](const QString& name) {
        WriteBytes(pathOf(name + ".dbf"), table);
        return pathOf(name + ".dbf");
    };
    // Makes a named pipe; opening one to read waits for a writer.
    auto fifo = [&](const QString& name) {
        EXPECT_EQ(mkfifo(QFile::encodeName(pathOf(name)).constData(), 0600), 0);
    };
    auto link = [&](const QString& target, const QString& name) {
        ASSERT_TRUE(QFile::link(target, pathOf(name)));
    };

    // piped gets a FIFO memo and zeroed a memo linked to /dev/zero. zero.dbf and pipe.dbf are such
    // files themselves, folder.dbf is a directory, and huge has a memo one byte past
    // kLargestTableFile.
    tableWith("piped");
    fifo("piped.fpt");
    tableWith("zeroed");
    link("/dev/zero", "zeroed.fpt");
    link("/dev/zero", "zero.dbf");
    fifo("pipe.dbf");
    QDir(dir.path()).mkdir("folder.dbf");
    tableWith("huge");
    QFile huge(pathOf("huge.fpt"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    huge.write(FileBytes(pathOf("good.fpt")));
    // Resizing past the written bytes leaves a hole, so the file takes little disk space.
    ASSERT_TRUE(huge.resize(kLargestTableFile + 1)); // sparse
    huge.close();

    // Each open must throw. The second callback opens and closes each FIFO's write end, which
    // releases a read open left waiting for a writer.
    for (const char* name : {"piped.dbf", "zeroed.dbf", "zero.dbf", "pipe.dbf", "folder.dbf", "huge.dbf"})
        zz::test::ReturnsWithoutBlocking(
            [&] {
                EXPECT_THROW(
                    {
                        Table opened(pathOf(name), Table::Mode::ReadWrite);
                        opened.value(0, 1);
                    },
                    Exception)
                    << name;
            },
            [&] {
                for (const char* pipe : {"piped.fpt", "pipe.dbf"})
                    close(open(QFile::encodeName(pathOf(pipe)).constData(), O_WRONLY | O_NONBLOCK));
            });

    // Links to regular files are still followed and opened.
    link(pathOf("good.dbf"), "linked.dbf");
    link(pathOf("good.fpt"), "linked.fpt");
    EXPECT_EQ(Table(pathOf("linked.dbf"), Table::Mode::ReadOnly).value(0, 1), QVariant(QString("memo one")));
}

// A change the disk cannot take (here: the file size limit of the process, which fails a write
// part-way as a full disk does) leaves the table and its memo file byte for byte as they were.
TEST_F(DbfTableTest, AFailedAppendOrUpdateLeavesTheFilesAsTheyWere) {
    const QString path = pathOf("people.dbf");
    std::vector<std::vector<QVariant>> rows;
    // 300 rows make the table file much larger than the memo file.
    for (int i = 0; i < 300; ++i)
        rows.push_back({QString("person %1").arg(i), QVariant()});
    // Only the first row has a photo, so the memo file holds one 300-byte memo.
    rows[0][1] = QByteArray(300, 'p');
    CreateTable(path, Flavor::FoxPro, {{"NAME", 'C', 20, 0}, {"PHOTO", 'G', 0, 0}}, rows);
    const QByteArray table = FileBytes(path);
    const QByteArray memo = FileBytes(pathOf("people.fpt"));
    // This keeps memo.size() + 100 below the table's own size, so under those limits the table
    // cannot grow either.
    ASSERT_GT(table.size(), memo.size() + 1000);
    const QByteArray bigPhoto(5000, 'b');
    const QByteArray smallPhoto(100, 's');

    struct Case {
        const char* what;
        qsizetype limit; // bytes a file may reach
        std::function<void(Table&)> change;
    };
    // The limit table.size() + 5 lets only 5 bytes of a new record in, and memo.size() + 100 cuts
    // the 5000-byte photo. In the third case, the 100-byte photo fits under the table-sized limit
    // but its record does not, so the memo already written must be undone.
    const Case cases[] = {
        {"an append cut inside its record", table.size() + 5, [](Table& t) { t.append({QString("new")}); }},
        {"an append whose photo is cut", memo.size() + 100,
         [&](Table& t) {
             t.append({QString("new"), bigPhoto});
         }},
        {"an append whose photo fits but not its record", table.size() + 5,
         [&](Table& t) {
             t.append({QString("new"), smallPhoto});
         }},
        {"an update whose photo is cut", memo.size() + 100,
         [&](Table& t) {
             t.setValues(3, {{0, QString("changed")}, {1, bigPhoto}});
         }},
    };
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
    // process.
    const auto oldSignal = signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    // The current limits, put back after each case.
    getrlimit(RLIMIT_FSIZE, &old);
    for (const Case& c : cases) {
        {
            Table opened(path, Table::Mode::ReadWrite);
            rlimit limited = old;
            // Only the soft limit is lowered, so the process may raise it to the old value again.
            limited.rlim_cur = rlim_t(c.limit);
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
            EXPECT_THROW(c.change(opened), Exception) << c.what;
            // The limit is put back while the table is still open, so its closing and the
            // comparisons below run under the old limit.
            setrlimit(RLIMIT_FSIZE, &old);
        }
        // Both files must match the bytes taken before any case ran.
        EXPECT_EQ(FileBytes(path), table) << c.what;
        EXPECT_EQ(FileBytes(pathOf("people.fpt")), memo) << c.what;
    }
    signal(SIGXFSZ, oldSignal);
    // And the table takes the same change when the disk does.
    Table(path, Table::Mode::ReadWrite).append({QString("new"), bigPhoto});
    // With no limit, the same append works, giving 300 + 1 = 301 rows.
    EXPECT_EQ(ReadWithPython(path)["rows"].toArray().size(), 301);
}

// A new table is filled in a private working folder before it replaces the target: a failure
// there names the table's files as the user knows them, never that folder.
TEST_F(DbfTableTest, AFailedNewTableNamesItsFilesNotTheWorkingFolder) {
    // 300 rows make a table well over the 2000-byte limit of the first case.
    std::vector<std::vector<QVariant>> manyRows;
    for (int i = 0; i < 300; ++i)
        manyRows.push_back({QString("person %1").arg(i), QVariant()});
    struct Case {
        qsizetype limit; // bytes a file may reach
        std::vector<std::vector<QVariant>> rows;
        const char* says;
    };
    // The first case fails while writing the table file. The second fails while writing its
    // 5000-byte photo past the 3000-byte limit of the memo file.
    const Case cases[] = {
        {2000, manyRows, "无法写入表“people.dbf”："},
        {3000, {{QString("a"), QByteArray(5000, 'p')}}, "无法写入备注文件“people.fpt”："},
    };
    const auto oldSignal = signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    for (const Case& c : cases) {
        rlimit limited = old;
        limited.rlim_cur = rlim_t(c.limit);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
        // CreateTable must throw; reaching ADD_FAILURE means it did not.
        try {
            CreateTable(pathOf("people.dbf"), Flavor::FoxPro, {{"NAME", 'C', 20, 0}, {"PHOTO", 'G', 0, 0}},
                        c.rows);
            ADD_FAILURE() << c.says;
        } catch (const Exception& error) {
            // The message must start with the prefix that names people.dbf or people.fpt, and must
            // not contain the system temporary path.
            EXPECT_TRUE(error.message().startsWith(QString::fromUtf8(c.says)))
                << error.message().toStdString();
            EXPECT_FALSE(error.message().contains(QDir::tempPath())) << error.message().toStdString();
        }
        // The limit is lifted after each case, before the next one runs.
        setrlimit(RLIMIT_FSIZE, &old);
    }
    signal(SIGXFSZ, oldSignal);
}

} // namespace
} // namespace zz::dbf
