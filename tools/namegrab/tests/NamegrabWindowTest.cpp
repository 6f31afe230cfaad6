/*
 * Tests the main window through its buttons: generate needs parameters first, the type filter and
 * numbering, names that are not UTF-8, unlistable folders, a bad last number, a database error
 * mid-run, deleting rows, the folder picker, a missing working database and NameWithoutExt. Modal
 * dialogs and messages are answered and recorded by the test harness, and rows are read straight
 * from the working file.
 */
#include "Namegrab.h"

#include "platform/text/Exception.h"
#include "tests/harness/Files.h"
#include "tools/namegrab/NameRun.h"

#include <QDir>
#include <QFontMetrics>

using namegrab::test::Namegrab;

namespace {

// The folder of the tool's edge cases: two bitmaps whose extensions differ in case, two
// JPEGs (one with a dot in its name), a file without an extension, a PNG, a hidden file and a
// subfolder named like a picture.
struct ScanFolder {
    QTemporaryDir dir;
    ScanFolder() {
        // a.b.jpg checks that the last dot splits the name, and noext gives an empty name1.
        // .hidden.jpg must be skipped although its type matches.
        for (const char* name : {"a.bmp", "c.BMP", "b.jpg", "a.b.jpg", "noext", "x.png", ".hidden.jpg"}) {
            QFile file(dir.filePath(name));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        }
        // A folder named like a JPEG, which the listing must leave out.
        QDir(dir.path()).mkdir("d.jpg");
    }
    QString path() const { return dir.path(); }
};

} // namespace

// Clicking "生成" before any parameters are set only asks for them, and no rows are appended.
TEST(NamegrabWindow, GenerateAsksForTheParametersFirst) {
    Namegrab app;
    app.form1->suiButton2Click();
    const auto messages = zz::test::Fake().Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message.text, QStringLiteral("请先进行参数设置"));
    EXPECT_EQ(messages[0].message.caption, QStringLiteral("提示"));
    EXPECT_TRUE(app.Rows().isEmpty());
}

// List items 0, 1 and 2 mean every type, bmp and jpg, as the expected rows show. Rows follow name
// order: "a.b.jpg" sorts before "a.bmp" because '.' comes before 'm'. " png " matches once
// trimmed, "Bmp" matches both cases, and "gif" finds nothing yet still reports success.
TEST(NamegrabWindow, TheTypeFilterIgnoresCaseAndBlanksAndNumbersTheRowsOfARun) {
    Namegrab app;
    ScanFolder folder;
    struct Case {
        int index;
        const char* typed;
        QStringList rows;
    };
    const std::vector<Case> cases = {
        {0, "", {"1|a.b|a.b.jpg", "2|a|a.bmp", "3|b|b.jpg", "4|c|c.BMP", "5||noext", "6|x|x.png"}},
        {1, "", {"1|a|a.bmp", "2|c|c.BMP"}},
        {2, "", {"1|a.b|a.b.jpg", "2|b|b.jpg"}},
        {-1, " png ", {"1|x|x.png"}},
        {-1, "Bmp", {"1|a|a.bmp", "2|c|c.BMP"}},
        {-1, "gif", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index >= 0 ? std::to_string(c.index) : c.typed);
        // Emptying the table before each case makes every case number from 1.
        app.form1->suiButton6Click(); // "清空数据": numbering starts again at 1
        app.SetParameters(folder.path(), c.index, c.typed);
        // Clearing what was recorded keeps only the messages of the run itself.
        zz::test::Fake().Reset();
        app.form1->suiButton2Click();
        EXPECT_EQ(app.Rows(), c.rows);
        // The form's query holds as many records as the file, so the view is refreshed after a
        // run.
        EXPECT_EQ(app.form1->ADOQuery1->RecordCount(), c.rows.size());
        EXPECT_EQ(zz::test::Fake().Texts(), QStringList{QStringLiteral("自动生成完毕！")});
    }
}

// A name that is not UTF-8 (张三.jpg in GB18030) is named at the end, never taken for another
// file: not for the one genuinely named with replacement characters.
TEST(NamegrabWindow, NamesThatAreNotUtf8AreLeftOutAndNamedAtTheEnd) {
    Namegrab app;
    QTemporaryDir dir;
    // Raw bytes written as the name, not text, so the name is not valid UTF-8.
    zz::test::WriteBytesNamed(dir.path(), "\xD5\xC5\xC8\xFD.jpg", "gb");
    zz::test::WriteBytesNamed(dir.path(), "\xC0\xEE.png", "gb");
    // A file really named with two replacement characters, which must appear as its own row.
    zz::test::WriteBytes(dir.filePath(QStringLiteral("\uFFFD\uFFFD.jpg")), "real");
    app.SetParameters(dir.path(), -1, "jpg");
    zz::test::Fake().Reset();
    app.form1->suiButton2Click();
    // Only the genuinely named file gets a row. The non-UTF-8 PNG is left out by the type filter
    // before it could be named, so the message counts one file.
    EXPECT_EQ(app.Rows(), QStringList{QStringLiteral("1|\uFFFD\uFFFD|\uFFFD\uFFFD.jpg")});
    EXPECT_EQ(zz::test::Fake().Texts(),
              QStringList{QStringLiteral(
                  "自动生成完毕！\n\n以下 1 个文件因文件名的编码无法识别而没有生成：张三.jpg")});
    // The files are removed by the same raw bytes they were written with.
    for (const char* name : {"\xD5\xC5\xC8\xFD.jpg", "\xC0\xEE.png"})
        zz::test::RemoveNamed(dir.path(), name);
}

TEST(NamegrabWindow, ASecondRunNumbersOnAfterTheLastRowShown) {
    Namegrab app;
    ScanFolder folder;
    // A folder given with its closing slash works the same as one without it.
    app.SetParameters(folder.path() + "/", 1);
    app.form1->suiButton2Click();
    app.SetParameters(folder.path(), 2);
    app.form1->suiButton2Click();
    // The jpg run numbers on from 2, after the two bmp rows.
    EXPECT_EQ(app.Rows(), QStringList({"1|a|a.bmp", "2|c|c.BMP", "3|a.b|a.b.jpg", "4|b|b.jpg"}));
    // The grid shows them all, the fields 17 characters wide.
    EXPECT_EQ(app.form1->suiDBGrid1->model()->rowCount(), 4);
    // Each of the six columns is at least 17 widths of "0" in the grid's font.
    const int width = app.form1->suiDBGrid1->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 17;
    for (int column = 0; column < 6; ++column)
        EXPECT_GE(app.form1->suiDBGrid1->columnWidth(column), width) << column;

    // Emptied, the next run starts at 1 again.
    app.form1->suiButton6Click();
    EXPECT_EQ(app.form1->ADOQuery1->RecordCount(), 0);
    // The parameters of the last run stay set, so emptying and generating again lists the JPEGs
    // from 1.
    app.form1->suiButton2Click();
    EXPECT_EQ(app.Rows(), QStringList({"1|a.b|a.b.jpg", "2|b|b.jpg"}));
}

TEST(NamegrabWindow, AFolderThatCannotBeListedIsReportedAndAddsNothing) {
    Namegrab app;
    ScanFolder folder;
    // A path that does not exist, and a regular file, both fail the folder check: each is named in
    // one message and adds no row.
    for (const QString& missing : {folder.dir.filePath("gone"), folder.dir.filePath("a.bmp")}) {
        app.SetParameters(missing, 0);
        zz::test::Fake().Reset();
        app.form1->suiButton2Click();
        const QStringList texts = zz::test::Fake().Texts();
        ASSERT_EQ(texts.size(), 1);
        EXPECT_TRUE(texts[0].contains(missing)) << texts[0].toStdString();
        EXPECT_TRUE(app.Rows().isEmpty());
    }
}

TEST(NamegrabWindow, ALastRowWhoseNumberIsNoWholeNumberStopsTheRunBeforeItAppends) {
    Namegrab app;
    ScanFolder folder;
    // A hand-typed row whose no is "x1" is the last row, so the next number cannot be derived.
    namegrab::test::SqliteExec(app.db, "insert into namegrab (no, name2) values ('x1', 'typed by hand')");
    app.form1->ADOQuery1->Close();
    app.form1->ADOQuery1->Open();
    app.SetParameters(folder.path(), 0);
    // The run raises before appending, leaving that row alone.
    EXPECT_THROW(app.form1->suiButton2Click(), zz::Exception);
    EXPECT_EQ(app.Rows(), QStringList{"x1||typed by hand"});
}

TEST(NamegrabWindow, ADatabaseErrorKeepsTheRowsAppendedBeforeIt) {
    Namegrab app;
    ScanFolder folder;
    // The trigger rejects the second bmp in name order, after a.bmp has been posted.
    namegrab::test::SqliteExec(app.db,
                               "create trigger refuse before insert on namegrab when new.name2 = 'c.BMP' "
                               "begin select raise(abort, 'refused'); end");
    app.SetParameters(folder.path(), 1);
    EXPECT_THROW(app.form1->suiButton2Click(), zz::Exception);
    // a.bmp stays because the run commits the rows posted before the error.
    EXPECT_EQ(app.Rows(), QStringList{"1|a|a.bmp"});
    // Nothing is left pending: the next run goes through and reaches the file.
    namegrab::test::SqliteExec(app.db, "drop trigger refuse");
    app.form1->suiButton2Click();
    // The next run numbers on from the surviving row: 2 and 3.
    EXPECT_EQ(app.Rows(), QStringList({"1|a|a.bmp", "2|a|a.bmp", "3|c|c.BMP"}));
}

TEST(NamegrabWindow, DeleteRemovesTheCurrentRowAndDoesNothingOnAnEmptyTable) {
    Namegrab app;
    ScanFolder folder;
    // Delete on an empty table makes no call at all, not even a message.
    app.form1->suiButton5Click();
    EXPECT_TRUE(zz::test::Fake().calls.empty());
    app.SetParameters(folder.path(), 1);
    app.form1->suiButton2Click();
    // Selects the second row, c.BMP, so only a.bmp remains after the delete.
    app.form1->suiDBGrid1->setCurrentIndex(app.form1->suiDBGrid1->model()->index(1, 0));
    app.form1->suiButton5Click();
    EXPECT_EQ(app.Rows(), QStringList{"1|a|a.bmp"});
    // The first of these removes a.bmp; the second finds an empty table and does nothing.
    app.form1->suiButton5Click();
    app.form1->suiButton5Click();
    EXPECT_TRUE(app.Rows().isEmpty());
}

TEST(NamegrabWindow, TheFolderPickerFillsTheParameterWindowAndCancelKeepsTheParameters) {
    Namegrab app;
    ScanFolder folder;
    app.form2->suiButton1Click();
    EXPECT_TRUE(app.form3->isVisible());
    // The picker is shown without being modal, over the parameter window.
    EXPECT_FALSE(app.form3->isModal());
    app.form3->SetCurrentFolder(folder.path());
    // "确定" in the picker writes the folder with a closing "/" into the parameter window and hides
    // the picker.
    app.form3->suiButton1Click();
    EXPECT_EQ(app.form2->suiEdit1->text(), folder.path() + "/");
    EXPECT_FALSE(app.form3->isVisible());

    // Confirming the first list item stores the folder and "all" in the main window.
    app.form2->suiButton2Click(); // the list's first item: every type
    EXPECT_EQ(app.form1->ScanFolder, folder.path() + "/");
    EXPECT_EQ(app.form1->ScanFormat, "all");
    app.form2->suiEdit1->setText("/elsewhere");
    app.form2->suiComboBox1->setEditText("png");
    // Cancel leaves the stored folder and type as they were, despite the edits.
    app.form2->suiButton3Click();
    EXPECT_EQ(app.form1->ScanFolder, folder.path() + "/");
    EXPECT_EQ(app.form1->ScanFormat, "all");
    // The first item is "全部" with a trailing blank; confirming it still stores "all".
    EXPECT_EQ(app.form2->suiComboBox1->itemText(0), QStringLiteral("全部 "));
}

// The start folder holds no namegrab.mdb, so building the main window must raise an error naming
// it.
TEST(NamegrabWindow, AMissingWorkingDatabaseStopsTheStartWithItsName) {
    QTemporaryDir start;
    zz::fs::SetStartDir(start.path());
    try {
        namegrab::TForm1 form;
        FAIL() << "started without a working database";
    } catch (const zz::Exception& e) {
        EXPECT_TRUE(e.message().contains("namegrab.mdb")) << e.message().toStdString();
    }
}

TEST(NameWithoutExt, TakesThePartBeforeTheLastDot) {
    const std::vector<std::pair<QString, QString>> cases = {
        {"a.b.jpg", "a.b"}, {"noext", ""}, {"trailing.", "trailing"}, {".profile", ""}, {"照片.JPG", "照片"}};
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(namegrab::NameWithoutExt(name), expected) << name.toStdString();
}
