#include "framework/DirFrm.h"
#include "imgtools/tests/Pictures.h"
#include "tools/piccontrast/Form1.h"

#include <memory>

using namespace piccontrast;
using namespace imgtools::test;

namespace {

// The contrast tool's two forms, with a source and an output folder of their own.
struct Piccontrast : Folders {
    std::unique_ptr<TForm1> form = std::make_unique<TForm1>();
    std::unique_ptr<TdirFrm> dir = std::make_unique<TdirFrm>();

    Piccontrast() { dirFrm = dir.get(); }

    void Open(const QString& path) {
        zz::test::Fake().paths.push_back(path);
        form->suiButton1Click();
    }
    // The output folder's "浏览": the folder dialog, confirmed on folder or cancelled ("").
    void ChooseOutput(const QString& folder) {
        zz::test::Fake().modals.push_back([folder](QDialog&) {
            if (folder.isEmpty()) {
                dirFrm->suiButton2Click();
                return 0;
            }
            dirFrm->SetCurrentFolder(folder);
            dirFrm->suiButton1Click();
            return 1;
        });
        form->suiButton3Click();
    }
    void FolderMode() { form->suiRadioButton2->setChecked(true); }
    // "确定" in folder mode, waiting for the worker to end.
    void RunFolder() { RunToEnd(form->suiButton4, form->Worker(), form->suiProgressBar1); }
};

void ExpectOneMessage(const QString& text) {
    const auto messages = zz::test::Fake().Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message.text, text);
    EXPECT_EQ(messages[0].message.caption, QStringLiteral("提示"));
    EXPECT_EQ(messages[0].message.buttons, zz::ui::Buttons::Ok);
}

} // namespace

TEST(PiccontrastWindow, StartingWithoutAPictureOrABlankOutputFolderIsRefused) {
    for (bool folderMode : {false, true}) {
        Piccontrast app;
        zz::test::Fake().Reset();
        if (folderMode)
            app.FolderMode();
        app.ChooseOutput(app.out);
        app.form->suiButton4Click();
        ExpectOneMessage(QStringLiteral("请选择一张相片，或者指定一个文件夹."));
    }
    Piccontrast app;
    app.Open(MakeTones(app.src + "a.jpg", 40, 30, "JPG"));
    // A cancelled dialog leaves the edit's design blank, which counts as no folder.
    app.ChooseOutput("");
    EXPECT_EQ(app.form->OutDir, " ");
    zz::test::Fake().Reset();
    app.form->suiButton4Click();
    ExpectOneMessage(QStringLiteral("请先选择处理后导出路径!"));
    EXPECT_TRUE(Entries(app.out).isEmpty());
}

TEST(PiccontrastWindow, OpeningAPngChangesOnlyTheStatusLineAndTheProgressBar) {
    Piccontrast app;
    app.form->suiProgressBar1->setValue(40);
    app.Open(MakeTones(app.src + "a.png", 40, 30, "PNG"));
    EXPECT_EQ(app.form->Label3->text(), QStringLiteral("正在打开"));
    EXPECT_EQ(app.form->suiProgressBar1->value(), 0);
    EXPECT_TRUE(app.form->Folder.CurrentFile.isEmpty());
    EXPECT_EQ(app.form->suiEdit1->text(), " ");
    EXPECT_TRUE(app.form->Panel1->isVisibleTo(app.form.get()));
    EXPECT_TRUE(app.form->SrcImage->Picture().isNull());
    EXPECT_TRUE(zz::test::Fake().Messages().empty());
}

// The preview is made from a copy shrunk to 210 wide before it is adjusted, in a working folder
// of its own: nothing appears beside the picture or in the output folder.
TEST(PiccontrastWindow, ABarMoveRedrawsA210WidePreviewAndWritesNothing) {
    Piccontrast app;
    app.ChooseOutput(app.out);
    app.Open(MakeTones(app.src + "a.jpg", 400, 300, "JPG"));
    EXPECT_EQ(app.form->Label3->text(), app.src + QStringLiteral("a.jpg已经打开"));
    EXPECT_EQ(app.form->suiProgressBar1->value(), 100);
    EXPECT_FALSE(app.form->Panel1->isVisibleTo(app.form.get()) ||
                 app.form->Panel2->isVisibleTo(app.form.get()));
    EXPECT_EQ(app.form->SrcImage->height(), 157);
    EXPECT_TRUE(HasTones(app.form->DestImage->Picture(), 100, 150)); // the picture itself until a bar moves

    app.form->tbBrightness->setValue(9); // manual 20 / 5: 100 and 150 become 85 and 175
    EXPECT_EQ(app.form->Label3->text(), QStringLiteral("状态栏"));
    EXPECT_EQ(app.form->DestImage->Picture().size(), QSize(210, 157));
    EXPECT_TRUE(HasTones(app.form->DestImage->Picture(), 85, 175));
    EXPECT_EQ(Entries(app.src), QStringList({"a.jpg"}));
    EXPECT_TRUE(Entries(app.out).isEmpty());
}

TEST(PiccontrastWindow, TheAutomaticBoxSetsAndLocksTheBarsAndRedrawsThePreview) {
    Piccontrast app;
    app.Open(MakeTones(app.src + "a.bmp", 400, 300, "BMP"));
    app.form->chbAutoContrast->setChecked(true);
    EXPECT_EQ(app.form->tbLightness->value(), -2);
    EXPECT_EQ(app.form->tbBrightness->value(), 8);
    EXPECT_FALSE(app.form->tbLightness->isEnabled() || app.form->tbBrightness->isEnabled());
    EXPECT_EQ(app.form->Parameters().a, -20);
    EXPECT_EQ(app.form->Parameters().b, 40);
    EXPECT_TRUE(HasTones(app.form->DestImage->Picture(), 63, 238));
    EXPECT_EQ(app.form->Label3->text(), QStringLiteral("状态栏"));

    app.form->chbAutoContrast->setChecked(false);
    EXPECT_EQ(app.form->tbLightness->value(), 0);
    EXPECT_EQ(app.form->tbBrightness->value(), 10);
    EXPECT_TRUE(app.form->tbLightness->isEnabled() && app.form->tbBrightness->isEnabled());
    EXPECT_EQ(app.form->Parameters().a, 0);
    EXPECT_EQ(app.form->Parameters().b, 0);
    EXPECT_TRUE(HasTones(app.form->DestImage->Picture(), 100, 150, 1));
}

// "确定" on one picture writes it under its own name in its own kind; a .jpeg picture is handled
// as a JPG. The first manual adjustment uses 20 / 10; at 0 / 10 the picture comes back as it was,
// up to the JPEG passes.
TEST(PiccontrastWindow, OnePictureIsAdjustedIntoTheOutputFolderInItsOwnKind) {
    struct Row {
        const char* name;
        const char* format;
        bool neutral;
        const char* signature;
        int left, right;
    };
    const Row rows[] = {
        {"a.jpg", "JPG", false, "\xFF\xD8", 90, 180},
        {"a.bmp", "BMP", false, "BM", 90, 180},
        {"a.jpg", "JPG", true, "\xFF\xD8", 100, 150},
        {"a.bmp", "BMP", true, "BM", 100, 150},
    };
    for (const Row& r : rows) {
        Piccontrast app;
        zz::test::Fake().Reset();
        app.ChooseOutput(app.out);
        app.Open(MakeTones(app.src + r.name, 400, 300, r.format));
        if (r.neutral) {
            app.form->tbLightness->setValue(0);
            app.form->tbBrightness->setValue(10);
        }
        app.form->suiButton4Click();
        const QString output = app.out + r.name;
        EXPECT_TRUE(ReadBytes(output).startsWith(r.signature)) << r.name;
        EXPECT_EQ(QImage(output).size(), QSize(400, 300)) << r.name;
        EXPECT_TRUE(HasTones(QImage(output), r.left, r.right)) << r.name << " neutral " << r.neutral;
        EXPECT_EQ(app.form->DestImage->Picture().size(), QSize(400, 300)) << r.name;
        EXPECT_EQ(app.form->Label3->text(), QStringLiteral("对比度调整完成！"));
        EXPECT_EQ(app.form->suiProgressBar1->value(), 100);
        EXPECT_EQ(Entries(app.src), QStringList({r.name}));
        EXPECT_EQ(Entries(app.out), QStringList({r.name}));
        EXPECT_TRUE(zz::test::Fake().Messages().empty());
    }
}

TEST(PiccontrastWindow, APictureThatCannotBeReadIsNamedAndNothingIsWritten) {
    Piccontrast app;
    app.ChooseOutput(app.out);
    WriteBytes(app.src + "broken.jpg", "not a picture");
    app.Open(app.src + "broken.jpg");
    ExpectOneMessage(QStringLiteral("无法读取相片“broken.jpg”！"));
    zz::test::Fake().Reset();
    app.form->suiButton4Click();
    ExpectOneMessage(QStringLiteral("相片“broken.jpg”对比度调整失败：无法读取相片"));
    EXPECT_NE(app.form->Label3->text(), QStringLiteral("对比度调整完成！"));
    EXPECT_TRUE(Entries(app.out).isEmpty());
}

// photo.jpg and photo.bmp side by side: both adjusted, neither touched by the other's working
// copies; then the paging buttons show a picture beside its result.
TEST(PiccontrastWindow, AFolderRunAdjustsEveryPictureAndPagesThroughThem) {
    Piccontrast app;
    app.ChooseOutput(app.out);
    app.FolderMode();
    app.Open(MakeTones(app.src + "photo.jpg", 400, 300, "JPG"));
    MakeTones(app.src + "photo.bmp", 300, 400, "BMP");
    EXPECT_EQ(app.form->suiEdit1->text(), app.src);
    const QByteArray jpg = ReadBytes(app.src + "photo.jpg"), bmp = ReadBytes(app.src + "photo.bmp");
    app.RunFolder();

    EXPECT_EQ(Entries(app.src), QStringList({"photo.bmp", "photo.jpg"}));
    EXPECT_EQ(ReadBytes(app.src + "photo.jpg"), jpg);
    EXPECT_EQ(ReadBytes(app.src + "photo.bmp"), bmp);
    EXPECT_EQ(Entries(app.out), QStringList({"photo.bmp", "photo.jpg"}));
    EXPECT_TRUE(HasTones(QImage(app.out + "photo.jpg"), 90, 180));
    EXPECT_TRUE(HasTones(QImage(app.out + "photo.bmp"), 90, 180));
    EXPECT_EQ(app.form->suiProgressBar1->value(), 100);
    EXPECT_EQ(app.form->Label3->text(), app.src + QStringLiteral("下的相片对比度调整完成！"));
    ExpectOneMessage(QStringLiteral("对比度调整完成"));
    EXPECT_EQ(app.form->Folder.CurrentFile, app.src + "photo.jpg");

    app.form->SpeedButton1->click();
    EXPECT_EQ(app.form->Label1->text(), QStringLiteral("原图片：photo.bmp"));
    EXPECT_EQ(app.form->SrcImage->Picture().size(), QSize(300, 400));
    EXPECT_TRUE(HasTones(app.form->DestImage->Picture(), 90, 180));
    EXPECT_FALSE(app.form->SpeedButton3->isEnabled());
    app.form->SpeedButton2->click();
    EXPECT_EQ(app.form->Label1->text(), QStringLiteral("原图片：photo.jpg"));
    EXPECT_EQ(app.form->SrcImage->Picture().size(), QSize(210, 157));
    EXPECT_EQ(app.form->DestImage->Picture().size(), QSize(210, 157));
    EXPECT_TRUE(HasTones(app.form->DestImage->Picture(), 90, 180));
    EXPECT_TRUE(app.form->SpeedButton2->isEnabled() && app.form->SpeedButton3->isEnabled());
    app.form->SpeedButton4->click();
    EXPECT_EQ(app.form->Label1->text(), QStringLiteral("原图片：photo.jpg"));
    EXPECT_FALSE(app.form->SpeedButton2->isEnabled());
    app.form->SpeedButton3->click();
    EXPECT_EQ(app.form->Label1->text(), QStringLiteral("原图片：photo.bmp"));

    app.form->suiRadioButton1->setChecked(true);
    EXPECT_EQ(app.form->suiEdit1->text(), app.src + "photo.bmp"); // the current picture
    EXPECT_FALSE(app.form->SpeedButton1->isEnabled() || app.form->SpeedButton4->isEnabled());
}

// Each report moves the bar and names the picture; the one numbered TotalFiles ends the run with
// the completion text and the message, which names the pictures that failed.
TEST(PiccontrastWindow, ProgressReportsLeadToTheFinalTexts) {
    Piccontrast app;
    app.form->Folder.SourceFolder = app.src;
    app.form->Folder.TotalFiles = 3;
    const QStringList errors = {"", kCannotRead, ""};
    const int positions[] = {33, 66, 100};
    for (int i = 0; i < 3; ++i) {
        IMG_INFO_OUT report;
        report.strSrcPath = app.src + QStringLiteral("p%1.jpg").arg(i + 1);
        report.strDstPath = app.out + QStringLiteral("p%1.jpg").arg(i + 1);
        report.nIndex = i + 1;
        report.strError = errors[i];
        app.form->ShowContrastProgress(report);
        EXPECT_EQ(app.form->suiProgressBar1->value(), positions[i]);
        EXPECT_EQ(app.form->Folder.CurrentFile, report.strSrcPath);
        if (i < 2) {
            EXPECT_EQ(app.form->Label3->text(), QStringLiteral("正在处理") + report.strSrcPath);
            EXPECT_TRUE(zz::test::Fake().Messages().empty());
        }
    }
    EXPECT_EQ(app.form->Label3->text(), app.src + QStringLiteral("下的相片对比度调整完成！"));
    ExpectOneMessage(
        QStringLiteral("对比度调整完成\n\n已调整 2 张相片，1 张未能调整：\np2.jpg：无法读取相片"));
}

// The status line holds the longest text it shows, the end of a run in a deep folder.
TEST(PiccontrastWindow, TheFinalStatusOfADeepFolderFitsTheWindow) {
    Piccontrast app;
    app.form->Folder.SourceFolder = LongFolder();
    app.form->Folder.TotalFiles = 1;
    IMG_INFO_OUT report;
    report.strSrcPath = LongFolder() + "p1.jpg";
    report.strDstPath = app.out + "p1.jpg";
    report.nIndex = 1;
    app.form->ShowContrastProgress(report);
    EXPECT_EQ(app.form->Label3->text(), LongFolder() + QStringLiteral("下的相片对比度调整完成！"));
    ExpectStatusInView(*app.form->Label3);
}

// Adjusting the open picture needs only that picture: with the source edit emptied "确定" still
// adjusts it. A folder run takes its folder from the edit, and has none when it is blank.
TEST(PiccontrastWindow, OnePictureNeedsOnlyTheOpenPicture) {
    Piccontrast app;
    app.ChooseOutput(app.out);
    app.Open(MakeTones(app.src + "a.jpg", 40, 30, "JPG"));
    for (const char* shown : {"", "  "}) {
        QFile::remove(app.out + "a.jpg");
        app.form->suiEdit1->setText(shown);
        zz::test::Fake().Reset();
        app.form->suiButton4Click();
        EXPECT_TRUE(zz::test::Fake().Messages().empty()) << zz::test::Fake().Texts().join("|").toStdString();
        EXPECT_TRUE(HasTones(QImage(app.out + "a.jpg"), 90, 180)) << shown;
        EXPECT_EQ(app.form->Label3->text(), QStringLiteral("对比度调整完成！"));
    }
    QFile::remove(app.out + "a.jpg");
    app.FolderMode();
    app.form->suiEdit1->setText("");
    zz::test::Fake().Reset();
    app.form->suiButton4Click();
    ExpectOneMessage(QStringLiteral("请选择一张相片，或者指定一个文件夹."));
    EXPECT_FALSE(app.form->Worker()->Running());
    EXPECT_TRUE(Entries(app.out).isEmpty());
}

// The edits name the folders "确定" uses: a typed output folder counts without "浏览", and one
// that does not exist or cannot be written is refused by name before anything is written.
TEST(PiccontrastWindow, TheFoldersTheEditsShowAreUsedAndCheckedBeforeTheRun) {
    Piccontrast app;
    QTemporaryDir typedDir;
    app.ChooseOutput(app.out);
    app.Open(MakeTones(app.src + "a.jpg", 40, 30, "JPG"));
    app.form->suiEdit2->setText(" " + typedDir.path() + " ");
    app.form->suiButton4Click();
    EXPECT_EQ(Entries(typedDir.path()), QStringList{"a.jpg"});
    EXPECT_TRUE(Entries(app.out).isEmpty());

    ExpectMissingFoldersRefused(*app.form, app.src + "a.jpg", app.src, app.out);
}

// Into the picture's own folder only when the user agrees, in either mode.
TEST(PiccontrastWindow, TheSourceFolderAsOutputIsAskedAboutFirst) {
    Piccontrast app;
    app.ChooseOutput(app.src);
    const QByteArray before = ReadBytes(MakeTones(app.src + "a.jpg", 40, 30, "JPG"));
    app.Open(app.src + "a.jpg");
    ExpectOverwriteAskedAndDeclined(*app.form, app.src + "a.jpg");
    zz::test::Fake().results.push_back(zz::ui::IdYes);
    app.form->suiButton4Click();
    EXPECT_NE(ReadBytes(app.src + "a.jpg"), before);
    EXPECT_EQ(Entries(app.src), QStringList({"a.jpg"}));
}

// A result too big to show is written all the same.
TEST(PiccontrastWindow, AResultThatCannotBeShownIsWrittenAllTheSame) {
    Piccontrast app;
    app.ChooseOutput(app.out);
    app.Open(MakeTones(app.src + "big.bmp", 2200, 2000, "BMP"));
    {
        const ReaderLimit limit(16); // the result takes 17.6 MB as Qt shows it
        app.form->suiButton4Click();
    }
    EXPECT_TRUE(HasTones(QImage(app.out + "big.bmp"), 90, 180));
    EXPECT_EQ(app.form->Label3->text(), QStringLiteral("对比度调整完成！"));
    EXPECT_TRUE(zz::test::Fake().Messages().empty());
}

// A JPEG gets its preview, but only BMP and JPG pictures are adjusted for good.
TEST(PiccontrastWindow, AJpegIsPreviewedButNotAdjustedForGood) {
    Piccontrast app;
    app.ChooseOutput(app.out);
    app.Open(MakeTones(app.src + "a.jpeg", 400, 300, "JPG"));
    app.form->tbLightness->setValue(0);
    EXPECT_EQ(app.form->DestImage->Picture().size(), QSize(210, 157));
    app.form->suiButton4Click();
    EXPECT_EQ(app.form->Label3->text(), kUnsupported);
    EXPECT_TRUE(Entries(app.out).isEmpty());
    EXPECT_TRUE(zz::test::Fake().Messages().empty());
}
