#include "framework/DirFrm.h"
#include "imgtools/tests/Pictures.h"
#include "tools/picrotate/Form1.h"

#include <QPointer>
#include <QTest>
#include <memory>

using namespace picrotate;
using namespace imgtools::test;

namespace {

// The rotation tool's two forms, with a source and an output folder of their own.
struct Picrotate : Folders {
    std::unique_ptr<TForm1> form = std::make_unique<TForm1>();
    std::unique_ptr<TdirFrm> dir = std::make_unique<TdirFrm>();

    Picrotate() { dirFrm = dir.get(); }

    void Open(const QString& path) {
        zz::test::Fake().paths.push_back(path);
        form->suiButton1Click();
    }
    void ChooseOutput(const QString& folder) {
        form->suiButton3Click();
        dirFrm->SetCurrentFolder(folder);
        dirFrm->suiButton1Click();
    }
    void FolderMode() { form->suiRadioButton2->setChecked(true); }
    // "旋转" in folder mode, waiting for the worker to end; the positions the bar took.
    QList<int> RunFolder() { return RunToEnd(form->suiButton4, form->Worker(), form->suiProgressBar1); }
};

} // namespace

TEST(PicrotateWindow, AJpgTurnedAQuarterClockwiseIsWrittenUnderItsNameWithItsPreviews) {
    Picrotate app;
    app.ChooseOutput(app.out);
    EXPECT_EQ(app.form->suiEdit2->text(), app.out);
    app.Open(MakePicture(app.src + "a.jpg", 400, 300, "JPG"));
    EXPECT_EQ(app.form->Label3->text(), app.src + QStringLiteral("a.jpg已经打开"));
    EXPECT_FALSE(app.form->Panel1->isVisibleTo(app.form.get()));
    app.form->btnRightRol90->click();
    app.form->suiButton4Click();

    const QImage turned(app.out + "a.jpg");
    ASSERT_EQ(turned.size(), QSize(300, 400));
    EXPECT_TRUE(IsRed(turned.pixel(150, 20)) && IsBlue(turned.pixel(150, 380)));
    EXPECT_TRUE(ReadBytes(app.out + "a.jpg").startsWith("\xFF\xD8"));
    EXPECT_EQ(app.form->SrcImage->Picture().size(), QSize(210, 157));
    EXPECT_EQ(app.form->SrcImage->height(), 157);
    EXPECT_EQ(app.form->DestImage->Picture().size(), QSize(210, 280));
    EXPECT_TRUE(IsRed(app.form->DestImage->Picture().pixel(105, 10)));
    EXPECT_EQ(app.form->Label3->text(), QStringLiteral("图片") + app.src + QStringLiteral("旋转完成！"));
    EXPECT_EQ(app.form->suiProgressBar1->value(), 100);
    EXPECT_EQ(Entries(app.src), QStringList({"a.jpg"}));
    EXPECT_EQ(Entries(app.out), QStringList({"a.jpg"}));
    EXPECT_TRUE(zz::test::Fake().Messages().empty());
}

TEST(PicrotateWindow, TypedDegreesReleaseTheAngleButtonsAndKeepThePictureSize) {
    Picrotate app;
    app.ChooseOutput(app.out);
    app.Open(MakePicture(app.src + "a.bmp", 400, 300, "BMP"));
    app.form->btnLeftRol180->click();
    EXPECT_EQ(app.form->Angle, 180);
    QTest::keyClicks(app.form->edtDegree, "30");
    EXPECT_TRUE(app.form->SpeedButton5->isChecked());
    EXPECT_FALSE(app.form->btnLeftRol180->isChecked());
    app.form->suiButton2Click();
    EXPECT_EQ(app.form->Angle, 30);
    EXPECT_EQ(app.form->DestImage->Picture().size(), QSize(210, 157));
    EXPECT_TRUE(Entries(app.out).isEmpty()); // "预览" writes nothing
    app.form->suiButton4Click();
    EXPECT_EQ(QImage(app.out + "a.bmp").size(), QSize(400, 300));
}

TEST(PicrotateWindow, ADegreeTextThatIsNoIntegerIsRefusedAndNothingIsWritten) {
    Picrotate app;
    app.ChooseOutput(app.out);
    app.Open(MakePicture(app.src + "a.jpg", 40, 30, "JPG"));
    app.form->edtDegree->setText("abc");
    app.form->suiButton4Click();
    const auto messages = zz::test::Fake().Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message.text, QStringLiteral("请输入一个合法的整数!"));
    EXPECT_EQ(messages[0].message.caption, QStringLiteral("提示信息"));
    EXPECT_TRUE(messages[0].message.skinned);
    EXPECT_TRUE(Entries(app.out).isEmpty());
}

TEST(PicrotateWindow, MissingPictureOrOutputFolderIsToldWithEachButtonsCaption) {
    Picrotate app;
    auto& fake = zz::test::Fake();
    struct Press {
        std::function<void()> press;
        QString text, caption;
    };
    TForm1& f = *app.form;
    const QString noPicture = QStringLiteral("请先打开一张图片!");
    const QString noFolder = QStringLiteral("处理后路径为空！");
    const std::vector<Press> withoutPicture = {
        {[&] { f.btnLeftRol90->click(); }, noPicture, "Error"},
        {[&] { f.btnRightRol90->click(); }, noPicture, QStringLiteral("提示")},
        {[&] { f.suiButton2Click(); }, noPicture, "Error"},
        {[&] { f.suiButton4Click(); }, noPicture, "Error"},
    };
    const auto expectOneMessageEach = [&](const std::vector<Press>& presses) {
        for (const Press& p : presses) {
            fake.Reset();
            p.press();
            ASSERT_EQ(fake.Messages().size(), 1u) << p.text.toStdString();
            EXPECT_EQ(fake.Messages()[0].message.text, p.text);
            EXPECT_EQ(fake.Messages()[0].message.caption, p.caption);
        }
    };
    expectOneMessageEach(withoutPicture);
    app.Open(MakePicture(app.src + "a.jpg", 40, 30, "JPG"));
    // A cancelled folder dialog leaves the edit's blank, which counts as no folder.
    app.form->suiButton3Click();
    dirFrm->suiButton2Click();
    EXPECT_EQ(app.form->OutDir, " ");
    const std::vector<Press> withoutFolder = {
        {[&] { f.btnLeftRol180->click(); }, noFolder, "Error"},
        {[&] { f.btnRightRol90->click(); }, noFolder, QStringLiteral("提示")},
        {[&] { f.suiButton2Click(); }, noFolder, "Error"},
        {[&] { f.suiButton4Click(); }, QStringLiteral("请先选择处理后导出路径！"), "Error"},
    };
    expectOneMessageEach(withoutFolder);
    // A folder chosen, then its edit emptied by hand: still no folder.
    app.ChooseOutput(app.out);
    app.form->suiEdit2->setText("");
    fake.Reset();
    f.suiButton4Click();
    EXPECT_EQ(fake.Texts(), QStringList{QStringLiteral("请先选择处理后导出路径！")});
    EXPECT_TRUE(Entries(app.out).isEmpty());
    EXPECT_EQ(Entries(app.src), QStringList({"a.jpg"}));
}

// The actions on the open picture need only that picture: with the source edit emptied the angle
// buttons, "预览" and "旋转" work on it, in either mode for the first two. A folder run takes its
// folder from the edit, and has none when it is blank.
TEST(PicrotateWindow, ActionsOnOnePictureNeedOnlyTheOpenPicture) {
    Picrotate app;
    auto& fake = zz::test::Fake();
    TForm1& f = *app.form;
    app.ChooseOutput(app.out);
    app.Open(MakePicture(app.src + "a.jpg", 400, 300, "JPG"));
    struct Press {
        std::function<void()> press;
        int angle;
    };
    const std::vector<Press> presses = {
        {[&] { f.btnLeftRol90->click(); }, -90}, {[&] { f.btnLeftRol180->click(); }, 180},
        {[&] { f.btnNotRol->click(); }, 0},      {[&] { f.btnRightRol90->click(); }, 90},
        {[&] { f.suiButton2Click(); }, 90},
    };
    for (const bool folderMode : {true, false}) {
        app.form->suiRadioButton2->setChecked(folderMode);
        app.form->suiRadioButton1->setChecked(!folderMode);
        app.form->suiEdit1->setText(" ");
        for (const Press& p : presses) {
            fake.Reset();
            p.press();
            EXPECT_TRUE(fake.Messages().empty()) << fake.Texts().join("|").toStdString();
            EXPECT_EQ(f.Angle, p.angle);
        }
        EXPECT_EQ(f.DestImage->Picture().size(), QSize(210, 280)); // the preview of the turn
    }
    f.suiButton4Click();
    EXPECT_TRUE(fake.Messages().empty()) << fake.Texts().join("|").toStdString();
    EXPECT_EQ(QImage(app.out + "a.jpg").size(), QSize(300, 400));

    QFile::remove(app.out + "a.jpg");
    app.FolderMode();
    app.form->suiEdit1->setText("");
    fake.Reset();
    f.suiButton4Click();
    EXPECT_EQ(fake.Texts(), QStringList{QStringLiteral("请先打开一张图片!")});
    EXPECT_FALSE(f.Worker()->Running());
    EXPECT_TRUE(Entries(app.out).isEmpty());
}

// The status line holds the longest text it shows, the end of a run in a deep folder.
TEST(PicrotateWindow, TheFinalStatusOfADeepFolderFitsTheWindow) {
    Picrotate app;
    app.form->Folder.SourceFolder = LongFolder();
    app.form->Folder.TotalFiles = 1;
    IMG_INFO_OUT report;
    report.strSrcPath = app.out + "p1.jpg";
    report.strDstPath = app.out + "p1.jpg";
    report.nIndex = 1;
    app.form->ShowRotateProgress(report);
    EXPECT_EQ(app.form->Label3->text(), LongFolder() + QStringLiteral("下的图片旋转完成！"));
    ExpectStatusInView(*app.form->Label3);
}

TEST(PicrotateWindow, APngInSingleModeIsWarnedAboutYetStaysCurrentAndTurns) {
    Picrotate app;
    app.ChooseOutput(app.out);
    app.Open(MakePicture(app.src + "a.png", 40, 30, "PNG"));
    ASSERT_EQ(zz::test::Fake().Texts(), QStringList({QStringLiteral("请选择BMP或JPG格式的图片!")}));
    EXPECT_EQ(app.form->Folder.CurrentFile, app.src + "a.png");
    EXPECT_EQ(app.form->suiEdit1->text(), app.src + "a.png");
    app.form->btnRightRol90->click();
    app.form->suiButton4Click();
    EXPECT_EQ(QImage(app.out + "a.png", "PNG").size(), QSize(30, 40));
    EXPECT_TRUE(app.form->DestImage->Picture().isNull()); // no preview for that type
}

TEST(PicrotateWindow, AngleZeroInSingleModeWritesAByteCopyAndNeverCopiesAFileOntoItself) {
    Picrotate app;
    app.ChooseOutput(app.out);
    for (const auto& [name, format] : {std::pair{"a.jpg", "JPG"}, std::pair{"b.bmp", "BMP"}}) {
        const QString picture = MakePicture(app.src + name, 40, 30, format);
        app.Open(picture);
        app.form->btnNotRol->click();
        app.form->suiButton4Click();
        EXPECT_EQ(ReadBytes(app.out + name), ReadBytes(picture)) << name;
        EXPECT_EQ(app.form->DestImage->Picture().size(), QSize(210, 157));
    }
    app.ChooseOutput(app.src);
    const QByteArray before = ReadBytes(app.src + "a.jpg");
    app.Open(app.src + "a.jpg");
    zz::test::Fake().results.push_back(zz::ui::IdYes);
    app.form->suiButton4Click();
    EXPECT_EQ(ReadBytes(app.src + "a.jpg"), before);
}

// Written into its own folder, a picture is replaced by its turn only when the user agrees, in
// either mode; the left preview then still shows the picture as it was.
TEST(PicrotateWindow, TheSourceFolderAsOutputIsAskedAboutAndShowsThePictureBesideItsTurn) {
    Picrotate app;
    app.ChooseOutput(app.src);
    app.Open(MakePicture(app.src + "a.bmp", 400, 300, "BMP"));
    app.form->btnRightRol90->click();
    ExpectOverwriteAskedAndDeclined(*app.form, app.src + "a.bmp");
    zz::test::Fake().results.push_back(zz::ui::IdYes);
    app.form->suiButton4Click();
    EXPECT_EQ(QImage(app.src + "a.bmp").size(), QSize(300, 400));
    EXPECT_EQ(app.form->SrcImage->Picture().size(), QSize(210, 157));
    EXPECT_TRUE(IsRed(app.form->SrcImage->Picture().pixel(10, 80)));
    EXPECT_EQ(app.form->DestImage->Picture().size(), QSize(210, 280));
    EXPECT_EQ(Entries(app.src), QStringList({"a.bmp"}));
}

TEST(PicrotateWindow, AFolderRunTurnsBmpAndJpgPicturesShowsProgressAndPagesThroughThem) {
    Picrotate app;
    MakePicture(app.src + "a.jpg", 400, 300, "JPG");
    MakePicture(app.src + "b.bmp", 400, 300, "BMP");
    MakePicture(app.src + "c.jpg", 400, 300, "JPG");
    MakePicture(app.src + "d.png", 40, 30, "PNG");
    app.ChooseOutput(app.out);
    app.FolderMode();
    app.Open(app.src + "b.bmp");
    EXPECT_EQ(app.form->suiEdit1->text(), app.src);
    EXPECT_FALSE(app.form->edtDegree->isEnabled());
    app.form->btnLeftRol90->click();
    EXPECT_EQ(app.RunFolder(), QList<int>({0, 33, 66, 100}));
    const auto messages = zz::test::Fake().Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message.text, QStringLiteral("图片旋转完成"));
    EXPECT_EQ(messages[0].message.caption, QStringLiteral("提示"));
    EXPECT_EQ(app.form->Label3->text(), app.src + QStringLiteral("下的图片旋转完成！"));
    for (const char* name : {"a.jpg", "b.bmp", "c.jpg"})
        EXPECT_EQ(QImage(app.out + name).size(), QSize(300, 400)) << name;
    EXPECT_EQ(Entries(app.out), QStringList({"a.jpg", "b.bmp", "c.jpg"}));
    EXPECT_EQ(Entries(app.src), QStringList({"a.jpg", "b.bmp", "c.jpg", "d.png"}));

    // After the run: the last output is current, and paging shows each picture beside its turn.
    EXPECT_EQ(app.form->Folder.CurrentFile, app.out + "c.jpg");
    EXPECT_TRUE(app.form->SpeedButton1->isEnabled() && app.form->SpeedButton4->isEnabled());
    app.form->SpeedButton3->click();
    EXPECT_EQ(app.form->Label1->text(), QStringLiteral("原图片：b.bmp"));
    EXPECT_EQ(app.form->SrcImage->Picture().size(), QSize(400, 300));
    EXPECT_EQ(app.form->DestImage->Picture().size(), QSize(300, 400));
    app.form->SpeedButton1->click();
    EXPECT_EQ(app.form->Label1->text(), QStringLiteral("原图片：a.jpg"));
    EXPECT_FALSE(app.form->SpeedButton3->isEnabled());
    EXPECT_EQ(app.form->DestImage->Picture().size(), QSize(157, 210));
    app.form->SpeedButton4->click();
    app.form->SpeedButton2->click();
    EXPECT_EQ(app.form->Label1->text(), QStringLiteral("原图片：c.jpg"));
    EXPECT_FALSE(app.form->SpeedButton2->isEnabled());
    // "单张" ends the paging.
    app.form->suiRadioButton1->setChecked(true);
    EXPECT_FALSE(app.form->SpeedButton1->isEnabled());
    EXPECT_TRUE(app.form->edtDegree->isEnabled());
}

// A folder typed without its closing "/" and kept by a cancelled folder dialog takes the
// outputs inside it, and the previews look for them there.
TEST(PicrotateWindow, ATypedOutputFolderWithoutItsSlashShowsTheRunsResults) {
    Picrotate app;
    MakePicture(app.src + "a.jpg", 400, 300, "JPG");
    app.FolderMode();
    app.Open(app.src + "a.jpg");
    app.form->suiEdit2->setText(" " + app.outDir.path() + " ");
    app.form->suiButton3Click();
    dirFrm->suiButton2Click();
    app.form->btnRightRol90->click();
    app.RunFolder();
    EXPECT_EQ(Entries(app.out), QStringList{"a.jpg"});
    // The turn beside the picture from the source folder.
    EXPECT_EQ(app.form->DestImage->Picture().size(), QSize(210, 280));
    EXPECT_EQ(app.form->SrcImage->Picture().size(), QSize(400, 300));
}

// A picture that cannot be turned, or whose name is not UTF-8, costs only itself: the final
// message says how many were and were not turned and names at most ten of the others; a run
// that turned nothing is never called complete.
TEST(PicrotateWindow, TheFinalMessageCountsAndNamesThePicturesThatWereNotTurned) {
    Picrotate app;
    MakePicture(app.src + "a.jpg", 40, 30, "JPG");
    MakeGb18030Named(app.src, ".jpg");
    for (int i = 1; i <= 11; ++i)
        WriteBytes(app.src + QStringLiteral("b%1.jpg").arg(i, 2, 10, QChar(u'0')), "not a picture");
    app.ChooseOutput(app.out);
    app.FolderMode();
    app.Open(app.src + "a.jpg");
    app.form->btnRightRol90->click();
    app.RunFolder();
    QStringList texts = zz::test::Fake().Texts();
    ASSERT_EQ(texts.size(), 1);
    QStringList lines = texts[0].split(u'\n');
    ASSERT_EQ(lines.size(), 14) << texts[0].toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("图片旋转完成"));
    EXPECT_EQ(lines[2], QStringLiteral("已旋转 1 张图片，12 张未能旋转："));
    EXPECT_EQ(lines[3], QStringLiteral("张三.jpg：文件名的编码无法识别"));
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("b01.jpg："))) << lines[4].toStdString();
    EXPECT_EQ(lines[13], QStringLiteral("等 12 个"));
    EXPECT_EQ(Entries(app.out), QStringList{"a.jpg"});

    // Nothing turned: not complete.
    QFile::remove(app.src + "a.jpg");
    zz::test::Fake().Reset();
    app.RunFolder();
    texts = zz::test::Fake().Texts();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("图片旋转失败\n\n已旋转 0 张图片，12 张未能旋转：")));
    EXPECT_EQ(app.form->Label3->text(), app.src + QStringLiteral("下的图片均未能旋转！"));
}

TEST(PicrotateWindow, AnEmptyFolderRunsWithoutCompletion) {
    Picrotate app;
    const QString only = MakePicture(app.src + "a.png", 40, 30, "PNG");
    app.ChooseOutput(app.out);
    app.FolderMode();
    app.Open(only);
    app.RunFolder();
    EXPECT_EQ(app.form->Folder.TotalFiles, 0);
    EXPECT_TRUE(zz::test::Fake().Messages().empty());
    EXPECT_TRUE(Entries(app.out).isEmpty());
}

// Closing the window while the worker waits for it neither hangs nor crashes: the worker stops
// before its next picture and its thread ends on its own.
TEST(PicrotateWindow, ClosingTheWindowDuringARunStopsTheWorker) {
    Picrotate app;
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"})
        MakePicture(app.src + name, 40, 30, "JPG");
    app.ChooseOutput(app.out);
    app.FolderMode();
    app.Open(app.src + "a.jpg");
    app.form->btnRightRol90->click();
    QSignalSpy progress(app.form->suiProgressBar1, &QProgressBar::valueChanged);
    app.form->suiButton4Click();
    const QPointer<QThread> thread = app.form->Worker()->Thread();
    ASSERT_TRUE(thread);
    QSignalSpy ended(thread.data(), &QThread::finished);
    ASSERT_TRUE(progress.wait(30000)); // the first picture is shown
    app.form->close();
    app.form.reset(); // lets the worker go; it may end at once
    ASSERT_TRUE(!ended.isEmpty() || ended.wait(30000));
    EXPECT_LE(Entries(app.out).size(), 2);
    EXPECT_FALSE(QFile::exists(app.out + "e.jpg"));
}

// The folders the edits show when "旋转" is pressed are the folders used: a typed output folder
// counts without "浏览", and a folder that does not exist or cannot be written is refused by name
// before anything is written.
TEST(PicrotateWindow, TheFoldersTheEditsShowAreUsedAndCheckedBeforeTheRun) {
    Picrotate app;
    QTemporaryDir typedDir;
    const QString typed = typedDir.path() + "/";
    MakePicture(app.src + "a.jpg", 40, 30, "JPG");
    app.Open(app.src + "a.jpg");
    app.form->suiEdit2->setText(" " + typedDir.path() + " ");
    app.form->btnRightRol90->click();
    app.form->suiButton4Click();
    EXPECT_EQ(Entries(typed), QStringList{"a.jpg"});
    // Browsed to one folder, then another typed: the typed one takes the outputs.
    app.ChooseOutput(app.out);
    app.form->suiEdit2->setText(typed);
    QFile::remove(typed + "a.jpg");
    app.form->suiButton4Click();
    EXPECT_EQ(Entries(typed), QStringList{"a.jpg"});
    EXPECT_TRUE(Entries(app.out).isEmpty());

    ExpectMissingFoldersRefused(*app.form, app.src + "a.jpg", app.src, app.out);
}

// A picture whose preview cannot be shown (here one pixel wide, so its 210-wide preview is far
// taller than the reader takes) is turned and written all the same.
TEST(PicrotateWindow, APreviewThatCannotBeShownNeverStopsTheOutput) {
    Picrotate app;
    app.ChooseOutput(app.out);
    app.Open(MakePicture(app.src + "thin.bmp", 1, 100, "BMP"));
    const ReaderLimit limit(16);
    app.form->btnRightRol90->click();
    app.form->suiButton4Click();
    EXPECT_EQ(QImage(app.out + "thin.bmp").size(), QSize(100, 1));
    EXPECT_EQ(app.form->Label3->text(), QStringLiteral("图片") + app.src + QStringLiteral("旋转完成！"));
    EXPECT_TRUE(zz::test::Fake().Messages().empty());
}
