#include "Fixture.h"

#include "framework/ExcelImport.h"
#include "platform/excel/Workbook.h"
#include "platform/fs/Files.h"
#include "tests/harness/TestMain.h"

#include <QDir>
#include <QFile>

using framework::DM;

namespace {

// Headers 姓名, " 编号 ", a blank, 备注; a long ID number, a date, a number; a partly blank
// row; blank rows scattered (kept going) and then six in a row (the end).
void MakeWorkbook(const QString& path) {
    RunPython(QStringLiteral(R"PY(
import xlwt, datetime
book = xlwt.Workbook(encoding='utf-8')
s = book.add_sheet('名单')
date = xlwt.easyxf(num_format_str='YYYY-MM-DD')
for c, h in enumerate(['姓名', ' 编号 ', '', '备注']):
    s.write(0, c, h)
rows = [
    (1, ['张三', 110101199001011234, 'x', datetime.date(2024, 3, 5)]),
    (2, ['李四', datetime.date(2024, 3, 5), '', '']),
    (3, ['', '', '', '']),
    (5, [' 王五 ', 3.5, '', 'n']),
    (13, ['赵六', 1, '', '']),
]
for r, values in rows:
    for c, v in enumerate(values):
        if v == '':
            continue
        if isinstance(v, datetime.date):
            s.write(r, c, v, date)
        else:
            s.write(r, c, v)
book.save('%1')
)PY")
                  .arg(path));
}

} // namespace

TEST(ExcelImport, ReadsHeadersAndRowsIntoTheWorkingTable) {
    Tool tool;
    const QString db = tool.StartFile("tempxls.mdb");
    MakeDatabase(db, "");
    MakeWorkbook(tool.StartFile("people.xls"));
    zz::ado::TADOConnection connection;
    connection.SetConnectionString(framework::JetConnectionString(db));
    const zz::excel::Workbook book(tool.StartFile("people.xls"));
    const QStringList headers = framework::ImportSheet(book, connection);
    EXPECT_EQ(headers, QStringList({QStringLiteral("姓名"), QStringLiteral("编号")}));

    zz::ado::TADOQuery rows;
    rows.SetConnection(&connection);
    rows.SQL().Add("select * from tempxls");
    rows.Open();
    QStringList got;
    for (rows.First(); !rows.Eof(); rows.Next())
        got << rows.Fields(0).AsString() + "|" + rows.Fields(1).AsString();
    // Row 3 is blank everywhere and dropped; the blank rows between 王五 and 赵六 are six in a
    // row, so 赵六 is never read. Values are stored untrimmed.
    EXPECT_EQ(got, QStringList({QStringLiteral("张三|1.10101199001011E+17"), QStringLiteral("李四|2024/3/5"),
                                QStringLiteral(" 王五 |3.5")}));
}

TEST(ExcelImport, OpeningAWorkbookListsTempxlsInBracketsWithTheImportsGridColumns) {
    Tool tool;
    DeliverWorkbookTemplate(tool);
    MakeWorkbook(tool.StartFile("people.xls"));
    zz::test::Fake().paths = {tool.StartFile("people.xls")};
    tool.panel->suiButton4Click();
    EXPECT_EQ(tool.panel->DataKind, "xls");
    EXPECT_EQ(Items(tool.panel->cbTableName), QStringList{"[tempxls]"});
    EXPECT_EQ(tool.panel->gridModel->Columns(),
              QStringList({QStringLiteral("姓名"), QStringLiteral("编号")}));
    EXPECT_EQ(DM->ADOQuery1->RecordCount(), 3);
    EXPECT_EQ(Items(tool.cbName1), QStringList({QStringLiteral("姓名"), QStringLiteral("编号")}));

    // A second import starts from a fresh copy of the delivered template.
    zz::test::Fake().paths = {tool.StartFile("people.xls")};
    tool.panel->suiButton4Click();
    EXPECT_EQ(DM->ADOQuery1->RecordCount(), 3);

    // An Access file afterwards shows its own columns again.
    MakeDatabase(tool.StartFile("a.mdb"), "create table T(x text, y text);");
    zz::test::Fake().paths = {tool.StartFile("a.mdb")};
    tool.panel->suiButton4Click();
    EXPECT_TRUE(tool.panel->gridModel->Columns().isEmpty());
    EXPECT_EQ(tool.panel->gridModel->columnCount(), 2);
}

// The tool runs in the folder it was started from (the launcher's, say), not its own: the
// template comes from the program folder, and a missing one is named.
TEST(ExcelImport, TheWorkingDatabaseTemplateComesFromTheProgramFolder) {
    Tool tool;
    ASSERT_NE(QDir(tool.start.path()), QDir(tool.program.path()));
    MakeWorkbook(tool.StartFile("people.xls"));
    zz::test::Fake().paths = {tool.StartFile("people.xls")};
    try {
        tool.panel->suiButton4Click();
        FAIL() << "imported without the template";
    } catch (const zz::Exception& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("找不到工作数据库模板 ") + tool.program.filePath("dispPic/tempxls.mdb"));
    }

    DeliverWorkbookTemplate(tool);
    zz::test::Fake().paths = {tool.StartFile("people.xls")};
    tool.panel->suiButton4Click();
    EXPECT_EQ(tool.panel->DataKind, "xls");
    EXPECT_EQ(DM->ADOQuery1->RecordCount(), 3);
    EXPECT_TRUE(QFile::exists(tool.StartFile("tempxls.mdb")));
}

TEST(ExcelImport, AnEmptyFirstHeaderIsAClearError) {
    Tool tool;
    const QString db = tool.StartFile("tempxls.mdb");
    MakeDatabase(db, "");
    RunPython(QStringLiteral("import xlwt\nb = xlwt.Workbook()\ns = b.add_sheet('S')\ns.write(0, 1, 'x')\n"
                             "s.write(1, 0, 'v')\nb.save('%1')\n")
                  .arg(tool.StartFile("blank.xls")));
    zz::ado::TADOConnection connection;
    connection.SetConnectionString(framework::JetConnectionString(db));
    const zz::excel::Workbook book(tool.StartFile("blank.xls"));
    try {
        framework::ImportSheet(book, connection);
        FAIL() << "imported a sheet without headers";
    } catch (const zz::Exception& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("标题为空")));
    }
}
