/*
 * Drives the settings window through its buttons and lists, and checks what reaches the main
 * window's settings, the setting file and the fake message log. Each test gets its own start
 * folder holding the delivered size file, a folder picker reachable through the global dirFrm, and
 * a form whose MainSetting points at the fixture's main. A test fills the form with Open, edits
 * controls, then clicks a button; suiButton3Click accepts, suiButton5Click fills defaults and
 * suiButton4Click cancels. Acceptance either saves the file and copies the form's values into
 * main, or shows exactly one warning and leaves both untouched.
 */
#include "ExampleLayout.h"

#include "framework/DirFrm.h"
#include "platform/fs/Folders.h"
#include "tests/harness/Files.h"
#include "tests/harness/TestMain.h"
#include "tools/printsheet/SetParamFrm.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace printsheet;

namespace {

// The settings window as the program has it, with the main window's working settings, in a
// start folder of its own that holds the delivered size file.
struct Window : ::testing::Test {
    // Each test's start folder, so setting and size files never leak between tests.
    QTemporaryDir start;
    // Receives the accepted values. A refused or failed acceptance leaves it equal to setting().
    setting main;
    // Owns the picker that the global dirFrm points to; it must outlive every use of the form.
    std::unique_ptr<TdirFrm> dir;
    std::unique_ptr<TSetParamFrm> form;

    void SetUp() override {
        // Must come before the copy and before the form exists, because SettingFilePath and the
        // preset size lookups resolve against the start folder.
        zz::fs::SetStartDir(start.path());
        ASSERT_TRUE(QFile::copy(zz::test::BinDir() + "/printsheet_picsizedef.ini",
                                start.filePath("printsheet_picsizedef.ini")));
        dir = std::make_unique<TdirFrm>();
        // The form reaches the picker only through this global, so it is set before the form is
        // created.
        dirFrm = dir.get();
        form = std::make_unique<TSetParamFrm>();
        // Without this the form has no settings to write to when accepted.
        form->MainSetting = &main;
    }

    // Setting is assigned first because ShowSetting fills the controls from it; the reverse order
    // would show the previous values.
    void Open(const setting& s) {
        form->Setting = s;
        form->ShowSetting();
    }
    // setCurrentIndex alone does not emit activated, and the form reacts to activated, so the
    // signal is emitted by hand as a user's pick would.
    static void Pick(QComboBox* box, int index) {
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    // Existence is checked first because ReadSetting on a missing file shows its own warning,
    // which would pollute the message log.
    bool Saved(setting& s) const { return QFile::exists(SettingFilePath()) && ReadSetting(s) == 0; }
};

} // namespace

// Table-driven check of every acceptance rule. Each case starts from the example layout with no
// setting file. An empty warning means the values must be saved and copied to main; otherwise
// exactly that warning must appear and nothing is saved.
TEST_F(Window, AcceptanceRules) {
    struct Case {
        const char* label;
        std::function<void(TSetParamFrm&)> edit;
        const char* warning; // "" when accepted
        // Optional; runs only for accepted cases, on the values read back from the file.
        std::function<void(const setting&)> check = {};
    };
    // Builds an edit that types rows, columns and copies and chooses row or column order, so the
    // count cases differ only in their numbers.
    const auto counts = [](const char* rows, const char* cols, const char* copies, bool byRows = true) {
        return [=](TSetParamFrm& f) {
            f.suiEdit8->setText(rows);
            f.suiEdit11->setText(cols);
            f.suiEdit5->setText(copies);
            (byRows ? f.RowArray : f.ColumnArray)->setChecked(true);
        };
    };
    // Pixel limits at 300 dpi with a 190 mm page: 99999 mm gives 99999 / 25.4 × 300 = 1181090.55,
    // shown as 1181090, and 190 mm gives 2244. A width of 1388 mm gives 16393 px, which is refused
    // even though 16393 × 2244 is only about 36.8 million pixels, so one side's length alone can
    // exceed the limit. 1387 mm gives 16381 px and is accepted.
    const Case cases[] = {
        {"4/4/4 by rows: the example gaps", counts("4", "4", "4"), "",
         [](const setting& s) {
             EXPECT_EQ(s.lrSpacing, 6.66667); // 20 / 3, saved with six digits
             EXPECT_EQ(s.tbSpacing, 11.3333); // 34 / 3
         }},
        {"4/4/8 by rows", counts("4", "4", "8"), ""},
        {"3/4/8: the product check comes first", counts("3", "4", "8"), "行数和列数乘积不是张数的整数倍！！"},
        {"4/3/2 by rows", counts("4", "3", "2"), "列数不是张数的整数倍！！"},
        {"4/3/2 by columns", counts("4", "3", "2", false), ""},
        {"2/4/4 by columns", counts("2", "4", "4", false), ""},
        {"4/3/4 by rows: copies not a multiple of columns", counts("4", "3", "4"),
         "张数不是列数的整数倍！！"},
        {"a count of 0", counts("0", "4", "4"), "行数、列数和张数都必须至少为1！！"},
        {"a negative count", counts("4", "-4", "4"), "行数、列数和张数都必须至少为1！！"},
        {"more than a hundred rows", counts("101", "1", "1"), "行数、列数和张数都不能超过100！！"},
        {"one column keeps no gap between columns",
         [&](TSetParamFrm& f) {
             // The typed gap of 10 is still saved as 0 because a single column has nothing to
             // separate.
             counts("4", "1", "4")(f);
             f.chbAutolrDist->setChecked(false);
             f.suiEdit10->setText("10");
         },
         "", [](const setting& s) { EXPECT_EQ(s.lrSpacing, 0); }},
        {"a typed gap that ends the last column at the page edge",
         [&](TSetParamFrm& f) {
             counts("1", "3", "3")(f);
             f.suiEdit4->setText("40");
             f.suiEdit9->setText("4");
             f.chbAutolrDist->setChecked(false);
             // Three photos 40 wide with the typed gap of 3 end exactly at the page edge. The next
             // case adds 0.01 and is refused, so ending at the edge is allowed.
             f.suiEdit10->setText("3");
         },
         "", [](const setting& s) { EXPECT_EQ(s.lrSpacing, 3); }},
        {"a typed gap past the page edge",
         [&](TSetParamFrm& f) {
             counts("1", "3", "3")(f);
             f.suiEdit4->setText("40");
             f.suiEdit9->setText("4");
             f.chbAutolrDist->setChecked(false);
             f.suiEdit10->setText("3.01");
         },
         "左右间距太大！！"},
        {"photos wider than the page", [](TSetParamFrm& f) { f.PgWidthEdt->setText("100"); },
         "版面总宽度太小！！"},
        {"a typed gap between rows that overruns the page",
         [](TSetParamFrm& f) {
             // Unchecking the automatic gap makes the typed value count. 11.34 is just above the
             // automatic 34 / 3 ≈ 11.3333 that fills the page height.
             f.chbAutotbDist->setChecked(false);
             f.edtTbDists->setText("11.34");
         },
         "版面总高度太小！！"},
        {"a page width of 0", [](TSetParamFrm& f) { f.PgWidthEdt->setText("0"); },
         "相片和版面的宽度、高度必须大于0！！"},
        {"a photo height beyond double", [](TSetParamFrm& f) { f.suiEdit3->setText("1e400"); },
         "相片和版面的宽度、高度必须大于0！！"},
        {"a sheet folder whose name holds a line feed",
         [](TSetParamFrm& f) { f.DestPathEdt->setText("/tmp/a\nb/"); },
         "路径中不能有换行符，请重新选择路径！！"},
        {"a source folder whose name holds a carriage return",
         [](TSetParamFrm& f) { f.SrcPathEdt->setText("/tmp/a\rb/"); },
         "路径中不能有换行符，请重新选择路径！！"},
        {"a negative margin", [](TSetParamFrm& f) { f.suiEdit13->setText("-1"); },
         "边距、间距和文字高度不能小于0！！"},
        {"a page too large for its pixels", [](TSetParamFrm& f) { f.PgHeightEdt->setText("1e9"); },
         "尺寸太大，超出了此打印质量下能生成的范围！！"},
        // A sheet is one picture: the suite's pixel limit holds for it.
        {"a page of 99999 mm", [](TSetParamFrm& f) { f.PgWidthEdt->setText("99999"); },
         "版面太大（1181090×2244 像素），超过了 6710 万像素的上限。"},
        {"a page one side of which is longer than a picture's",
         [](TSetParamFrm& f) { f.PgWidthEdt->setText("1388"); },
         "版面太大（16393×2244 像素），超过了 6710 万像素的上限。"},
        {"a page just within a picture's side", [](TSetParamFrm& f) { f.PgWidthEdt->setText("1387"); }, "",
         [](const setting& s) { EXPECT_EQ(s.pageWidth, 1387); }},
        {"a typed resolution is never read", [](TSetParamFrm& f) { f.DpiComboBox->setEditText("250"); }, "",
         [](const setting& s) { EXPECT_EQ(s.dpi, 300); }},
        {"no resolution picked and none stored (a first opening without a setting file)",
         [](TSetParamFrm& f) {
             // With no stored resolution and no list entry picked, nothing is left to fall back
             // on. The typed-resolution case instead keeps the stored 300.
             f.Setting.dpi = 0;
             f.DpiComboBox->setCurrentIndex(-1);
         },
         "请选择打印质量！！"},
        {"a picked resolution", [](TSetParamFrm& f) { f.DpiComboBox->setCurrentIndex(6); }, "",
         [](const setting& s) { EXPECT_EQ(s.dpi, 600); }},
    };
    for (const Case& c : cases) {
        QFile::remove(SettingFilePath());
        zz::test::Fake().Reset();
        main = setting();
        // Set so the check on saved.fromDb can show that this flag survives acceptance.
        main.fromDb = 1;
        Open(test::ExampleLayout());
        // Cleared so a refused case can be recognised by the result staying 0.
        form->setResult(0);
        c.edit(*form);
        form->suiButton3Click();
        setting saved;
        if (*c.warning == '\0') {
            EXPECT_TRUE(zz::test::Fake().Texts().isEmpty())
                << c.label << ": " << zz::test::Fake().Texts().join(" ").toStdString();
            ASSERT_TRUE(Saved(saved)) << c.label;
            // The file and the main window's settings must hold the same values.
            EXPECT_EQ(SettingFileText(saved), SettingFileText(main)) << c.label;
            EXPECT_EQ(saved.fromDb, 1) << c.label;
            EXPECT_EQ(form->result(), QDialog::Accepted) << c.label;
            if (c.check)
                c.check(saved);
        } else {
            EXPECT_EQ(zz::test::Fake().Texts(), QStringList{QString::fromUtf8(c.warning)}) << c.label;
            EXPECT_FALSE(QFile::exists(SettingFilePath())) << c.label;
            // main was reset to setting() above, so rows still being 0 shows nothing was copied
            // into it.
            EXPECT_EQ(main.rows, 0) << c.label;
            EXPECT_EQ(form->result(), 0) << c.label;
        }
    }
}

TEST_F(Window, ASettingFileThatCannotBeWrittenKeepsTheWindowOpenAndTheMainSettings) {
    // A folder with the setting file's name makes opening that name for writing fail.
    QDir(start.path()).mkdir("printsheet_system.ini");
    Open(test::ExampleLayout());
    form->suiButton3Click();
    const auto messages = zz::test::Fake().Messages();
    ASSERT_EQ(messages.size(), 1u);
    const zz::ui::Message& shown = messages[0].message;
    EXPECT_EQ(shown.text, QStringLiteral("无法打开文件"));
    EXPECT_EQ(shown.caption, QStringLiteral("提示"));
    // Unlike the skinned warning that ReadSetting shows for an unreadable file.
    EXPECT_FALSE(shown.skinned);
    EXPECT_EQ(main, setting());
    EXPECT_EQ(form->result(), 0);
}

TEST_F(Window, AReadOnlySettingFileIsRefusedAndKept) {
    zz::test::WriteBytes(SettingFilePath(), "kept");
    // Read-only permission must make the write fail without replacing the file's content.
    ASSERT_TRUE(QFile::setPermissions(SettingFilePath(), QFile::ReadOwner | QFile::ReadGroup));
    Open(test::ExampleLayout());
    form->suiButton3Click();
    EXPECT_EQ(zz::test::Fake().Texts(), QStringList{QStringLiteral("无法打开文件")});
    EXPECT_EQ(zz::test::ReadBytes(SettingFilePath()), "kept");
    EXPECT_EQ(main, setting());
    EXPECT_EQ(form->result(), 0);
}

// The file a fresh program folder is delivered with is what "默认" and "确定" save there, but
// for the type texts, which the window's lists spell in capitals.
TEST_F(Window, TheDeliveredSettingFileIsTheDefaultsAccepted) {
    // Defaults are filled in and then accepted, so the saved file is what a user gets from the
    // defaults.
    Open(test::ExampleLayout());
    form->suiButton5Click();
    form->suiButton3Click();
    setting accepted;
    ASSERT_TRUE(Saved(accepted));

    QTemporaryDir bin;
    ASSERT_TRUE(
        QFile::copy(start.filePath("printsheet_picsizedef.ini"), bin.filePath("printsheet_picsizedef.ini")));
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // HOME points at the home folder the window's defaults use, so both files hold the same
    // default folders.
    environment.insert("HOME", zz::fs::HomeDir());
    program.setProcessEnvironment(environment);
    const auto deliver = [&] {
        // The delivering program writes printsheet_system.ini into the folder it is given, next to
        // the size file copied there.
        program.start(FIRST_SETTINGS_PROGRAM, {bin.path()});
        ASSERT_TRUE(program.waitForFinished());
        ASSERT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    };
    deliver();
    setting delivered;
    ASSERT_EQ(ReadSetting(delivered, bin.filePath("printsheet_system.ini")), 0);
    EXPECT_EQ(delivered.srcExt, "jpg");
    // The delivered file spells the types in lower case, while the window's lists use capitals;
    // only that difference is allowed.
    delivered.srcExt = delivered.destExt = "JPG";
    EXPECT_EQ(SettingFileText(delivered), SettingFileText(accepted));

    // A program folder with settings of its own keeps them.
    zz::test::WriteBytes(bin.filePath("printsheet_system.ini"), "mine");
    // A second run with an existing setting file must leave that file as it is.
    deliver();
    EXPECT_EQ(zz::test::ReadBytes(bin.filePath("printsheet_system.ini")), "mine");
}

TEST_F(Window, DefaultsThenOkSaveTheDefaultsWithThePresetSize) {
    main.fromDb = 1;
    Open(test::ExampleLayout());
    form->suiButton5Click();
    form->suiButton3Click();
    setting saved;
    ASSERT_TRUE(Saved(saved));
    EXPECT_EQ(SettingFileText(saved), SettingFileText(main));
    EXPECT_EQ(saved.srcPath, zz::fs::HomeDir());
    EXPECT_EQ(saved.destPath, zz::fs::HomeDir());
    EXPECT_EQ(saved.srcExt, "JPG"); // the lists' texts
    EXPECT_EQ(saved.destExt, "JPG");
    EXPECT_EQ(saved.quality, 100);
    EXPECT_EQ(saved.sizeIndex, 1);
    EXPECT_EQ(saved.photoWidth, 25); // "one" of the size file
    EXPECT_EQ(saved.photoHeight, 35);
    EXPECT_EQ(saved.dpi, 300);
    // Packs the three counts into digits: 444 means 4 rows, 4 columns and 4 copies. This works
    // only while each count is below 10.
    EXPECT_EQ(saved.rows * 100 + saved.cols * 10 + saved.copies, 444);
    // (130 − 4 × 25 − 2 × 5) / 3 = 20 / 3: page width minus four photo widths and two margins,
    // spread over three gaps.
    EXPECT_EQ(saved.lrSpacing, 6.66667);
    EXPECT_EQ(saved.tbSpacing, 4.66667); // (190 - 4 x 42 - 8) / 3
    EXPECT_EQ(saved.textHeight, 7);
    // 130190 means a 130 mm wide and 190 mm high page; 54 below means margins of 5 and 4.
    EXPECT_EQ(saved.pageWidth * 1000 + saved.pageHeight, 130190);
    EXPECT_EQ(saved.lrMargin * 10 + saved.tbMargin, 54);
    // A sum of 4 over four flags that are each 0 or 1 means all four are set.
    EXPECT_EQ(saved.rowArrange + saved.textEachPhoto + saved.autoLrSpacing + saved.autoTbSpacing, 4);
    EXPECT_EQ(saved.drawLines + saved.addHeader, 0);
    EXPECT_EQ(saved.fromDb, 1);
}

// Defaults change only the form; cancelling must leave main and the file as they were.
TEST_F(Window, DefaultsThenCancelChangeNothing) {
    main = test::ExampleLayout();
    Open(main);
    form->suiButton5Click();
    form->suiButton4Click();
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_EQ(main, test::ExampleLayout());
    EXPECT_FALSE(QFile::exists(SettingFilePath()));
}

// Index 2 takes 35 × 49 from the size file and locks both edits. The caption height follows as one
// fifth of the photo height: 49 × 0.2 = 9.8 and 32 × 0.2 = 6.4. Index 3 unlocks the edits, keeps
// the shown values, and recomputes the caption when picked again.
TEST_F(Window, APresetSizePickedFromTheListFillsTheSizeAndTheCaptionHeight) {
    Open(test::ExampleLayout());
    EXPECT_TRUE(form->suiEdit4->isEnabled());
    EXPECT_EQ(form->suiEdit4->text(), "25");
    Pick(form->InchComboBox, 2);
    EXPECT_EQ(form->suiEdit4->text(), "35");
    EXPECT_EQ(form->suiEdit3->text(), "49");
    EXPECT_FALSE(form->suiEdit4->isEnabled());
    EXPECT_FALSE(form->suiEdit3->isEnabled());
    EXPECT_EQ(form->suiEdit1->text(), "9.8");
    Pick(form->InchComboBox, 3);
    EXPECT_TRUE(form->suiEdit3->isEnabled());
    EXPECT_EQ(form->suiEdit3->text(), "49");
    form->suiEdit3->setText("32");
    Pick(form->InchComboBox, 3);
    EXPECT_EQ(form->suiEdit1->text(), "6.4");

    // Without a size file the built-in texts.
    QFile::remove(start.filePath("printsheet_picsizedef.ini"));
    // With the size file gone, index 2 falls back to the built-in 5 × 6, and the caption becomes 6
    // × 0.2 = 1.2.
    Pick(form->InchComboBox, 2);
    EXPECT_EQ(form->suiEdit4->text() + "x" + form->suiEdit3->text(), "5x6");
    EXPECT_EQ(form->suiEdit1->text(), "1.2");
}

// Opening with unusual stored values: an empty source type and an unlisted 250 dpi leave their
// lists unselected, and BMP sheets hide the quality control. Size index 0 shows 26 × 32 from the
// size file and also writes the 26 back into Setting.
TEST_F(Window, OpeningFillsTheControlsAndRunsTheClickRulesOfWhatChanges) {
    setting s = test::ExampleLayout();
    s.destExt = "bmp";
    s.srcExt = "";
    s.textEachPhoto = 0; // with rows: only a hand-edited file holds this
    s.autoLrSpacing = 0;
    s.dpi = 250;
    s.sizeIndex = 0;
    Open(s);
    EXPECT_EQ(form->SrcPicExt->currentIndex(), -1);
    EXPECT_EQ(form->DestPicExt->currentIndex(), 0);
    EXPECT_FALSE(form->suiSpinEdit1->isVisibleTo(form.get()));
    EXPECT_FALSE(form->Label12->isVisibleTo(form.get()));
    EXPECT_EQ(form->suiSpinEdit1->value(), 100);
    EXPECT_EQ(form->DpiComboBox->currentIndex(), -1);
    EXPECT_TRUE(form->RowArray->isChecked());
    EXPECT_TRUE(form->columnLast->isChecked());
    EXPECT_FALSE(form->columnLast->isEnabled());
    EXPECT_TRUE(form->suiEdit10->isEnabled());
    EXPECT_FALSE(form->edtTbDists->isEnabled());
    EXPECT_EQ(form->suiEdit4->text() + "x" + form->suiEdit3->text(), "26x32");
    EXPECT_EQ(form->Setting.photoWidth, 26);

    // Accepting stores what the window shows: quality 100 for BMP sheets, no source type,
    // the resolution it had.
    form->suiButton3Click();
    ASSERT_TRUE(zz::test::Fake().Texts().isEmpty()) << zz::test::Fake().Texts().join(" ").toStdString();
    EXPECT_EQ(main.quality, 100);
    EXPECT_EQ(main.srcExt, "");
    EXPECT_EQ(main.destExt, "BMP");
    // The unlisted resolution is kept on acceptance, not replaced by a list entry.
    EXPECT_EQ(main.dpi, 250);
    EXPECT_EQ(main.textEachPhoto, 0);

    // Picking JPG shows the quality at 100 whatever was stored; choosing columns frees the
    // caption choice.
    form->Setting.destExt = "jpg";
    form->Setting.quality = 55;
    form->ShowSetting();
    EXPECT_EQ(form->suiSpinEdit1->value(), 55);
    // Index 0 is BMP and disables quality; picking index 1 (JPG) resets the shown quality to 100,
    // whatever was stored.
    Pick(form->DestPicExt, 0);
    EXPECT_FALSE(form->suiSpinEdit1->isEnabled());
    Pick(form->DestPicExt, 1);
    EXPECT_EQ(form->suiSpinEdit1->value(), 100);
    EXPECT_TRUE(form->Label29->isVisibleTo(form.get()));
    form->ColumnArray->setChecked(true);
    EXPECT_TRUE(form->columnLast->isEnabled());
}

// The fake modal hook stands in for the folder dialog: it chooses the folder, clicks its confirm
// button and returns 1. Only the destination edit is filled, with a trailing "/".
TEST_F(Window, BrowseFillsTheFolderEdits) {
    QTemporaryDir photos;
    zz::test::Fake().modals.push_back([&](QDialog&) {
        dirFrm->SetCurrentFolder(photos.path());
        dirFrm->suiButton1Click();
        return 1;
    });
    form->suiButton2Click();
    EXPECT_EQ(form->DestPathEdt->text(), photos.path() + "/");
    EXPECT_EQ(form->SrcPathEdt->text(), "");
}
