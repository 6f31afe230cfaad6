/*
 * Tests what the panel shows once a source is open. suiButton4Click opens the file chosen through
 * the fake dialog, fills cbTableName in the source's own table order, loads the grid through
 * gridModel and fills the field lists. cbTableNameChange switches the open table. Other tests
 * cover FoxPro folders, a table name that the source does not have, the query window, column
 * widths, an unwritable start folder, and the grid's columns after a workbook import.
 */
#include "Fixture.h"

#include "platform/dbf/DbfTable.h"
#include "tests/harness/TestMain.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QTemporaryDir>
#include <functional>

using framework::DM;

TEST(DataPanel, OpeningADataFileListsTablesInSourceOrderAndFieldsOnce) {
    Tool tool;
    const QString mdb = tool.StartFile("people.mdb");
    MakeDatabase(mdb, "create table B(name text, photo blob); create table A(z text);"
                      "insert into B values('张三', x'424d');");
    // The same file is opened twice, so the table and field lists must be refilled, not appended
    // to.
    for (int round = 0; round < 2; ++round) {
        zz::test::Fake().paths = {mdb};
        tool.panel->suiButton4Click();
    }
    // B comes before A as the tables were created; the list is not sorted.
    EXPECT_EQ(Items(tool.panel->cbTableName), QStringList({"B", "A"}));
    EXPECT_EQ(tool.panel->cbTableName->currentText(), "B");
    EXPECT_EQ(tool.panel->DataKind, "mdb");
    EXPECT_EQ(Items(tool.cbName1), QStringList({"name", "photo"}));
    // cbName3 and cbName33 start with a "无" entry ahead of the fields.
    EXPECT_EQ(Items(tool.cbName3), QStringList({QStringLiteral("无"), "name", "photo"}));
    EXPECT_EQ(Items(tool.cbName11), QStringList({"name", "photo"}));
    EXPECT_EQ(Items(tool.cbName33), QStringList({QStringLiteral("无"), "name", "photo"}));
    EXPECT_EQ(DM->ADOQuery1->RecordCount(), 1);
    EXPECT_EQ(tool.panel->gridModel->rowCount(), 1);
    EXPECT_EQ(tool.panel->lblState->text(), QStringLiteral("数据文件打开成功!!"));

    // Another table: only the two old-name lists follow it.
    tool.panel->cbTableName->setCurrentIndex(1);
    tool.panel->cbTableNameChange();
    EXPECT_EQ(Items(tool.cbName1), QStringList({"z"}));
    EXPECT_EQ(Items(tool.cbName11), QStringList({"name", "photo"}));
}

TEST(DataPanel, AFoxProFolderOpensOnTheChosenFilesTable) {
    Tool tool;
    QDir(tool.start.path()).mkpath("fox");
    zz::dbf::CreateTable(tool.StartFile("fox/a.dbf"), zz::dbf::Flavor::FoxPro, {{"A1", 'C', 10, 0}});
    zz::dbf::CreateTable(tool.StartFile("fox/x.dbf"), zz::dbf::Flavor::FoxPro, {{"X1", 'C', 10, 0}},
                         {{QStringLiteral("李四")}});
    zz::test::Fake().paths = {tool.StartFile("fox/x.dbf")};
    tool.panel->suiButton4Click();
    // The folder also holds a.dbf, but the chosen file's stem x is the table opened.
    EXPECT_EQ(tool.panel->cbTableName->currentText(), "x");
    EXPECT_EQ(Items(tool.cbName1), QStringList({"X1"}));
    ASSERT_EQ(DM->ADOQuery1->RecordCount(), 1);
    // FieldByName("x1") finds field X1 regardless of case. The value is trimmed because a dbf
    // character field is padded to its width of 10.
    EXPECT_EQ(zz::text::Trim(DM->ADOQuery1->FieldByName("x1").AsString()), QStringLiteral("李四"));
}

TEST(DataPanel, ATableNameThatIsNoTableOfTheSourceNeverReachesAStatement) {
    Tool tool;
    const QString mdb = tool.StartFile("people.mdb");
    MakeDatabase(mdb, "create table T(x text);");
    zz::test::Fake().paths = {mdb};
    tool.panel->suiButton4Click();
    // An edited name that is not in the source's table list makes cbTableNameChange throw, and T
    // is still the only table afterwards.
    tool.panel->cbTableName->setEditText("T; drop table T");
    EXPECT_ANY_THROW(tool.panel->cbTableNameChange());
    EXPECT_EQ(DM->ADOConnection1->GetTableNames(), QStringList{"T"});
}

TEST(DataPanel, TheQueryButtonShowsTheQueryWindowOnTheTable) {
    Tool tool;
    const QString mdb = tool.StartFile("people.mdb");
    MakeDatabase(mdb, "create table T(x text);");
    zz::test::Fake().paths = {mdb};
    tool.panel->suiButton4Click();
    QString shownFor;
    // The handler runs in place of showing the modal dialog. It records queryFrm->QueryTable and
    // returns 0 as the dialog result.
    zz::test::Fake().modals.push_back([&](QDialog&) {
        shownFor = queryFrm->QueryTable;
        return 0;
    });
    tool.panel->suiButton7Click();
    EXPECT_EQ(shownFor, "T");
}

TEST(DataPanel, GridColumnsAreAsWideAsWhatTheyShow) {
    Tool tool;
    const QString mdb = tool.StartFile("people.mdb");
    // An 18-character text value, wider than the other columns' contents and headers.
    const QString number = "110101199003071234";
    MakeDatabase(mdb, "create table P(id text, n text, note text);"
                      "insert into P values('110101199003071234', '1', 'x');");
    zz::test::Fake().paths = {mdb};
    tool.panel->suiButton4Click();
    const QFontMetrics metrics = tool.panel->DBGrid1->fontMetrics();
    // Column 0 must fit the full text, while column 1, holding only "1" under header "n", stays
    // narrower.
    EXPECT_GE(tool.panel->DBGrid1->columnWidth(0), metrics.horizontalAdvance(number));
    // A short column does not keep the ID number's width.
    EXPECT_LT(tool.panel->DBGrid1->columnWidth(1), metrics.horizontalAdvance(number));
}

TEST(DataPanel, SettingsThatCannotBeWrittenAreTold) {
    Tool tool;
    QTemporaryDir data;
    const QString mdb = data.filePath("people.mdb");
    MakeDatabase(mdb, "create table T(x text);");
    // procfs takes no new files, even from root: a start folder that cannot be written.
    zz::fs::SetStartDir("/proc");
    // Restart makes the tool take /proc as its start folder, where the settings file will be
    // written.
    tool.Restart();
    zz::test::Fake().paths = {mdb};
    tool.panel->suiButton4Click();
    tool.panel->suiButton8Click();
    const QStringList texts = zz::test::Fake().Texts();
    ASSERT_EQ(texts.size(), 1);
    // The one message names the full path that could not be written.
    EXPECT_EQ(texts[0], QStringLiteral("数据设置没有保存：无法写入文件“/proc/mvtool_picrename.ini”"));
    EXPECT_NE(tool.panel->lblState->text(), QStringLiteral("设置保存成功"));
}

// After a workbook import the grid showed the sheet's headers over whatever opened next, as
// empty cells: every other way of opening a table shows that table's own columns.
TEST(DataPanel, AfterAWorkbookAnyOtherTableShowsItsOwnColumns) {
    struct Case {
        const char* how;
        std::function<void(Tool&)> open;
    } cases[] = {
        {"打开默认数据", [](Tool& tool) { tool.panel->suiButton6Click(); }},
        {"table change",
         [](Tool& tool) {
             // After the import the list shows the working database's tables in brackets, so T is
             // chosen as "[T]".
             tool.panel->cbTableName->setCurrentIndex(tool.panel->cbTableName->findText("[T]"));
             tool.panel->cbTableNameChange();
         }},
        {"data link",
         [](Tool& tool) {
             DeliverTemplate(tool);
             tool.panel->suiButton5Click();
             TDataLinkDialog* dialog = OpenLinkDialog();
             ASSERT_NE(dialog, nullptr);
             tool.panel->Timer1Timer();
             dialog->cbProvider->setCurrentText("Microsoft.Jet.OLEDB.4.0");
             dialog->edtDataSource->setText(tool.StartFile("a.mdb"));
             dialog->btnOKClick();
             tool.panel->Timer2Timer();
         }},
    };
    for (const Case& c : cases) {
        Tool tool;
        // The import's working database also holds a table T, as the Access file does.
        const char* table = "create table T(x text, y text); insert into T values('1', '2');";
        DeliverWorkbookTemplate(tool, table);
        MakeDatabase(tool.StartFile("a.mdb"), table);
        zz::test::Fake().paths = {tool.StartFile("a.mdb")};
        tool.panel->suiButton4Click();
        // Saving with a.mdb open gives the "打开默认数据" case a default to reopen.
        tool.panel->suiButton8Click();
        RunPython(QStringLiteral("import xlwt\nb = xlwt.Workbook(encoding='utf-8')\ns = b.add_sheet('S')\n"
                                 "for c, v in enumerate(['姓名', '编号']):\n    s.write(0, c, v)\n"
                                 "    s.write(1, c, v + '1')\nb.save('%1')\n")
                      .arg(tool.StartFile("people.xls")));
        zz::test::Fake().paths = {tool.StartFile("people.xls")};
        tool.panel->suiButton4Click();
        // The import has set the grid's headers to the sheet's headers.
        ASSERT_EQ(tool.panel->gridModel->headerData(0, Qt::Horizontal).toString(), QStringLiteral("姓名"));

        c.open(tool);
        const zz::ado::DataSetModel& grid = *tool.panel->gridModel;
        // Whichever way T opens, the grid shows T's two columns, header x first, and row 0 holds
        // "2" in column 1.
        ASSERT_EQ(grid.columnCount(), 2) << c.how;
        EXPECT_EQ(grid.headerData(0, Qt::Horizontal).toString(), "x") << c.how;
        EXPECT_EQ(grid.data(grid.index(0, 1)).toString(), "2") << c.how;
    }
}
