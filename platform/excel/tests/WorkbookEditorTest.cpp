#include "platform/excel/WorkbookEditor.h"
#include "platform/excel/Biff.h"
#include "platform/excel/Cfb.h"
#include "platform/excel/Reasons.h"
#include "platform/excel/tests/BiffBytes.h"
#include "platform/excel/tests/PythonXls.h"
#include "platform/text/Exception.h"
#include "tests/harness/Files.h"
#include "tests/harness/TestMain.h"

#include <QJsonArray>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

namespace zz::excel {
namespace {

using namespace test;

QByteArray Fixture(const QString& name) {
    return zz::test::ReadBytes(zz::test::SourceDir() + "/platform/excel/tests/data/" + name);
}

QByteArray XlwtWorkbook(const QString& folder) {
    WriteWithXlwt(folder + "/xlwt.xls");
    return zz::test::ReadBytes(folder + "/xlwt.xls");
}

QJsonObject ReadBack(const QByteArray& file) {
    QTemporaryDir dir;
    const QString path = dir.filePath("book.xls");
    zz::test::WriteBytes(path, file);
    return ReadWithXlrd(path);
}

using Edit = TextEdit;

std::vector<CellEdit> CellEdits(const std::vector<Edit>& edits) {
    std::vector<CellEdit> cells;
    for (const Edit& e : edits)
        cells.push_back({e.sheet, e.row, e.column, e.text});
    return cells;
}

// Laid out afresh without an edit, the container holds the same directory and every stream
// byte for byte.
TEST(WorkbookEditor, WithoutEditsEveryStreamStaysAsItWas) {
    QTemporaryDir dir;
    for (const QByteArray& file : {Fixture("people.xls"), XlwtWorkbook(dir.path())}) {
        const QByteArray out = WorkbookEditor(file).Result();
        const excel::CompoundFile before(file), after(out);
        ASSERT_EQ(after.EntryCount(), before.EntryCount());
        for (qint64 e = 0; e < before.EntryCount(); ++e) {
            SCOPED_TRACE(e);
            EXPECT_EQ(after.Directory().mid(e * 128, 116), before.Directory().mid(e * 128, 116));
            if (before.EntryType(e) == 2) {
                EXPECT_EQ(after.EntryStream(e), before.EntryStream(e));
            }
        }
    }
}

// Texts into empty places (amid a row, at its end, in a row whose record ends before them),
// into a shared string's cell, into the cells of a record of several numbers and a formatted
// blank; the workbook grows from the container's small streams into its own sectors.
TEST(WorkbookEditor, TextsReplaceOrJoinCellsAndNothingElseChanges) {
    const QByteArray file = Fixture("people.xls");
    const std::vector<Edit> edits = {
        {0, 2, 5, "/照片/110101199001011234.jpg"},
        {0, 3, 5, "/照片/11010119850202567X.jpg"},
        {0, 4, 5, "/照片/110101200003033456.jpg"},
        {0, 5, 5, "/照片/110101199505055678.jpg"},
        {0, 7, 5, QString(255, u'p')},
        {0, 2, 3, QString(255, u'证')},
        {0, 3, 4, "d3"},
        {0, 4, 3, "c4"},
        {1, 1, 3, "备注"},
    };
    const QByteArray out = WorkbookEditor(file).Result(CellEdits(edits));
    EXPECT_GE(excel::CompoundFile(out).Stream("Workbook")->size(), 4096);
    ExpectOnlyEditsChanged(ReadBack(file), ReadBack(out), edits);
    const std::vector<Sheet> sheets = ParseWorkbook(out);
    EXPECT_EQ(sheets[0].cells[10].cell.text, "/照片/110101199001011234.jpg");
}

TEST(WorkbookEditor, TextsIntoAWorkbookOfPythonXlwt) {
    QTemporaryDir dir;
    const QByteArray file = XlwtWorkbook(dir.path());
    std::vector<Edit> edits;
    for (int row = 2; row <= 40; row += 3)
        edits.push_back({0, row, 5, QStringLiteral("/photos/%1.jpg").arg(row)});
    // Edits of a workbook the editor wrote add up, as the posts of a run do.
    const QByteArray first = WorkbookEditor(file).Result(CellEdits({edits.begin(), edits.begin() + 4}));
    const QByteArray out = WorkbookEditor(first).Result(CellEdits({edits.begin() + 4, edits.end()}));
    ExpectOnlyEditsChanged(ReadBack(file), ReadBack(out), edits);
}

// A sheet written as Excel writes it: an INDEX record with the place of each block's DBCELL,
// which holds the place of the block's first ROW record and of each row's first cell.
TEST(WorkbookEditor, RowAndCellIndexesFollowTheRecordsThatMoved) {
    const qsizetype base = WorkbookStream({}, {}).size() - 4; // where the sheet's records start
    const auto row = [](int r, int last) {
        return Record(0x0208, Le16(r) + Le16(0) + Le16(last) + Le16(255) + Le32(0) + Le32(0x0100));
    };
    // No cell formats: the new cell gets the first.
    const auto number = [](int r, int c) { return CellRecord(0x0203, r, c, 0, LeDouble(r + c)); };
    // INDEX 24 bytes, two ROWs of 20, two NUMBERs of 18, then the DBCELL.
    const QByteArray sheet =
        Record(0x020B, Le32(0) + Le32(0) + Le32(2) + Le32(0) + Le32(std::uint32_t(base + 100))) + row(0, 1) +
        row(1, 1) + number(0, 0) + number(1, 0) + Record(0x00D7, Le32(76) + Le16(20) + Le16(18));
    const WorkbookEditor editor(test::CompoundFile(WorkbookStream({}, sheet)));
    const QByteArray out = editor.Result({{0, 1, 2, "ab"}}); // 15 bytes more
    const QByteArray stream = *excel::CompoundFile(out).Stream("Workbook");
    const auto at = [&](qsizetype offset, int bytes) { return stream.mid(base + offset, bytes); };
    EXPECT_EQ(at(0, 24),
              Record(0x020B, Le32(0) + Le32(0) + Le32(2) + Le32(0) + Le32(std::uint32_t(base + 115))));
    EXPECT_EQ(at(24, 20), row(0, 2)); // the row now spans the new cell
    EXPECT_EQ(at(82, 15), Record(0x0204, Le16(0) + Le16(1) + Le16(0) + Le16(2) + '\0' + "ab"));
    EXPECT_EQ(at(115, 12), Record(0x00D7, Le32(91) + Le16(20) + Le16(33)));
    EXPECT_EQ(ParseWorkbook(out)[0].cells[1].cell.text, "ab");
}

TEST(WorkbookEditor, WorkbooksThatCannotBeRewrittenAreRefused) {
    const QByteArray cells = CellRecord(0x0203, 0, 0, 0, LeDouble(1));
    // A second directory entry on the sectors of the workbook stream.
    QByteArray shared = test::CompoundFile(WorkbookStream({}, cells));
    shared.replace(1024 + 256, 128, shared.mid(1024 + 128, 128));
    struct Case {
        const char* what;
        QByteArray file;
        QString reason;
    };
    const Case cases[] = {
        {"older format", test::CompoundFile(WorkbookStream({}, cells, 0x0500)), OlderFormatReason()},
        {"older format's stream", test::CompoundFile(WorkbookStream({}, cells), "Book"), OlderFormatReason()},
        {"password", test::CompoundFile(WorkbookStream(Record(0x002F, Le16(0)), cells)), PasswordReason()},
        {"not a workbook", QByteArray(2048, 'x'), NotAWorkbookReason()},
        {"cut short", Fixture("people.xls").left(3000), "文件已损坏或不完整"},
        {"streams on the same sectors", shared, "文件已损坏或不完整（数据流）"},
        {"sheet off its records", test::CompoundFile(WorkbookStream({}, cells).replace(20 + 4, 1, "\x01")),
         "记录结构无法安全改写"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            WorkbookEditor editor(c.file);
            ADD_FAILURE() << "read";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.message().contains(c.reason)) << e.message().toStdString();
        }
    }
}

// A container cut short, or with a stream on sectors past its end, is refused by the reader and
// the writer alike: a table cut inside a sector must never be read with its missing half as
// empty entries (and written so).
TEST(WorkbookEditor, AContainerThatRunsPastTheFilesEndIsRefused) {
    QTemporaryDir dir;
    // The allocation table in sector 0, the mini stream's table in 2, the mini stream in 3 to 10,
    // the directory in 11 and 12 (the file's last, ending at byte 7168).
    const QByteArray people = Fixture("people.xls");
    // xlwt writes its allocation table and directory last.
    const QByteArray xlwt = XlwtWorkbook(dir.path());
    // A second stream entry whose sectors lie past the end, beside a sound workbook stream.
    QByteArray pastTheEnd = test::CompoundFile(WorkbookStream({}, CellRecord(0x0203, 0, 0, 0, LeDouble(1))));
    pastTheEnd.replace(1024 + 256, 128, pastTheEnd.mid(1024 + 128, 128));
    pastTheEnd.replace(1024 + 256 + 116, 8, Le32(100) + Le32(5000));
    const std::pair<const char*, QByteArray> cases[] = {
        {"one byte short of the last directory sector", people.left(7167)},
        {"amid the last directory sector", people.left(7000)},
        {"just into the last directory sector", people.left(6657)},
        {"amid the first directory sector", people.left(6300)},
        {"amid the mini stream", people.left(5000)},
        {"amid the mini stream's table", people.left(1800)},
        {"amid the allocation table", people.left(700)},
        {"xlwt's, amid its last sector", xlwt.left(xlwt.size() - 100)},
        {"xlwt's, amid its last sector but one", xlwt.left(xlwt.size() - 600)},
        {"a stream past the end", pastTheEnd},
    };
    for (const auto& [what, file] : cases) {
        SCOPED_TRACE(what);
        const auto expectRefused = [](const std::function<void()>& read) {
            try {
                read();
                ADD_FAILURE() << "accepted";
            } catch (const Exception& e) {
                EXPECT_TRUE(e.message().startsWith(QStringLiteral("文件已损坏或不完整")))
                    << e.message().toStdString();
            }
        };
        expectRefused([&] { ParseWorkbook(file); });
        expectRefused([&] { WorkbookEditor(file).Result({{0, 2, 5, "x"}}); });
    }
}

TEST(WorkbookEditor, TextsThatCannotBeWrittenAreRefused) {
    const WorkbookEditor editor(Fixture("people.xls"));
    struct Case {
        CellEdit edit;
        QString reason;
    };
    const Case cases[] = {
        {{0, 2, 6, "x"}, "单元格 F2 中是公式，不能写入文本"},
        {{0, 2, 5, QString(256, u'x')}, "要写入单元格 E2 的文本有 256 个字符，一个单元格最多写入 255 个字符"},
        {{2, 1, 1, "x"}, "工作簿中没有第 3 个工作表"},
        {{0, 65537, 1, "x"}, "单元格位置超出了工作表"},
    };
    for (const Case& c : cases) {
        try {
            editor.Result({c.edit});
            ADD_FAILURE() << c.reason.toStdString();
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), c.reason);
        }
    }
}

} // namespace
} // namespace zz::excel
