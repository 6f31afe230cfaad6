/*
 * Drives printsheet's main window end to end through the Printsheet fixture, which builds the
 * forms over temporary start, photo and sheet folders. Tests feed data files and photos, press the
 * run button, then compare the summary text built by Summary, the morvesta not-found rows, the
 * sheet files and the status line. Every prompt goes through zz::test::Fake. Paths, modal handlers
 * and button results are queued before the click that uses them, and Reset clears what was
 * recorded between cases. The fixture's 70 x 95 mm sheet at 100 dpi is the basis of most sizes
 * checked.
 */
#include "Printsheet.h"

#include "../../../platform/dbf/tests/PythonDbf.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>

using namespace printsheet;
using namespace printsheet::test;

namespace {

// The status line's text after a run that finished; failed checks must leave the status line
// showing something else.
const QString done = QStringLiteral("相片生成完成！！！");

// Lists a combo box's entries in order, so field lists can be compared as whole lists.
QStringList Items(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

} // namespace

TEST(PrintsheetStart, TheStoredModeSetsTheCheckBoxAndAMissingFileIsTold) {
    {
        // A null adjust function skips WriteSetting, so start-up finds no setting file: the two
        // texts are the warnings it raises, and the setting stays empty.
        Printsheet app(nullptr);
        EXPECT_EQ(zz::test::Fake().Texts(),
                  QStringList({QStringLiteral("无法打开文件！！"), QStringLiteral("读取配置文件失败！！")}));
        EXPECT_FALSE(app.main->FromDB->isChecked());
        EXPECT_TRUE(app.main->cbName1->isEnabled());
        EXPECT_EQ(app.main->Setting.srcPath, "");
    }
    // For each stored mode, the check box and the enabled controls follow fromDb, and toggling the
    // box writes the opposite value straight back into Setting.fromDb.
    for (int fromDb : {0, 1}) {
        zz::test::Fake().Reset();
        Printsheet app([&](setting& s) { s.fromDb = fromDb; });
        EXPECT_TRUE(zz::test::Fake().Texts().isEmpty());
        EXPECT_EQ(app.main->FromDB->isChecked(), fromDb == 1);
        EXPECT_EQ(app.main->cbName2->isEnabled(), fromDb == 1);
        EXPECT_EQ(app.main->panel->suiButton4->isEnabled(), fromDb == 1);
        app.main->FromDB->setChecked(fromDb == 0);
        EXPECT_EQ(app.main->Setting.fromDb, 1 - fromDb);
        EXPECT_EQ(app.main->panel->cbTableName->isEnabled(), fromDb == 0);
    }
}

// Three people, photos for two of them and one unrelated photo, done once with each kind of data
// file.
TEST(PrintsheetRun, EachKindOfDataFileGivesTheSummaryAndTheSheets) {
    const std::vector<Person> people = {
        {QStringLiteral("张三"), "1", QStringLiteral("办公室")}, {"li", "2", "IT"}, {"wang", "3", "IT"}};
    const std::pair<const char*, std::function<QString(const QString&)>> kinds[] = {
        {"SQLite",
         [&](const QString& folder) {
             MakeSqlite(folder + "/people.mdb", people);
             return folder + "/people.mdb";
         }},
        {"FoxPro", [&](const QString& folder) {
             MakeFoxPro(folder + "/people.dbf", people);
             return folder + "/people.dbf";
         }}};
    // Each kind gets a fresh fixture and a reset fake, so texts and calls from the previous kind
    // cannot leak into its checks.
    for (const auto& [kind, make] : kinds) {
        zz::test::Fake().Reset();
        Printsheet app;
        app.Photo(QStringLiteral("张三.jpg"));
        app.Photo("LI.JPG"); // found as Windows finds it, letter case ignored
        app.Photo("other.jpg");
        // make writes the people table into the start folder and returns its path; Open queues
        // that path for the fake file dialog and presses the open button.
        app.Open(make(app.start.path()));
        ASSERT_EQ(app.main->lblState->text(), QStringLiteral("数据文件打开成功!!")) << kind;
        app.UseNames("xm");
        app.main->suiButton2Click();
        // Planned 3, taken 2 (张三 and li), missing 1 (wang), which is the only row left in
        // morvesta.
        EXPECT_EQ(app.stat->lbTip->text(), Summary(3, 2, 1)) << kind;
        EXPECT_EQ(zz::test::Fake().calls.back().dialogTitle, QStringLiteral("提示信息")) << kind;
        EXPECT_TRUE(zz::test::Fake().Texts().isEmpty()) << kind;
        EXPECT_EQ(Morvesta(app.start.path()), QStringList{"wang"}) << kind;
        // Two photos with one copy each fill half of the 2 x 2 slots, so one sheet is made.
        EXPECT_EQ(app.Sheets(), QStringList{"MV00001.JPG"}) << kind;
        const QImage sheet(app.dest.filePath("MV00001.JPG"));
        // 70 mm / 25.4 * 100 dpi = 275.6 and 95 mm gives 374.0, truncated to 275 x 374 pixels.
        EXPECT_EQ(sheet.size(), QSize(275, 374)) << kind;
        // 100 dots per inch / 0.0254 m = 3937 dots per metre.
        EXPECT_EQ(sheet.dotsPerMeterX(), 3937) << kind; // its JFIF density: 100 dpi
        EXPECT_EQ(app.main->lblState->text(), done) << kind;
        EXPECT_EQ(app.main->suiProgressBar1->value(), 100) << kind;
        // The work files are gone, the sources are untouched.
        EXPECT_EQ(Printsheet::Listing(app.src.path()),
                  QStringList({"LI.JPG", "other.jpg", QStringLiteral("张三.jpg")}))
            << kind;
    }
}

TEST(PrintsheetRun, ConnectorRules) {
    struct Case {
        QString connector;
        QString suffixField;
        QString name;
    };
    // Each case builds xm, connector and bh from the values " ab " and " 7 ". The expected names
    // show the blanks around values dropped, and the blank connector choice adds nothing. An empty
    // connector or suffix field leaves the prefix alone.
    const Case cases[] = {{QStringLiteral("无"), "bh", "ab7"},
                          {QStringLiteral("空格"), "bh", "ab7"},
                          {"-", "bh", "ab-7"},
                          {" _ ", "bh", "ab_7"},
                          {QStringLiteral("到"), "bh", QStringLiteral("ab到7")},
                          {"", "bh", "ab"},
                          {"-", "", "ab"},
                          // The placeholders the window starts with mean nothing.
                          {QStringLiteral("连接符"), QStringLiteral("后缀"), "ab"}};
    Printsheet app;
    // The one person has no photo, so every case plans 1, takes 0, and leaves the built name as
    // the only morvesta row.
    app.OpenPeople({{" ab ", " 7 ", "x"}});
    for (const Case& c : cases) {
        zz::test::Fake().Reset();
        app.UseNames("xm", c.connector, c.suffixField);
        app.main->suiButton2Click();
        EXPECT_EQ(app.stat->lbTip->text(), Summary(1, 0, 1)) << c.connector.toStdString();
        EXPECT_EQ(Morvesta(app.start.path()), QStringList{c.name}) << c.connector.toStdString();
    }
    // After the last case, whose texts were the placeholders, both boxes read empty.
    EXPECT_EQ(app.main->cbName2->currentText(), "");
    EXPECT_EQ(app.main->cbName3->currentText(), "");
}

TEST(PrintsheetRun, BlanksInPhotoNamesAndARenameThatWouldReplace) {
    Printsheet app;
    app.Photo("a b.jpg");
    app.Photo("ab.jpg");
    app.Photo("c d.jpg");
    app.Photo("e.jpg");
    // Five people against four photos: a b, ab, c d and e are placed, e f is not, and four photos
    // fit one 2 x 2 sheet.
    app.OpenPeople({{"a b", "", ""}, {"ab", "", ""}, {"c d", "", ""}, {"e f", "", ""}, {"e", "", ""}});
    app.main->suiButton2Click();
    // "a b.jpg" keeps its name (the rename would replace "ab.jpg"); "c d.jpg" becomes "cd.jpg"
    // and is still found for "c d"; "e f" has no photo.
    EXPECT_EQ(Printsheet::Listing(app.src.path()), QStringList({"a b.jpg", "ab.jpg", "cd.jpg", "e.jpg"}));
    EXPECT_EQ(app.stat->lbTip->text(), Summary(5, 4, 1));
    EXPECT_EQ(Morvesta(app.start.path()), QStringList{"e f"});
    EXPECT_EQ(app.Sheets(), QStringList({"MV00001.JPG"}));
}

TEST(PrintsheetRun, AnEmptyTableAndNamesThatAreNoFileName) {
    Printsheet app;
    app.OpenPeople({});
    app.main->suiButton2Click();
    // With nothing planned, Summary still gives the completed wording, since only planned > 0 with
    // taken == 0 switches it.
    EXPECT_EQ(app.stat->lbTip->text(), Summary(0, 0, 0));
    EXPECT_EQ(app.main->lblState->text(), done);
    EXPECT_TRUE(app.Sheets().isEmpty());

    // Values that would reach outside the folder, or name nothing, find no photo though such
    // files exist; a quote reaches the not-found table intact.
    Printsheet other([](setting& s) { s.srcPath += "inner/"; });
    // The source folder is src/inner/. outside.jpg lies one level up, where "../outside" would
    // reach it. "..." and "" would make "...jpg" and ".jpg", which exist in the inner folder.
    QDir(other.src.path()).mkdir("inner");
    PutPhoto(other.src.filePath("outside.jpg"));
    other.Photo("...jpg");
    other.Photo(".jpg");
    const QString quoted = QStringLiteral("O'Brien\"; drop table morvesta");
    other.OpenPeople({{"../outside", "", ""}, {"..", "", ""}, {"", "", ""}, {quoted, "", ""}});
    other.main->suiButton2Click();
    EXPECT_EQ(other.stat->lbTip->text(), Summary(4, 0, 4));
    // All four names are kept in morvesta in insertion order (rowid), the quoted one byte for
    // byte.
    EXPECT_EQ(Morvesta(other.start.path()), QStringList({"../outside", "..", "", quoted}));
    EXPECT_TRUE(other.Sheets().isEmpty());
}

TEST(PrintsheetRun, TheReportListsOnlyTheLastRunsPeople) {
    Printsheet app;
    app.OpenPeople({{"first", "", ""}});
    app.main->suiButton2Click();
    const QString db = app.start.filePath("second.mdb");
    MakeSqlite(db, {{"second", "", ""}, {"third", "", ""}});
    app.Open(db);
    app.UseNames("xm");
    // The second run has to empty morvesta first, or first would still appear in the report below.
    app.main->suiButton2Click();
    zz::report::BandReport shown;
    zz::test::Fake().modals.push_back([&](QDialog&) {
        shown = app.noFound->QuickRep1();
        return 0;
    });
    app.stat->suiButton2Click();
    EXPECT_EQ(shown.rows, QStringList({"second", "third"}));
}

TEST(PrintsheetRun, AWorkingCopyNeverMeetsAFinishedSheet) {
    // A person named 00001 once had a working copy MV00001.JPG in the sheet folder, which
    // replaced sheet 1 and was then deleted with it.
    Printsheet app([](setting& s) {
        // One column gives 2 x 1 = 2 slots a sheet, so three people need two sheets.
        s.cols = 1;
        s.destPath = s.srcPath;
    });
    for (const char* name : {"a.jpg", "b.jpg", "00001.jpg"})
        app.Photo(name);
    app.OpenPeople({{"a", "", ""}, {"b", "", ""}, {"00001", "", ""}});
    // Sheets going into the photo folder raises a yes/no prompt; the queued IdYes lets the run go
    // on.
    zz::test::Fake().results.push_back(zz::ui::IdYes); // sheets into the photo folder
    app.main->suiButton2Click();
    EXPECT_EQ(app.stat->lbTip->text(), Summary(3, 3, 0));
    EXPECT_EQ(Printsheet::Listing(app.src.path()),
              QStringList({"00001.jpg", "a.jpg", "b.jpg", "MV00001.JPG", "MV00002.JPG"}));
    // Sheet 1 still has the full sheet size, not the 30 x 40 of person 00001's photo, so no
    // working copy named MV00001.JPG replaced it.
    EXPECT_EQ(QImage(app.src.filePath("MV00001.JPG")).size(), QSize(275, 374));
}

TEST(PrintsheetRun, FileModeCaptionsWithTheNameAndOneSheetPerPerson) {
    // No table is opened, so this is file mode: four copies fill the 2 x 2 sheet, giving one sheet
    // per photo.
    Printsheet app([](setting& s) {
        s.copies = 4;
        s.destExt = "BMP";
    });
    app.Photo("a.b.jpg");
    app.Photo("c.JPG");
    app.Photo("skip.bmp");
    QDir(app.src.path()).mkdir("folder.jpg");
    // skip.bmp does not have the JPG extension and folder.jpg is a folder, so only a.b.jpg and
    // c.JPG are taken, c.JPG despite its letter case.
    app.main->suiButton2Click();
    EXPECT_TRUE(zz::test::Fake().Texts().isEmpty()) << zz::test::Fake().Texts().join(" ").toStdString();
    // Each sheet is named MV plus the photo's whole file name, so the JPG extension stays although
    // the sheet is written as a BMP.
    EXPECT_EQ(app.Sheets(), QStringList({"MVa.b.jpg", "MVc.JPG"}));
    QFile sheet(app.dest.filePath("MVa.b.jpg"));
    ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
    EXPECT_EQ(sheet.read(2), "BM"); // a BMP sheet under the person's name
    EXPECT_EQ(app.main->lblState->text(), done);
}

TEST(PrintsheetRun, ChecksStopTheRunBeforeAnythingIsWritten) {
    struct Case {
        std::function<void(setting&)> adjust;
        const char* warning;
    };
    // Each case breaks one rule of the layout and must raise exactly its one warning, with no
    // sheet written.
    const Case cases[] = {
        {[](setting& s) { s.srcPath = " "; }, "文件原始路径不能为空，请在设置里选择原始路径！"},
        {[](setting& s) { s.destPath = ""; }, "保存路径不能为空，请在设置里选择保存路径！"},
        {[](setting& s) { s.srcExt = ""; }, "请选择原始相片格式！"},
        {[](setting& s) { s.destExt = "png"; }, "生成格式只能是BMP或JPG，请在设置里重新选择生成格式！"},
        {[](setting& s) { s.cols = 0; }, "行数、列数和张数都必须至少为1！！"},
        {[](setting& s) { s.dpi = 0; }, "请选择打印质量！！"},
        // A hand-edited file: whatever the settings window refuses, the run refuses too.
        {[](setting& s) {
             // Far past every limit at once; the over-100 warning is the one raised for these
             // values.
             s.rows = s.cols = 1000;
             s.copies = 1000000;
             s.pageWidth = s.pageHeight = 1e5;
         },
         "行数、列数和张数都不能超过100！！"},
        {[](setting& s) {
             // Three rows, four columns and three copies: the expected warning is the one about
             // columns and copies.
             s.rows = 3;
             s.cols = 4;
             s.copies = 3;
         },
         "列数不是张数的整数倍！！"},
        {[](setting& s) {
             // With fixed spacing, 2 * 5 margin + 2 * 25 photos + 40 spacing = 100 mm, more than
             // the 70 mm sheet.
             s.autoLrSpacing = 0;
             s.lrSpacing = 40;
         },
         "左右间距太大！！"},
        {[](setting& s) { s.pageWidth = 99999; }, "版面太大（393696×374 像素），超过了 6710 万像素的上限。"},
        {[](setting& s) { s.srcExt = "gif"; }, "文找不到此类型文件,请重新设置！！！"},
    };
    // Each case builds its own fixture from its adjust function, so the setting file differs per
    // case.
    for (const Case& c : cases) {
        zz::test::Fake().Reset();
        Printsheet app(c.adjust);
        app.Photo("a.jpg");
        app.main->suiButton2Click();
        EXPECT_EQ(zz::test::Fake().Texts(), QStringList{QString::fromUtf8(c.warning)});
        EXPECT_TRUE(app.Sheets().isEmpty()) << c.warning;
        EXPECT_NE(app.main->lblState->text(), done);
    }
    // The blank source folder of the first case is no folder to put its photo in: the working one.
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath(" a.jpg")));

    // Database mode: no table, no first caption field, no name field.
    zz::test::Fake().Reset();
    // Database mode with nothing opened, then a table with only the second caption field set, then
    // a blank first caption; each click adds one warning in the order listed.
    Printsheet app;
    app.main->FromDB->setChecked(true);
    app.main->suiButton2Click();
    MakeSqlite(app.start.filePath("p.mdb"), {{"a", "", ""}});
    app.Open(app.start.filePath("p.mdb"));
    app.main->TipText2->setEditText("dept");
    app.main->suiButton2Click();
    app.main->TipText1->setEditText("  ");
    app.main->suiButton2Click();
    EXPECT_EQ(zz::test::Fake().Texts(),
              QStringList({QStringLiteral("请连接需要的数据表！"),
                           QStringLiteral("文字信息不能为空，请在字段1中选择字段！"),
                           QStringLiteral("请指定相片名称!!")}));
}

TEST(PrintsheetRun, AFieldTheTableDoesNotHaveStopsTheRunBeforeAnythingIsTouched) {
    Printsheet app;
    app.Photo("a b.jpg");
    app.OpenPeople({{"a b", "1", "x"}});
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(app.start.filePath("morvesta_layt.mdb").toUtf8().constData(), &db), SQLITE_OK);
    // A row left from an earlier run, to show that a stopped run leaves morvesta as it was.
    sqlite3_exec(db, "insert into morvesta (notfound) values ('earlier')", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    struct Case {
        QString prefix, connector, suffix, caption2, missing;
    };
    // Unknown prefix, suffix and second caption fields in turn; the warning names the field the
    // table lacks.
    const Case cases[] = {{"name", "", "", "dept", "name"},
                          {"xm", "-", "number", "dept", "number"},
                          {"xm", "", "number", QStringLiteral("部门"), QStringLiteral("部门")}};
    for (const Case& c : cases) {
        zz::test::Fake().Reset();
        app.UseNames(c.prefix, c.connector, c.suffix);
        app.main->TipText2->setEditText(c.caption2);
        app.main->suiButton2Click();
        EXPECT_EQ(zz::test::Fake().Texts(),
                  QStringList{QStringLiteral("数据表中没有字段“%1”，无法生成相片！").arg(c.missing)});
        // The photo keeps its blank, so the check comes before any photo is renamed.
        EXPECT_EQ(Printsheet::Listing(app.src.path()), QStringList{"a b.jpg"});
        EXPECT_EQ(Morvesta(app.start.path()), QStringList{"earlier"});
        EXPECT_TRUE(app.Sheets().isEmpty());
    }
}

TEST(PrintsheetRun, AFailedPhotoIsLeftOutNamedAndLeavesNoWorkFiles) {
    Printsheet app;
    QTemporaryDir temp;
    // TMPDIR is pointed at an empty folder of the test's own for the run and restored after, so
    // any work file left in the temporary folder would show up there.
    const QByteArray oldTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", temp.path().toUtf8());
    app.Photo("a.jpg");
    zz::test::WriteBytes(app.layout.srcPath + "b.jpg", "not a picture");
    // Clicking the button itself goes through its signal rather than calling the handler.
    app.main->suiButton2->click();
    qputenv("TMPDIR", oldTemp);
    EXPECT_EQ(
        zz::test::Fake().Texts(),
        QStringList{QStringLiteral("已放入版面 1 人，未能放入 1 人。\n无法读取或转换的相片（1 个）：b.jpg")});
    // The report on the unreadable photo is a plain message, while the run still finishes with
    // a.jpg placed on one sheet.
    EXPECT_EQ(zz::test::Fake().calls[0].kind, zz::ui::FakePrompter::Kind::Message);
    EXPECT_EQ(app.main->lblState->text(), done);
    EXPECT_EQ(app.Sheets(), QStringList{"MV00001.JPG"});
    EXPECT_TRUE(QDir(temp.path()).isEmpty());
}

TEST(PrintsheetRun, TheRunKeepsTheModeTheCheckBoxShows) {
    // The stored mode is file mode, but opening people ticks FromDB before the run.
    Printsheet app([](setting& s) { s.fromDb = 0; });
    app.OpenPeople({{"a", "", ""}}); // ticks FromDB
    app.main->suiButton2Click();
    EXPECT_EQ(app.main->Setting.fromDb, 1);
    // Pressing OK in the settings dialog saves the setting, which must keep the database mode the
    // run took from the check box.
    zz::test::Fake().modals.push_back([&](QDialog&) {
        app.setParam->suiButton3Click();
        return 1;
    });
    app.main->suiButton10Click();
    setting saved;
    ASSERT_EQ(ReadSetting(saved), 0);
    EXPECT_EQ(saved.fromDb, 1);
}

TEST(PrintsheetWindow, LayoutSettingsOpenOnACopyAndOkHandsBack) {
    // The handler checks that the dialog shows the main setting's values, changes the rows to 2
    // and presses OK.
    Printsheet app([](setting& s) { s.rows = 4; });
    zz::test::Fake().modals.push_back([&](QDialog& dialog) {
        EXPECT_EQ(&dialog, app.setParam.get());
        EXPECT_EQ(app.setParam->suiEdit8->text(), "4");
        EXPECT_EQ(app.setParam->SrcPathEdt->text(), app.src.path() + "/");
        app.setParam->suiEdit8->setText("2");
        app.setParam->suiButton3Click();
        return 1;
    });
    app.main->suiButton10Click();
    EXPECT_EQ(app.main->Setting.rows, 2);
    // Automatic spacing is recomputed from the handed-back setting: 70 mm sheet - 2 * 5 margin - 2
    // * 25 photos, over 1 gap, gives 10.
    EXPECT_EQ(app.main->Setting.lrSpacing, 10); // (70 - 10 - 50) / 1
}

TEST(PrintsheetWindow, TheGridAndTheFieldListsOfAnOpenedTable) {
    Printsheet app;
    // A stale text in the picture field box must be cleared when a table opens.
    app.main->cbPicField->setEditText("stale");
    app.OpenPeople({{"a", "1", "x"}});
    EXPECT_TRUE(app.main->DataOpened);
    for (QComboBox* list : {app.main->cbName1, app.main->cbName3, app.main->TipText1, app.main->TipText2,
                            app.main->TipText3, app.main->cbPicField})
        EXPECT_EQ(Items(list), QStringList({"xm", "bh", "dept"}));
    EXPECT_EQ(app.main->cbPicField->currentText(), "");
    // The connector box holds its four fixed choices, not the table's fields.
    EXPECT_EQ(Items(app.main->cbName2),
              QStringList({QStringLiteral("无"), QStringLiteral("空格"), "-", "_"}));
    auto* grid = app.main->panel->DBGrid1;
    ASSERT_EQ(grid->model()->columnCount(), 3);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(grid->columnWidth(c), 80);
        EXPECT_EQ(grid->model()->data(grid->model()->index(0, c), Qt::TextAlignmentRole).toInt(),
                  Qt::AlignCenter);
    }

    // Another data file without tables opens nothing.
    const QString empty = app.start.filePath("empty.mdb");
    ASSERT_TRUE(QFile::copy(zz::test::BinDir() + "/dispPic/tempxls.mdb", empty));
    // DataOpened is cleared first, so staying false shows the table-less file did not set it,
    // though its kind is still recorded.
    app.main->DataOpened = false;
    app.Open(empty);
    EXPECT_EQ(app.main->panel->DataKind, "mdb");
    EXPECT_FALSE(app.main->DataOpened);
}

TEST(PrintsheetWindow, ThePreviewFitsThePhotoAndHidesWhatItCannotShow) {
    // The folder as the run takes it: typed without its closing "/".
    Printsheet app([](setting& s) { s.srcPath += "inner"; });
    QDir(app.src.path()).mkdir("inner");
    PutPhoto(app.src.filePath("inner/tall.jpg"), 300, 400);
    PutPhoto(app.src.filePath("inner/wide.jpg"), 400, 300);
    PutPhoto(app.src.filePath("outside.jpg"));
    // Records 1 to 4 are tall, wide, a name with no photo and a name reaching outside the folder.
    app.OpenPeople({{"tall", "", ""}, {"wide", "", ""}, {"none", "", ""}, {"../outside", "", ""}});
    app.main->cbPicField->setEditText("xm");
    zz::ado::TADOQuery& query = *app.dm->ADOQuery1;
    const struct {
        int record;
        bool shown;
        QSize size;
    } cases[] = {{2, true, {100, 75}}, {1, true, {112, 150}}, {3, false, {}}, {4, false, {}}};
    for (const auto& c : cases) {
        query.SetRecNo(c.record);
        EXPECT_EQ(!app.main->Image1->isHidden(), c.shown) << c.record;
        if (c.shown) {
            EXPECT_EQ(app.main->Image1->size(), c.size) << c.record;
        }
    }
    query.SetRecNo(1);
    // An unknown picture field hides the preview on the next record change without any message.
    app.main->cbPicField->setEditText("no such field");
    query.SetRecNo(2);
    EXPECT_TRUE(app.main->Image1->isHidden());
    EXPECT_TRUE(zz::test::Fake().Texts().isEmpty());
}

TEST(PrintsheetWindow, DefaultDataWithoutSettingsFileSaysSo) {
    Printsheet app;
    // With no setting file to take default data from, the button raises one OK/Cancel message.
    app.main->panel->suiButton6Click();
    const auto messages = zz::test::Fake().Messages();
    ASSERT_EQ(messages.size(), 1u);
    const zz::ui::Message& shown = messages[0].message;
    EXPECT_EQ(shown.text, QStringLiteral("没有默认数据!"));
    EXPECT_EQ(shown.caption, "File Error");
    EXPECT_EQ(shown.buttons, zz::ui::Buttons::OkCancel);
}

TEST(PrintsheetWindow, AWorkbookBecomesTempxlsDbfInTheStartFolder) {
    for (bool header : {false, true}) {
        zz::test::Fake().Reset();
        Printsheet app;
        // Another table of the start folder lists first.
        zz::dbf::CreateTable(app.start.filePath("aaa.dbf"), zz::dbf::Flavor::FoxPro, {{"Z", 'C', 1, 0}});
        const QString xls = app.start.filePath("people.xls");
        // The workbook has a header row (name, no) and two data rows; the second row's no cell is
        // left empty.
        zz::dbf::test::RunPython(
            QStringLiteral("import sys, xlwt\nb = xlwt.Workbook(encoding='utf-8')\n"
                           "s = b.add_sheet('S')\ns.write(0, 0, 'name')\ns.write(0, 1, 'no')\n"
                           "s.write(1, 0, 'a')\ns.write(1, 1, 7)\ns.write(2, 0, 'bb')\n"
                           "b.save(sys.argv[1])\n"),
            {xls});
        // The header choice is set on the settings window's setting, and ShowSetting is called
        // before the workbook is opened.
        app.setParam->Setting.addHeader = header ? 1 : 0;
        app.setParam->ShowSetting();
        app.Open(xls);
        EXPECT_EQ(app.main->panel->cbTableName->currentText(), "[tempxls]");
        const QJsonObject table = zz::dbf::test::ReadWithPython(app.start.filePath("tempxls.dbf"));
        const QJsonArray rows = table["rows"].toArray();
        if (header) {
            // With the choice set, the fields are named mv1 and mv2 and the header row stays as
            // the first of three data rows.
            EXPECT_EQ(table["fields"].toArray(), QJsonArray({"mv1", "mv2"}));
            ASSERT_EQ(rows.size(), 3);
            EXPECT_EQ(rows[0].toObject()["values"].toArray(), QJsonArray({"name", "no"}));
            EXPECT_EQ(Items(app.main->TipText1), QStringList({"mv1", "mv2"}));
        } else {
            EXPECT_EQ(table["fields"].toArray(), QJsonArray({"name", "no"}));
            ASSERT_EQ(rows.size(), 2);
            // Otherwise the header row names the fields, the number 7 comes out as the text "7"
            // and the empty cell as "".
            EXPECT_EQ(rows[0].toObject()["values"].toArray(), QJsonArray({"a", "7"}));
            EXPECT_EQ(rows[1].toObject()["values"].toArray(), QJsonArray({"bb", ""}));
            EXPECT_EQ(Items(app.main->cbName1), QStringList({"name", "no"}));
        }
        EXPECT_EQ(app.main->lblState->text(), QStringLiteral("数据文件打开成功!!"));
    }
}
