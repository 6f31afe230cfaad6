/*
 * Tests the launcher's forms against a temporary program folder holding copies of the delivered
 * title file and key setting, with a separate start folder and a recording shell that captures
 * program starts. Each test builds TForm1 or TForm2 directly, triggers menu actions by object
 * name, and checks the recorded shell calls, the harness's recorded calls or the label layout.
 */
#include "platform/app/Program.h"
#include "platform/fs/Folders.h"
#include "platform/shell/Shell.h"
#include "shell/toolbox/AboutLink.h"
#include "shell/toolbox/TForm1.h"
#include "shell/toolbox/TForm2.h"
#include "shell/toolbox/TitleFile.h"
#include "shell/toolbox/UrlLabel.h"
#include "tests/harness/TestMain.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>

using namespace toolbox;

namespace {

// Creates or empties the file; the tests only need it to exist.
void Touch(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

// A program folder holding the delivered title file and key setting, a separate start folder,
// and the recording shell.
class Launcher : public ::testing::Test {
protected:
    void SetUp() override {
        // QFile::copy fails when the target exists; each test gets fresh temporary folders, so
        // these copies never meet an old file.
        ASSERT_TRUE(QFile::copy(zz::test::BinDir() + "/printsys.conf", program.filePath("printsys.conf")));
        ASSERT_TRUE(QFile::copy(zz::test::BinDir() + "/toolbox.ini", program.filePath("toolbox.ini")));
        zz::fs::SetProgramDir(program.path());
        zz::fs::SetStartDir(start.path());
        zz::shell::SetShell(&shell);
    }
    // Unsets the shell before the fixture, and the recording shell with it, is destroyed.
    void TearDown() override { zz::shell::SetShell(nullptr); }

    QTemporaryDir program, start;
    zz::shell::RecordingShell shell;
};

} // namespace

TEST_F(Launcher, ShowsTheDecipheredCaptionMaximised) {
    TForm1 form;
    // The expected caption comes from the delivered title file, so this checks the key setting and
    // the cipher together.
    EXPECT_EQ(form.windowTitle(), QStringLiteral("证照批量处理工具"));
    EXPECT_TRUE(form.windowState() & Qt::WindowMaximized);
}

TEST_F(Launcher, EachToolItemStartsItsProgramBesideTheLauncherInTheStartFolder) {
    TForm1 form;
    const struct {
        const char* item;
        const char* file;
    } items[] = {{"N15", "picresize"},   {"N8", "picrotate"},  {"N9", "picconvert"}, {"N16", "tagmaker"},
                 {"N10", "piccontrast"}, {"N4", "printsheet"}, {"N17", "picfetch"},  {"N13", "picrename"},
                 {"N14", "picload"},     {"N5", "namegrab"}};
    for (const auto& item : items) {
        QAction* action = form.findChild<QAction*>(item.item);
        ASSERT_NE(action, nullptr) << item.item;
        // A program of that name in the start folder is never started.
        Touch(start.filePath(item.file));
        action->trigger();
        EXPECT_TRUE(shell.calls.empty()) << item.item;

        // Now the program folder holds the file too, and that copy is the one started.
        Touch(program.filePath(item.file));
        action->trigger();
        ASSERT_EQ(shell.calls.size(), 1u) << item.item;
        EXPECT_EQ(shell.calls[0].verb, "open");
        EXPECT_EQ(shell.calls[0].file, program.filePath(item.file));
        // The program runs in the start folder, given with its trailing slash.
        EXPECT_EQ(shell.calls[0].folder, zz::fs::WithSlash(start.path()));
        shell.calls.clear();
    }
    EXPECT_TRUE(zz::test::Fake().calls.empty());
}

TEST_F(Launcher, ExitClosesTheWindow) {
    TForm1 form;
    form.show();
    form.findChild<QAction*>("N3")->trigger();
    EXPECT_FALSE(form.isVisible());
}

TEST_F(Launcher, AboutBoxCentresItsTextsLeftOfThePicture) {
    TForm1 form;
    TForm2 about;
    Form2 = &about;
    // The queued handler shows the dialog and returns 0 instead of running it modally, so its
    // layout can be checked after trigger returns.
    zz::test::Fake().modals.push_back([](QDialog& dialog) {
        dialog.show();
        return 0;
    });
    form.findChild<QAction*>("N2")->trigger();
    // Reset before the assertions, so a failing ASSERT cannot leave the global pointing at the
    // local dialog.
    Form2 = nullptr;
    ASSERT_EQ(zz::test::Fake().calls.size(), 1u);
    EXPECT_EQ(std::memcmp(&about.TitleInfo, &form.TitleInfo, sizeof form.TitleInfo), 0);
    EXPECT_EQ(about.Label5->text(), FieldText(form.TitleInfo.AboutTitle));
    EXPECT_EQ(about.Label7->text(), FieldText(form.TitleInfo.AboutText));
    EXPECT_EQ(about.suiURLLabel1->text(), FieldText(form.TitleInfo.LinkCaption));
    EXPECT_EQ(about.Label6->text(), QStringLiteral("版本:V 1.0"));
    EXPECT_EQ(about.Image2->x(), 239);
    for (QLabel* label : {about.Label5, about.Label7, static_cast<QLabel*>(about.suiURLLabel1)}) {
        EXPECT_GT(label->width(), 0);
        // Centred in the 239 pixels left of the picture: a label 139 wide sits at x = 50.
        EXPECT_EQ(label->x(), (239 - label->width()) / 2) << label->objectName().toStdString();
    }
    about.hide();
}

TEST_F(Launcher, AboutTextWiderThanTheAreaGetsANegativeLeftEdge) {
    TForm2 about;
    // Fifty copies of a two-byte GB18030 character fill the 100-byte field exactly, with no
    // closing zero.
    ASSERT_TRUE(SetFieldText(about.TitleInfo.AboutText, QString(50, QChar(0x8BC1))));
    about.FormShow();
    ASSERT_GT(about.Label7->width(), 239);
    EXPECT_LT(about.Label7->x(), 0);
    // Integer division truncates toward zero, so a width of 300 gives (239 - 300) / 2 = -30.
    EXPECT_EQ(about.Label7->x(), (239 - about.Label7->width()) / 2);
}

TEST_F(Launcher, TheLinkOpensOnlyWebAddressesAndFilesOfTheProgramFolder) {
    Touch(program.filePath("help.html"));
    Touch(start.filePath("elsewhere.html"));
    const QString folder = zz::fs::ProgramDir();
    const struct {
        QString link;
        QString expected;
    } cases[] = {
        {"https://example.org/zz", "https://example.org/zz"},
        {"HTTP://example.org", "HTTP://example.org"},
        {"help.html", folder + "help.html"},
        {folder + "help.html", folder + "help.html"},
        {"file://" + folder + "help.html", folder + "help.html"},
        {"missing.html", ""},
        {"../" + QFileInfo(start.path()).fileName() + "/elsewhere.html", ""},
        {start.filePath("elsewhere.html"), ""},
        {"ftp://example.org/x", ""},
        {"javascript:alert(1)", ""},
        {"http://", ""},
        {"", ""},
    };
    // Web addresses keep their text as given, names inside the program folder become full paths,
    // and missing files, other folders, other schemes, a bare scheme and empty input all give an
    // empty target.
    for (const auto& c : cases)
        EXPECT_EQ(LinkTarget(c.link, folder), c.expected) << c.link.toStdString();

    TForm2 about;
    ASSERT_TRUE(SetFieldText(about.TitleInfo.LinkUrl, QStringLiteral("help.html")));
    about.suiURLLabel1Click();
    ASSERT_TRUE(SetFieldText(about.TitleInfo.LinkUrl, QStringLiteral("/etc/passwd")));
    about.suiURLLabel1Click();
    // Only help.html was opened; the path outside the program folder produced no call.
    ASSERT_EQ(shell.calls.size(), 1u);
    EXPECT_EQ(shell.calls[0].file, folder + "help.html");

    // A click on the link label runs the handler.
    ASSERT_TRUE(SetFieldText(about.TitleInfo.LinkUrl, QStringLiteral("https://example.org/")));
    ASSERT_TRUE(SetFieldText(about.TitleInfo.LinkCaption, QStringLiteral("说明")));
    // FormShow puts the new caption into the link label before it is clicked.
    about.FormShow();
    QTest::mouseClick(about.suiURLLabel1, Qt::LeftButton);
    ASSERT_EQ(shell.calls.size(), 2u);
    EXPECT_EQ(shell.calls[1].file, "https://example.org/");
}

TEST_F(Launcher, AnUnusableTitleFileEndsTheProgramWithAReason) {
    // Constructing TForm1 loads the title file; a failure arrives as ExitProgram, whose code is
    // returned, and 0 means construction succeeded.
    const auto exitCode = [] {
        try {
            TForm1 form;
        } catch (const zz::app::ExitProgram& e) {
            return e.code;
        }
        return 0;
    };
    QFile::remove(program.filePath("printsys.conf"));
    EXPECT_EQ(exitCode(), 1);
    // An empty file can be read but is not 400 bytes long, the second failure case.
    Touch(program.filePath("printsys.conf"));
    EXPECT_EQ(exitCode(), 1);
    // One message per failed start, in order: the message for an unreadable file, then the one for
    // a file of the wrong size, as ReadTitleFile raises them.
    const QStringList texts = zz::test::Fake().Texts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[0].contains(QStringLiteral("无法读取标题文件")));
    EXPECT_TRUE(texts[1].contains(QStringLiteral("标题文件已损坏")));
}
