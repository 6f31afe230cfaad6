/*
 * Tests "另存为", which saves the working table as a database copy, a FoxPro table or tab-separated
 * text. SaveTargetOf picks the form and the final path from the typed name and the filter. The
 * Saving fixture queues the save dialog's answers and clicks the form's button. The tests then
 * read each output back with SQLite, with Python's dbf reader or as raw bytes, and check the
 * messages shown and the shell calls recorded.
 */
#include "Namegrab.h"

#include "platform/dbf/tests/PythonDbf.h"
#include "platform/shell/Shell.h"
#include "platform/text/Exception.h"
#include "tests/harness/Files.h"
#include "tools/namegrab/Export.h"

#include <QDir>
#include <QFileInfo>

using namegrab::SaveForm;
using namegrab::test::Namegrab;
using namegrab::test::SqliteExec;
using namegrab::test::SqliteRows;

namespace {

// The tool with rows in its working table (one with Chinese names, one with an apostrophe),
// a second table in the working database, the shell recorded, and a folder to save into.
struct Saving : Namegrab {
    QTemporaryDir out;
    // Records shell requests instead of carrying them out, so a test can check that only the text
    // save opens a folder.
    zz::shell::RecordingShell shell;

    // withRows false leaves the working table empty, for the test of saving a table with no rows.
    explicit Saving(bool withRows = true) {
        if (withRows)
            SqliteExec(db, "insert into namegrab (no, name1, name2) values "
                           "(1, '张三', '张三.jpg'), (2, 'O''Brien', 'O''Brien.bmp');");
        // A table other than namegrab, so a test can prove the database copy takes the whole file
        // and not just the working table.
        SqliteExec(db, "create table notes (text varchar(20)); insert into notes values ('kept');");
        // Reopening the query makes the form see rows that SqliteExec wrote behind its back.
        form1->ADOQuery1->Close();
        form1->ADOQuery1->Open();
        zz::shell::SetShell(&shell);
    }
    // Unsets the recorder before it is destroyed, so later tests never reach a dangling shell.
    ~Saving() { zz::shell::SetShell(nullptr); }

    // "另存为" with the name typed and the filter (1 Access, 2 FoxPro, 3 text) chosen.
    void SaveAs(const QString& name, int filter) {
        // The save dialog answers with the queued path first, then the queued filter index.
        zz::test::Fake().paths.push_back(out.filePath(name));
        zz::test::Fake().filters.push_back(filter);
        form1->suiButton4Click();
    }
};

} // namespace

// Cases traced: ".MDB" with filter 2 still gives Access, and ".xls" with filter 1 gives Text
// unchanged. A bare "/d/list" takes the filter's extension, while ".txt" is no known extension and
// gets ".xls" appended. The ".mdb" in a folder name does not count.
TEST(SaveTarget, ATypedExtensionWinsOverTheFilterAndAnyOtherGetsTheFormsOneAppended) {
    struct Case {
        const char* chosen;
        int filter;
        SaveForm form;
        const char* path;
    };
    const Case cases[] = {
        {"/d/list.MDB", 2, SaveForm::Access, "/d/list.MDB"},
        {"/d/list.Dbf", 3, SaveForm::FoxPro, "/d/list.Dbf"},
        {"/d/list.xls", 1, SaveForm::Text, "/d/list.xls"},
        {"/d/list", 1, SaveForm::Access, "/d/list.mdb"},
        {"/d/list", 2, SaveForm::FoxPro, "/d/list.dbf"},
        {"/d/list", 3, SaveForm::Text, "/d/list.xls"},
        {"/d/list.txt", 3, SaveForm::Text, "/d/list.txt.xls"},
        {"/d.mdb/list", 2, SaveForm::FoxPro, "/d.mdb/list.dbf"},
    };
    for (const Case& c : cases) {
        const namegrab::SaveTarget target = namegrab::SaveTargetOf(c.chosen, c.filter);
        EXPECT_EQ(target.form, c.form) << c.chosen;
        EXPECT_EQ(target.path, c.path);
        // extensionAdded is true exactly when the path differs from the typed name; the overwrite
        // test relies on it to decide when to ask.
        EXPECT_EQ(target.extensionAdded, target.path != c.chosen);
    }
}

// Filter 1 with no extension writes "copy.mdb", an SQLite file whose tables and rows, the
// apostrophe included, match the working database.
TEST(NamegrabSave, TheDatabaseCopyCarriesEveryTable) {
    Saving app;
    app.SaveAs("copy", 1);
    const QString copy = app.out.filePath("copy.mdb");
    EXPECT_EQ(SqliteRows(copy, "select name from sqlite_schema where type = 'table' order by name"),
              QStringList({"namegrab", "notes"}));
    EXPECT_EQ(SqliteRows(copy, "select no, name1, name2 from namegrab order by rowid"),
              QStringList({QStringLiteral("1|张三|张三.jpg"), "2|O'Brien|O'Brien.bmp"}));
    EXPECT_EQ(SqliteRows(copy, "select text from notes"), QStringList{"kept"});
    EXPECT_EQ(zz::test::Fake().Texts(), QStringList{QStringLiteral("保存完毕!")});
    // Only the text form opens its folder afterwards.
    EXPECT_TRUE(app.shell.calls.empty());
}

// The typed ".DBF" overrides filter 1, and the three empty columns are written as empty strings.
TEST(NamegrabSave, TheFoxProTableReadsBackWithEveryNameIntact) {
    Saving app;
    app.SaveAs("list.DBF", 1); // the typed extension wins over the Access filter
    const QJsonObject table = zz::dbf::test::ReadWithPython(app.out.filePath("list.DBF"));
    EXPECT_EQ(table["fields"].toArray(), QJsonArray({"no", "name1", "name2", "c1", "c2", "c3"}));
    const QJsonArray rows = table["rows"].toArray();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]["values"].toArray(),
              QJsonArray({1, QStringLiteral("张三"), QStringLiteral("张三.jpg"), "", "", ""}));
    EXPECT_EQ(rows[1]["values"].toArray(), QJsonArray({2, "O'Brien", "O'Brien.bmp", "", "", ""}));
    EXPECT_EQ(zz::test::Fake().Texts(), QStringList{QStringLiteral("保存完毕!")});
}

TEST(NamegrabSave, TheTextFileIsGb18030WithATabAfterEveryCellAndCrLf) {
    Saving app;
    // A tab or a line break inside a name would split the row: they become blanks.
    SqliteExec(
        app.db,
        "insert into namegrab (no, name1, name2) values (3, 'tab' || char(9) || 'cr' || char(13, 10), 'x')");
    app.form1->ADOQuery1->Close();
    app.form1->ADOQuery1->Open();
    app.SaveAs("list.txt", 3);
    const QString path = app.out.filePath("list.txt.xls");
    // The header names C1 to C3 in upper case, unlike the FoxPro fields. Each cell, the last
    // included, is followed by a tab, and each line ends in CR LF. In row 3 the tab, CR and LF
    // each become one blank, giving "tab cr" and two blanks.
    EXPECT_EQ(zz::test::ReadBytes(path), QByteArray("no\tname1\tname2\tC1\tC2\tC3\t\r\n"
                                                    "1\t\xD5\xC5\xC8\xFD\t\xD5\xC5\xC8\xFD.jpg\t\t\t\t\r\n"
                                                    "2\tO'Brien\tO'Brien.bmp\t\t\t\t\r\n"
                                                    "3\ttab cr  \tx\t\t\t\t\r\n"));
    // The single shell request asks to explore the output folder.
    ASSERT_EQ(app.shell.calls.size(), 1u);
    EXPECT_EQ(app.shell.calls[0].verb, "explore");
    EXPECT_EQ(app.shell.calls[0].file, app.out.path());
    EXPECT_EQ(zz::test::Fake().Texts(), QStringList{QStringLiteral("保存完毕!")});
}

// Filter 2 then filter 3 on an empty table: a table with its six fields and no rows, and a text
// file with the header line alone.
TEST(NamegrabSave, AnEmptyTableGivesATableWithoutRowsAndTheHeaderLineOnly) {
    Saving app(false);
    app.SaveAs("empty", 2);
    app.SaveAs("empty", 3);
    const QJsonObject table = zz::dbf::test::ReadWithPython(app.out.filePath("empty.dbf"));
    EXPECT_EQ(table["fields"].toArray().size(), 6);
    EXPECT_TRUE(table["rows"].toArray().isEmpty());
    EXPECT_EQ(zz::test::ReadBytes(app.out.filePath("empty.xls")),
              QByteArray("no\tname1\tname2\tC1\tC2\tC3\t\r\n"));
}

TEST(NamegrabSave, AnExistingFileOfTheAppendedNameIsReplacedOnlyWhenTheUserSaysSo) {
    Saving app;
    auto& fake = zz::test::Fake();
    const QString path = app.out.filePath("list.xls");
    zz::test::WriteBytes(path, "old");

    // The first answer is No: the old bytes stay, one question names the path, and no folder is
    // opened.
    fake.results.push_back(zz::ui::IdNo);
    app.SaveAs("list", 3);
    EXPECT_EQ(zz::test::ReadBytes(path), "old");
    ASSERT_EQ(fake.Messages().size(), 1u);
    EXPECT_TRUE(fake.Messages()[0].message.text.contains(path));
    EXPECT_TRUE(app.shell.calls.empty());

    fake.Reset();
    fake.results.push_back(zz::ui::IdYes);
    // With Yes, the file is rewritten from its header line.
    app.SaveAs("list", 3);
    EXPECT_TRUE(zz::test::ReadBytes(path).startsWith("no\t"));
    EXPECT_EQ(fake.Texts().last(), QStringLiteral("保存完毕!"));

    // A name typed with its extension was already confirmed by the save dialog.
    fake.Reset();
    // With the extension typed, no question is asked: the only text shown is the success message.
    app.SaveAs("list.xls", 1);
    EXPECT_EQ(fake.Texts(), QStringList{QStringLiteral("保存完毕!")});
}

// Each of the three forms fails in a folder that does not exist. The raised error names the
// target, and neither a success message nor a shell request follows.
TEST(NamegrabSave, AFailedSaveIsReportedInsteadOfSaved) {
    Saving app;
    for (int filter : {1, 2, 3}) {
        zz::test::Fake().Reset();
        try {
            app.SaveAs("missing/list", filter);
            ADD_FAILURE() << "saved into a missing folder, filter " << filter;
        } catch (const zz::Exception& e) {
            EXPECT_TRUE(e.message().contains(app.out.filePath("missing/list"))) << e.message().toStdString();
        }
        EXPECT_TRUE(zz::test::Fake().Texts().isEmpty());
    }
    EXPECT_TRUE(app.shell.calls.empty());
}

TEST(NamegrabSave, ANameTooLongForAFoxProFieldIsReportedAndNothingIsWritten) {
    Saving app;
    const QString name = QString(130, QChar(0x7167)) + ".jpg"; // 照 × 130: 264 bytes in GB18030
    const QByteArray sql = "insert into namegrab (no, name2) values (3, '" + name.toUtf8() + "')";
    SqliteExec(app.db, sql.constData());
    app.form1->ADOQuery1->Close();
    app.form1->ADOQuery1->Open();
    // The FoxPro save fails because a name is too long for its field.
    EXPECT_THROW(app.SaveAs("list", 2), zz::Exception);
    EXPECT_FALSE(QFileInfo::exists(app.out.filePath("list.dbf")));
    // The output folder stays empty: no partial table, nor any hidden or temporary file, is left
    // behind.
    EXPECT_EQ(QDir(app.out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
}

// The dialog answers with the working database's own path, with no filter queued.
TEST(NamegrabSave, SavingTheCopyOverTheWorkingDatabaseKeepsItWorking) {
    Saving app;
    zz::test::Fake().paths.push_back(app.db);
    app.form1->suiButton4Click();
    EXPECT_EQ(zz::test::Fake().Texts(), QStringList{QStringLiteral("保存完毕!")});
    // Rows appended afterwards reach the file.
    app.form1->suiButton6Click();
    EXPECT_TRUE(app.Rows().isEmpty());
    // notes survives the clearing: only the working table is emptied.
    EXPECT_TRUE(SqliteRows(app.db, "select text from notes") == QStringList{"kept"});
}
