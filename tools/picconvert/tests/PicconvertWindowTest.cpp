#include "Pictures.h"

#include "framework/DirFrm.h"
#include "imgtools/RunFolders.h"
#include "tools/picconvert/FormatCH.h"
#include "tools/picconvert/Tifoptiondlg.h"

#include <functional>
#include <memory>

using namespace picconvert;
using namespace picconvert::test;

namespace {

// The conversion tool's window and folder dialog, with a source and an export folder.
struct Picconvert : Folders {
    std::unique_ptr<TFormatCH> form = std::make_unique<TFormatCH>();
    std::unique_ptr<TdirFrm> dir = std::make_unique<TdirFrm>();

    Picconvert() { dirFrm = dir.get(); }

    // "浏览" with the folder dialog answering folder ("确定"), or cancelled when folder is empty.
    void Browse(QPushButton* button, const QString& folder) {
        zz::test::Fake().modals.push_back([folder](QDialog& dialog) {
            EXPECT_EQ(&dialog, dirFrm);
            if (folder.isEmpty())
                return 0;
            dirFrm->SetCurrentFolder(folder);
            dirFrm->suiButton1Click();
            return 1;
        });
        button->click();
    }
    void ChooseFolders(const QString& source, const QString& target) {
        Browse(form->suiButton2, source);
        Browse(form->suiButton1, target);
    }
    // Picks an item as the user does.
    static void Pick(QComboBox* list, int index) {
        list->setCurrentIndex(index);
        emit list->activated(index);
    }
    // "转换", waiting for the worker to end; the positions the bar took.
    QList<int> Run() { return RunToEnd(form->suiButton3, form->Worker(), form->suiProgressBar1); }
    // "选项" with the options dialog answered by choose.
    void Options(std::function<void(TfrmTifOption&)> choose) {
        zz::test::Fake().modals.push_back([choose](QDialog& dialog) {
            choose(dynamic_cast<TfrmTifOption&>(dialog));
            return dialog.result();
        });
        form->suiButton5->click();
    }
};

const QString kDone = QStringLiteral("相片的格式转化完成！");

} // namespace

TEST(TifOptionDialog, GivesTheTiffCompressionCodeOfTheChoice) {
    struct Case {
        const char* what;
        std::function<void(TfrmTifOption&)> act;
        int code;
    };
    const std::vector<Case> cases = {
        {"OK untouched", [](TfrmTifOption& d) { d.btnOk->click(); }, 1},
        {"Fax", [](TfrmTifOption& d) { d.btnFax->click(), d.btnOk->click(); }, 4},
        {"Jpeg at 80", [](TfrmTifOption& d) { d.btnJpeg->click(), d.btnOk->click(); }, 5242887},
        {"Jpeg at 1",
         [](TfrmTifOption& d) { d.btnJpeg->click(), d.seQuality->setValue(1), d.btnOk->click(); }, 65543},
        {"Packbits", [](TfrmTifOption& d) { d.btnPack->click(), d.btnOk->click(); }, 32773},
        {"Cancel after Fax", [](TfrmTifOption& d) { d.btnFax->click(), d.btnCancel->click(); }, 0},
        {"closed by its title bar", [](TfrmTifOption& d) { d.btnPack->click(), d.close(); }, 0},
    };
    for (const Case& c : cases) {
        TfrmTifOption dialog;
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Tiff选项"));
        EXPECT_TRUE(dialog.btnNone->isChecked());
        EXPECT_FALSE(dialog.seQuality->isEnabled());
        c.act(dialog);
        EXPECT_EQ(dialog.CompressionCode, c.code) << c.what;
    }
    // Only "Jpeg" lets the quality be set.
    TfrmTifOption dialog;
    dialog.btnJpeg->click();
    EXPECT_TRUE(dialog.seQuality->isEnabled() && dialog.lbQuality->isEnabled());
    dialog.btnPack->click();
    EXPECT_FALSE(dialog.seQuality->isEnabled() || dialog.lbQuality->isEnabled());
}

TEST(PicconvertWindow, TheListsSetTheTypeCodesAndTheTargetShowsItsOwnControls) {
    Picconvert app;
    TFormatCH& f = *app.form;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("图像格式转换"));
    EXPECT_EQ(f.suiComboBox1->currentText(), QStringLiteral("全部"));
    EXPECT_EQ(f.suiComboBox1->itemText(8), " ");
    EXPECT_EQ(f.suiComboBox2->currentText(), "");
    const int sourceCodes[] = {0, 1, 3, 4, 6, 7, 8, 15};
    for (int index = 0; index < 8; ++index) {
        Picconvert::Pick(f.suiComboBox1, index);
        EXPECT_EQ(f.SourceFormat, sourceCodes[index]) << index;
    }
    Picconvert::Pick(f.suiComboBox1, 8); // the blank item keeps the type chosen before
    EXPECT_EQ(f.SourceFormat, 15);

    struct Shown {
        bool quality, options;
    };
    const int targetCodes[] = {1, 3, 4, 6, 7, 8, 15};
    const Shown shown[] = {{false, false}, {true, false},  {false, false}, {false, true},
                           {false, false}, {false, false}, {false, false}};
    f.show();
    for (int index = 0; index < 7; ++index) {
        Picconvert::Pick(f.suiComboBox2, index);
        EXPECT_EQ(f.TargetFormat, targetCodes[index]) << index;
        for (QWidget* control : {static_cast<QWidget*>(f.lbQuality), static_cast<QWidget*>(f.seQuality),
                                 static_cast<QWidget*>(f.Label27)})
            EXPECT_EQ(control->isVisible(), shown[index].quality) << index;
        EXPECT_EQ(f.seQuality->isEnabled(), shown[index].quality) << index;
        EXPECT_EQ(f.suiButton5->isVisible(), shown[index].options) << index;
        EXPECT_EQ(f.suiButton5->isEnabled(), shown[index].options) << index;
    }
}

TEST(PicconvertWindow, TheOptionsButtonActsOnlyForTiffAndACancelKeepsTheCode) {
    Picconvert app;
    TFormatCH& f = *app.form;
    auto& fake = zz::test::Fake();
    EXPECT_EQ(f.TiffCompression, 1);
    f.suiButton5Click(); // no target yet
    Picconvert::Pick(f.suiComboBox2, 2);
    f.suiButton5Click();
    EXPECT_TRUE(fake.calls.empty());

    Picconvert::Pick(f.suiComboBox2, 3);
    app.Options([](TfrmTifOption& d) { d.btnPack->click(), d.btnOk->click(); });
    EXPECT_EQ(f.TiffCompression, 32773);
    // Each showing is a fresh dialog: "None" and 80 again.
    app.Options([](TfrmTifOption& d) {
        EXPECT_TRUE(d.btnNone->isChecked());
        EXPECT_EQ(d.seQuality->value(), 80);
        d.btnFax->click(), d.btnCancel->click();
    });
    EXPECT_EQ(f.TiffCompression, 32773);
    // A change of target keeps it.
    Picconvert::Pick(f.suiComboBox2, 1);
    Picconvert::Pick(f.suiComboBox2, 3);
    EXPECT_EQ(f.TiffCompression, 32773);
    ASSERT_EQ(fake.calls.size(), 2u);
    EXPECT_EQ(fake.calls[0].dialogTitle, QStringLiteral("Tiff选项"));
}

// The folders "转换" uses are those its edits show, typed or browsed; missing choices are refused
// in order, and a folder that does not exist or cannot be written is refused by name.
TEST(PicconvertWindow, TheEditsNameTheFoldersAndMissingChoicesAreRefusedInOrder) {
    Picconvert app;
    TFormatCH& f = *app.form;
    auto& fake = zz::test::Fake();
    MakePicture(app.src + "a.bmp", "BMP");
    const auto refusedWith = [&](const QString& text) {
        fake.Reset();
        f.suiButton3->click();
        const auto messages = fake.Messages();
        ASSERT_EQ(messages.size(), 1u) << text.toStdString();
        EXPECT_EQ(messages[0].message.text, text);
        EXPECT_EQ(messages[0].message.caption, QStringLiteral("注意"));
        EXPECT_EQ(messages[0].message.buttons, zz::ui::Buttons::Ok);
        EXPECT_TRUE(f.suiButton3->isEnabled());
    };
    Picconvert::Pick(f.suiComboBox2, 2);
    refusedWith(QStringLiteral("原始相片路径不能为空!"));
    f.suiEdit1->setText(" " + app.srcDir.path() + " ");
    f.suiEdit2->setText(" ");
    refusedWith(QStringLiteral("转换导出路径不能为空!"));
    f.suiEdit2->setText(app.out + "gone");
    refusedWith(QStringLiteral("文件夹“%1gone/”不存在！").arg(app.out));
    f.suiEdit2->setText("/proc");
    refusedWith(QStringLiteral("无法在文件夹“/proc/”中写入文件！"));
    f.suiEdit1->setText(app.src + "gone");
    f.suiEdit2->setText(app.out);
    refusedWith(QStringLiteral("文件夹“%1gone/”不存在！").arg(app.src));

    // Browsed to one folder, then another typed: the typed one is used.
    QTemporaryDir typedDir;
    app.ChooseFolders(app.src, app.out);
    EXPECT_EQ(f.suiEdit2->text(), app.out);
    f.suiEdit2->setText(typedDir.path());
    app.Run();
    EXPECT_EQ(f.ExportFolder, typedDir.path() + "/");
    EXPECT_EQ(Entries(typedDir.path()), QStringList{"a.PNG"});
    EXPECT_TRUE(Entries(app.out).isEmpty());

    // No target: the last refusal, even with both folders.
    Picconvert fresh;
    fresh.ChooseFolders(app.src, app.out);
    EXPECT_EQ(fresh.form->SourceFolder, app.src);
    fake.Reset();
    fresh.form->suiButton3->click();
    EXPECT_EQ(fake.Texts(), QStringList{QStringLiteral("转换后图片的格式不能为空!")});
    EXPECT_TRUE(Entries(app.out).isEmpty());
}

TEST(PicconvertWindow, AllTypesToPngConvertEveryPictureFileAndLeaveAnExistingCopyAlone) {
    Picconvert app;
    MakePicture(app.src + "a.bmp", "BMP");
    MakePicture(app.src + "b.JPG", "JPG");
    WriteBytes(app.src + "c.gif", "GIF89a");
    MakePicture(app.src + "d.png", "PNG");
    MakePicture(app.src + "e.tif", "TIF");
    MakePicture(app.src + "bmp", "BMP");
    ASSERT_TRUE(QDir(app.src).mkdir("x.jpg"));
    WriteBytes(app.out + "d.png", "an earlier copy");
    app.ChooseFolders(app.src, app.out);
    Picconvert::Pick(app.form->suiComboBox2, 2);

    EXPECT_EQ(app.Run(), QList<int>({20, 40, 60, 80, 100}));
    EXPECT_EQ(app.form->TotalFiles, 5);
    EXPECT_EQ(app.form->DoneFiles, 5);
    EXPECT_EQ(app.form->TargetExt, "PNG");
    EXPECT_EQ(app.form->Label7->text(), kDone);
    EXPECT_TRUE(zz::test::Fake().Messages().empty()); // no box at the end of a run
    EXPECT_EQ(Entries(app.out), QStringList({"a.PNG", "b.PNG", "bmp.PNG", "d.png", "e.PNG"}));
    EXPECT_EQ(ReadBytes(app.out + "d.png"), "an earlier copy");
    for (const char* name : {"a.PNG", "bmp.PNG", "e.PNG"})
        EXPECT_TRUE(HasHalves(QImage(app.out + name, "PNG"))) << name;
    EXPECT_TRUE(HasHalves(QImage(app.out + "b.PNG", "PNG"), 24));
    EXPECT_EQ(Entries(app.src), QStringList({"a.bmp", "b.JPG", "bmp", "c.gif", "d.png", "e.tif", "x.jpg"}));
}

TEST(PicconvertWindow, TheChosenQualityAndCompressionReachTheFiles) {
    Picconvert app;
    MakePicture(app.src + "a.bmp", "BMP");
    MakePicture(app.src + "b.png", "PNG");
    app.ChooseFolders(app.src, app.out);
    Picconvert::Pick(app.form->suiComboBox1, 1); // BMP only
    Picconvert::Pick(app.form->suiComboBox2, 1);
    app.form->seQuality->setValue(60);
    EXPECT_EQ(app.Run(), QList<int>({100}));
    EXPECT_EQ(JpegQualityOf(app.out + "a.JPG"), 60);

    // A TIFF run without "选项" is uncompressed; then PackBits, and JPEG at its own quality.
    Picconvert::Pick(app.form->suiComboBox2, 3);
    app.Run();
    EXPECT_EQ(TiffCompressionOf(app.out + "a.TIF"), "None");
    app.Options([](TfrmTifOption& d) { d.btnPack->click(), d.btnOk->click(); });
    app.Run();
    EXPECT_EQ(TiffCompressionOf(app.out + "a.TIF"), "PackBits");
    EXPECT_EQ(Entries(app.out), QStringList({"a.JPG", "a.TIF"}));
}

// Into the source folder only when the user agrees; then same-type files are passed over and the
// run completes.
TEST(PicconvertWindow, TheSourceFolderAsExportIsAskedAboutAndSameTypeFilesArePassedOver) {
    Picconvert app;
    auto& fake = zz::test::Fake();
    MakePicture(app.src + "a.bmp", "BMP");
    MakePicture(app.src + "b.jpg", "JPG");
    const QByteArray png = ReadBytes(MakePicture(app.src + "d.png", "PNG"));
    app.ChooseFolders(app.src, app.src);
    Picconvert::Pick(app.form->suiComboBox2, 2);
    app.form->suiButton3->click(); // "否", the default
    ASSERT_EQ(fake.Messages().size(), 1u);
    EXPECT_TRUE(fake.Messages()[0].message.text.endsWith(QStringLiteral("将覆盖原始相片，是否继续？")));
    EXPECT_FALSE(app.form->Worker()->Running());
    EXPECT_EQ(Entries(app.src), QStringList({"a.bmp", "b.jpg", "d.png"}));

    fake.results.push_back(zz::ui::IdYes);
    EXPECT_EQ(app.Run(), QList<int>({33, 66, 100}));
    EXPECT_EQ(app.form->Label7->text(), kDone);
    EXPECT_EQ(Entries(app.src), QStringList({"a.PNG", "a.bmp", "b.PNG", "b.jpg", "d.png"}));
    EXPECT_EQ(ReadBytes(app.src + "d.png"), png);
}

// With a type filter, into the source folder after "是": the folder's picture of the target's
// name is an original the run keeps, and the status names it instead of calling the run complete.
TEST(PicconvertWindow, AFilteredRunIntoTheSourceFolderKeepsTheOtherPicturesAndSaysSo) {
    Picconvert app;
    MakePicture(app.src + "IMG.BMP", "BMP");
    const QByteArray jpg = ReadBytes(MakePicture(app.src + "IMG.JPG", "JPG"));
    app.ChooseFolders(app.src, app.src);
    Picconvert::Pick(app.form->suiComboBox1, 1); // BMP only
    Picconvert::Pick(app.form->suiComboBox2, 1); // to JPG
    zz::test::Fake().results.push_back(zz::ui::IdYes);
    app.Run();
    EXPECT_TRUE(zz::test::Fake().Texts().value(0).endsWith(QStringLiteral("将覆盖原始相片，是否继续？")));
    EXPECT_EQ(ReadBytes(app.src + "IMG.JPG"), jpg);
    EXPECT_EQ(Entries(app.src), QStringList({"IMG.BMP", "IMG.JPG"}));
    EXPECT_EQ(app.form->Label7->text(),
              QStringLiteral("相片的格式转化失败！已转换 0 个文件，1 个未能转换：IMG.BMP：") +
                  imgtools::TargetTaken("IMG.JPG"));
}

TEST(PicconvertWindow, AFolderWithoutMatchingFilesIsToldAndTheRunWritesNothing) {
    Picconvert app;
    WriteBytes(app.src + "c.gif", "GIF89a");
    MakePicture(app.src + "a.bmp", "BMP");
    app.ChooseFolders(app.src, app.out);
    Picconvert::Pick(app.form->suiComboBox1, 2); // JPG only
    Picconvert::Pick(app.form->suiComboBox2, 2);
    app.Run();
    const auto messages = zz::test::Fake().Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message.text, QStringLiteral("该路径下无此格式的照片!"));
    EXPECT_EQ(messages[0].message.caption, QStringLiteral("提示"));
    EXPECT_EQ(app.form->TotalFiles, 0);
    EXPECT_EQ(app.form->Label7->text(), QStringLiteral("状态栏"));
    EXPECT_TRUE(Entries(app.out).isEmpty());
}

// Each report moves the bar and says the run goes on; the one that completes the count ends it,
// saying how many were and were not converted and naming at most ten of the others.
TEST(PicconvertWindow, ProgressReportsMoveTheBarUntilTheLastEndsTheRun) {
    Picconvert app;
    TFormatCH& f = *app.form;
    f.TotalFiles = 12;
    QStringList failed;
    for (int done = 1; done <= 12; ++done) {
        const QString name = QStringLiteral("p%1.bmp").arg(done);
        f.ShowConvertProgress({name, done, done == 1 ? QString() : kCannotConvert});
        EXPECT_EQ(f.suiProgressBar1->value(), done * 100 / 12);
        EXPECT_EQ(f.DoneFiles, done);
        if (done < 12) {
            EXPECT_EQ(f.Label7->text(), QStringLiteral("正在转换相片的格式"));
        }
        if (done > 1 && done <= 11)
            failed << name + QStringLiteral("：无法转换");
    }
    EXPECT_EQ(f.Label7->text(), kDone + QStringLiteral("已转换 1 个文件，11 个未能转换：") +
                                    failed.join(QStringLiteral("、")) + QStringLiteral("等 11 个"));
    EXPECT_TRUE(zz::test::Fake().Messages().empty());
}

// However long the names of the files that were not converted, the counts stay in view and the
// whole status can be read.
TEST(PicconvertWindow, TheFinalStatusFitsItsWindowWhateverTheNames) {
    Picconvert app;
    TFormatCH& f = *app.form;
    f.TotalFiles = 12;
    for (int done = 1; done <= 12; ++done)
        f.ShowConvertProgress(
            {QStringLiteral("二零二四年度全体在职人员标准证件照片第%1批次扫描原件.bmp").arg(done), done,
             kCannotConvert});
    EXPECT_TRUE(
        f.Label7->text().startsWith(QStringLiteral("相片的格式转化失败！已转换 0 个文件，12 个未能转换：")));
    EXPECT_TRUE(f.Label7->text().endsWith(QStringLiteral("等 12 个")));
    ExpectStatusInView(*f.Label7);
}

// A file that cannot be converted costs only itself; a run that converted nothing is never
// called complete.
TEST(PicconvertWindow, TheFinalStatusSaysHowManyWereConvertedAndNamesTheOthers) {
    Picconvert app;
    WriteBytes(app.src + "a.bmp", "not a picture");
    MakePicture(app.src + "b.bmp", "BMP");
    app.ChooseFolders(app.src, app.out);
    Picconvert::Pick(app.form->suiComboBox2, 2);
    EXPECT_EQ(app.Run(), QList<int>({50, 100}));
    EXPECT_EQ(app.form->Label7->text(),
              kDone + QStringLiteral("已转换 1 个文件，1 个未能转换：a.bmp：无法转换"));
    EXPECT_EQ(Entries(app.out), QStringList({"b.PNG"}));

    QFile::remove(app.src + "b.bmp");
    app.Run();
    EXPECT_EQ(app.form->Label7->text(),
              QStringLiteral("相片的格式转化失败！已转换 0 个文件，1 个未能转换：a.bmp：无法转换"));
}

// A name that is not UTF-8 (GB18030 from a Windows archive) is never converted in the place of
// another file: it is left out and named at the end, also when it is the only file.
TEST(PicconvertWindow, NamesThatAreNotUtf8AreLeftOutAndNamed) {
    Picconvert app;
    MakeGb18030Named(app.src, ".bmp");
    app.ChooseFolders(app.src, app.out);
    Picconvert::Pick(app.form->suiComboBox2, 2);
    const QString leftOut = QStringLiteral("张三.bmp：文件名的编码无法识别");
    app.Run();
    EXPECT_EQ(app.form->Label7->text(),
              QStringLiteral("相片的格式转化失败！已转换 0 个文件，1 个未能转换：") + leftOut);
    MakePicture(app.src + "b.bmp", "BMP");
    app.Run();
    EXPECT_EQ(app.form->Label7->text(), kDone + QStringLiteral("已转换 1 个文件，1 个未能转换：") + leftOut);
    EXPECT_EQ(Entries(app.out), QStringList({"b.PNG"}));
}
