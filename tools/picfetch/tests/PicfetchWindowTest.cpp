/*
 * Drives the fetch tool's main window end to end on SQLite tables and a workbook. It covers
 * opening, narrowing by the query window, fetching into a folder and the photo preview. It also
 * covers the messages for missing choices, unusable folders, skipped names and failing records,
 * and opening through a data link. Each test builds its own Picfetch with new folders.
 */
#include "PicfetchApp.h"

#include "platform/datalink/DataLinkDialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

using namespace picfetch;

TEST(PicfetchWindow, OpensADatabaseAndFetchesEveryPhotoOfTheWorkingQuery) {
    Picfetch app;
    app.Open({{"a", PhotoBytes(30, 40, "BMP")}, {"b", PhotoBytes(16, 16, "JPG")}});
    // Both lists offer every column of the table in table order, whatever the column's type.
    EXPECT_EQ(Items(app.form2->cbName1), QStringList({"name", "photo", "age"}));
    EXPECT_EQ(Items(app.form2->cbImage), QStringList({"name", "photo", "age"}));
    app.form2->cbName1->setEditText("name");
    app.form2->cbImage->setEditText("photo");
    app.FetchInto(app.out.path());
    // The chosen folder comes back with a trailing slash.
    EXPECT_EQ(app.form5->suiEdit2->text(), app.out.path() + "/");
    EXPECT_EQ(app.form2->panel->lblState->text(), QStringLiteral("相片取出完成！共取出 2 张相片。"));
    EXPECT_EQ(QImage(app.out.filePath("a.bmp")).size(), QSize(30, 40));
    EXPECT_EQ(Signature(app.out.filePath("b.jpg")), "\xFF\xD8");
    // The count is told in the status line, and no message box is shown.
    EXPECT_TRUE(zz::test::Fake().Messages().empty());
}

TEST(PicfetchWindow, TheWorkingQueryNarrowedByTheQueryWindowLimitsTheRun) {
    Picfetch app;
    app.Open({{QStringLiteral("张三"), PhotoBytes(8, 8, "JPG")},
              {QStringLiteral("李四"), PhotoBytes(8, 8, "JPG")}});
    queryFrm->QueryTable = "P";
    queryFrm->FormShow();
    queryFrm->cbSelectContent1->setEditText("name");
    queryFrm->cbCompareContent1->setText(QStringLiteral("李四"));
    // Runs the query window's search, narrowing the working query to the row whose name matches;
    // the fetch then reads only that row.
    queryFrm->suiButton1Click();
    app.form2->cbName1->setEditText("name");
    app.form2->cbImage->setEditText("photo");
    app.FetchInto(app.out.path());
    EXPECT_EQ(QDir(app.out.path()).entryList(QDir::Files), QStringList{QStringLiteral("李四.jpg")});
}

TEST(PicfetchWindow, AQueryWithoutPhotosCompletesWithNothingTakenOut) {
    Picfetch app;
    // A NULL photo and a one-byte value both give no file and no message, so the count is 0.
    app.Open({{"empty", QByteArray()}, {"one byte", QByteArray("B")}});
    app.form2->cbName1->setEditText("name");
    app.form2->cbImage->setEditText("photo");
    app.FetchInto(app.out.path());
    EXPECT_EQ(app.form2->panel->lblState->text(), QStringLiteral("相片取出完成！共取出 0 张相片。"));
    EXPECT_TRUE(zz::test::Fake().Messages().empty());
    // Hidden files are listed too, so no leftover partial file may remain either.
    EXPECT_TRUE(QDir(app.out.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST(PicfetchWindow, MissingChoicesAndFoldersAreReportedAndWriteNothing) {
    Picfetch app;
    auto& fake = zz::test::Fake();
    // Each of the first three calls stops at one missing input, in turn: the name column, the
    // photo column, then the save folder; the fourth has a folder but no open data.
    app.form2->suiButton2Click();
    app.form2->cbName1->setEditText("name");
    app.form2->suiButton2Click();
    app.form2->cbImage->setEditText("photo");
    // Confirmed without browsing: the dialog's " " counts as empty.
    fake.modals.push_back([&](QDialog&) {
        app.form5->suiButton3Click();
        return 1;
    });
    app.form2->suiButton2Click();
    // A folder, but nothing connected.
    app.form2->SavePath = app.out.path();
    app.form2->FetchPhotos();
    // Texts() keeps every message in the order shown, so this list also checks the order of the
    // four checks.
    EXPECT_EQ(fake.Texts(), QStringList({QStringLiteral("请选择数据库中的命名字段！"),
                                         QStringLiteral("请选择数据库中的相片保存字段！"),
                                         QStringLiteral("保存路径不能为空，请在设置里选择保存路径！"),
                                         QStringLiteral("请连接数据源!!")}));
}

TEST(PicfetchWindow, APhotoColumnThatIsNoBinaryColumnGivesOneMessage) {
    Picfetch app;
    app.Open({{"a", PhotoBytes(8, 8, "JPG")}});
    app.form2->cbName1->setEditText("name");
    // age is an integer column, so it cannot hold photos: one message and no files.
    app.form2->cbImage->setEditText("age");
    app.form2->SavePath = app.out.path();
    app.form2->FetchPhotos();
    ASSERT_EQ(zz::test::Fake().Texts().size(), 1);
    EXPECT_TRUE(QDir(app.out.path()).entryList(QDir::Files).isEmpty());
}

TEST(PicfetchWindow, SkippedNamesAreToldAtTheEnd) {
    Picfetch app;
    // A name that is a path and a blank name are skipped, and only the third row is written.
    app.Open({{"../x", PhotoBytes(8, 8, "JPG")},
              {"  ", PhotoBytes(8, 8, "JPG")},
              {"fine", PhotoBytes(8, 8, "JPG")}});
    app.form2->cbName1->setEditText("name");
    app.form2->cbImage->setEditText("photo");
    app.form2->SavePath = app.out.path();
    app.form2->FetchPhotos();
    const QStringList texts = zz::test::Fake().Texts();
    ASSERT_EQ(texts.size(), 1);
    // One message after the run counts both skipped records and lists them, the blank one with a
    // placeholder.
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("有 2 条记录"))) << texts[0].toStdString();
    EXPECT_TRUE(texts[0].contains("../x"));
    EXPECT_TRUE(texts[0].contains(QStringLiteral("（空）")));
    EXPECT_EQ(QDir(app.out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"fine.jpg"});
}

TEST(PicfetchWindow, ThePreviewShowsBmpAndJpegPhotosAndKeepsThePictureForAnythingElse) {
    Picfetch app;
    // Clicking before any photo column is chosen gives the only message of this test.
    app.form2->DBGrid1CellClick();
    EXPECT_EQ(zz::test::Fake().Texts(), QStringList{QStringLiteral("请选择图像存储字段")});
    app.Open({{"bmp", PhotoBytes(30, 40, "BMP")},
              {"jpeg", PhotoBytes(24, 32, "JPG", qRgb(40, 200, 40))},
              {"empty", QByteArray()},
              {"png", PhotoBytes(8, 8, "PNG")},
              {"damaged", PhotoBytes(24, 32, "JPG").left(100)}});
    app.form2->cbImage->setEditText("photo");
    // Rows 2 to 4 keep the 24 by 32 JPEG from row 1: an empty value, a PNG and a cut JPEG each
    // leave the picture as it was.
    const struct {
        int row;
        QSize shown;
    } clicks[] = {{0, {30, 40}}, {1, {24, 32}}, {2, {24, 32}}, {3, {24, 32}}, {4, {24, 32}}};
    for (const auto& click : clicks) {
        app.form2->panel->DBGrid1->setCurrentIndex(app.form2->panel->gridModel->index(click.row, 0));
        app.form2->DBGrid1CellClick();
        EXPECT_EQ(app.form2->suiDBImage1->pixmap().size(), click.shown) << click.row;
    }
    // Pixel (12, 16) lies inside the 24 by 32 picture; a green channel over 150 shows it is still
    // row 1's green photo, allowing for JPEG loss.
    EXPECT_GT(qGreen(app.form2->suiDBImage1->pixmap().toImage().pixel(12, 16)), 150);
    EXPECT_EQ(zz::test::Fake().Texts().size(), 1) << "nothing but the first message";
}

TEST(PicfetchWindow, ASaveFolderThatCannotTakeTheFilesIsToldBeforeTheRun) {
    Picfetch app;
    app.Open({{"a", PhotoBytes(8, 8, "JPG")}});
    app.form2->cbName1->setEditText("name");
    app.form2->cbImage->setEditText("photo");
    // An empty regular file named file, given below as a folder.
    QFile(app.out.filePath("file")).open(QIODevice::WriteOnly);
    const struct {
        QString folder;
        QString told;
    } cases[] = {
        {app.out.filePath("missing"), QStringLiteral("不存在")},
        {app.out.filePath("file"), QStringLiteral("不存在")},
        // procfs takes no new files, even from root, who may write anywhere else.
        {"/proc/", QStringLiteral("不能写入")},
    };
    for (const auto& c : cases) {
        // Reset for each case, so each one is judged by its own single message.
        zz::test::Fake().Reset();
        app.form2->SavePath = c.folder;
        app.form2->FetchPhotos();
        const QStringList texts = zz::test::Fake().Texts();
        ASSERT_EQ(texts.size(), 1) << c.folder.toStdString();
        // The message names the folder with a trailing slash and says which problem it has.
        EXPECT_TRUE(texts[0].contains(zz::fs::WithSlash(c.folder))) << texts[0].toStdString();
        EXPECT_TRUE(texts[0].contains(c.told)) << texts[0].toStdString();
        EXPECT_NE(app.form2->panel->lblState->text(), QStringLiteral("正在取照片......"));
    }
}

TEST(PicfetchWindow, AFailingRecordIsToldByNameWithoutAWorkingPathAndTheRunGoesOn) {
    Picfetch app;
    app.Open({{"good", PhotoBytes(8, 8, "JPG")},
              {QStringLiteral("王五"), QByteArray("\x15\x1c this is no photo")},
              {"later", PhotoBytes(8, 8, "JPG")}});
    app.form2->cbName1->setEditText("name");
    app.form2->cbImage->setEditText("photo");
    app.FetchInto(app.out.path());
    const QStringList texts = zz::test::Fake().Texts();
    ASSERT_EQ(texts.size(), 1);
    // The message names the failing record and gives no path.
    EXPECT_EQ(texts[0], QStringLiteral("有 1 条记录的相片无法取出：“王五”：相片不是有效的JPEG图片"));
    // The status counts both the written photos and the one that failed, and the run went on to
    // the later record.
    EXPECT_EQ(app.form2->panel->lblState->text(), QStringLiteral("取出 2 张相片，1 条记录的相片没有取出！"));
    EXPECT_EQ(QDir(app.out.path()).entryList(QDir::Files), QStringList({"good.jpg", "later.jpg"}));
}

TEST(PicfetchWindow, FetchesThroughADataLink) {
    Picfetch app;
    const QString db = app.start.filePath("linked.mdb");
    MakePhotoDatabase(db, {{"linked", PhotoBytes(20, 24, "BMP")}});
    // The data link dialog stays open after the click, so it is found among the visible top-level
    // windows.
    app.form2->panel->suiButton5Click();
    TDataLinkDialog* dialog = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = dynamic_cast<TDataLinkDialog*>(w); d && d->isVisible())
            dialog = d;
    ASSERT_NE(dialog, nullptr);
    dialog->edtDataSource->setText(db);
    dialog->btnOKClick();
    // The timers are run by hand, first then second, instead of waiting for them to fire.
    app.form2->panel->Timer1Timer();
    app.form2->panel->Timer2Timer();
    ASSERT_EQ(app.form2->panel->lblState->text(), QStringLiteral("数据链接打开成功!!"));
    app.form2->cbName1->setEditText("name");
    app.form2->cbImage->setEditText("photo");
    app.form2->SavePath = app.out.path();
    app.form2->FetchPhotos();
    EXPECT_EQ(QImage(app.out.filePath("linked.bmp")).size(), QSize(20, 24));
}

TEST(PicfetchWindow, AWorkbookOpensThroughTheImportAndHasNoPhotoColumn) {
    Picfetch app; // the import's template is the one the build delivers beside the program
    const QString xls = app.start.filePath("people.xls");
    // The workbook is written by Python's xlwt, so the test needs /usr/bin/python3 with that
    // module; it waits up to 30 seconds.
    QProcess python;
    python.start("/usr/bin/python3",
                 {"-c",
                  "import sys, xlwt\nb = xlwt.Workbook(encoding='utf-8')\ns = b.add_sheet('S')\n"
                  "s.write(0, 0, 'name')\ns.write(0, 1, 'photo')\ns.write(1, 0, 'a')\n"
                  "s.write(1, 1, 'not a picture')\nb.save(sys.argv[1])\n",
                  xls});
    ASSERT_TRUE(python.waitForFinished(30000));
    ASSERT_EQ(python.exitCode(), 0);
    zz::test::Fake().paths.push_back(xls);
    app.form2->panel->suiButton4Click();
    // The workbook opens as a single table of that name, with its header row as the columns.
    EXPECT_EQ(Items(app.form2->panel->cbTableName), QStringList{"[tempxls]"});
    EXPECT_EQ(Items(app.form2->cbImage), QStringList({"name", "photo"}));
    app.form2->cbName1->setEditText("name");
    app.form2->cbImage->setEditText("photo");
    app.form2->SavePath = app.out.path();
    app.form2->FetchPhotos();
    EXPECT_EQ(zz::test::Fake().Texts().size(), 1); // the text column is no photo column
    EXPECT_TRUE(QDir(app.out.path()).entryList(QDir::Files).isEmpty());
}
