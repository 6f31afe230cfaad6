/*
 * Drives the driver setup window TForm1 through its widgets. Each test writes config.ini and
 * tools/driverlist.ini as GB18030 text into a temporary program folder, builds the form, clicks
 * its buttons, and checks the recording shell's calls and the fake prompter's messages. SetUp
 * points the program, start and system folders at temporary directories and installs the recording
 * shell. The form reads both lists while it is being built, so they must be written before the
 * form is constructed.
 */
#include "platform/fs/Folders.h"
#include "platform/shell/Shell.h"
#include "platform/text/Text.h"
#include "shell/drvsetup/TForm1.h"
#include "tests/harness/TestMain.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace drvsetup;
using zz::ui::FakePrompter;

namespace {

// These are the seven lines that come before the setup programs. Marker lines alternate with the
// window caption, the title and the subtitle, and the last marker comes just before the programs.
// Tests append their program lines after it, so the first program is at index 7.
const QStringList kConfigHead = {"[窗口标题]", "安装",   "[标题]",    "大标题",
                                 "[副标题]",   "副标题", "[安装程序]"};

// A temporary installation folder (ExeDir), start folder and system folder, and the recording
// shell.
class DriverSetup : public ::testing::Test {
protected:
    // Every folder the form asks for is redirected before the test builds the form. The tools
    // folder must exist here because WriteLines opens tools/driverlist.ini and QFile does not
    // create missing parent folders.
    void SetUp() override {
        zz::fs::SetProgramDir(exe.path());
        zz::fs::SetStartDir(start.path());
        zz::fs::SetSystemDir(system.path());
        zz::shell::SetShell(&shell);
        QDir().mkpath(exe.filePath("tools"));
    }
    // The recording shell is destroyed with the fixture, so it is unhooked here to keep later code
    // from reaching a dangling shell.
    void TearDown() override { zz::shell::SetShell(nullptr); }

    // Joins the lines with CR LF, adds a final CR LF and encodes the result as GB18030. An empty
    // list therefore gives a file holding only CR LF, which reads back as one empty line.
    void WriteLines(const QString& name, const QStringList& lines) {
        QFile file(exe.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(zz::text::EncodeGb18030(lines.join("\r\n") + "\r\n"));
    }
    QString Exe(const QString& relative) const { return exe.path() + "/" + relative; }
    // Lists the combo box entries in order. The placeholder shown as the current text is not one
    // of them, as the first test shows.
    QStringList Items(const TForm1& form) const {
        QStringList items;
        for (int i = 0; i < form.cbDriver->count(); ++i)
            items << form.cbDriver->itemText(i);
        return items;
    }
    // findText gives -1 for a text that is not in the list, and setting that index clears the
    // selection instead of failing the test.
    static void Choose(TForm1& form, const QString& text) {
        form.cbDriver->setCurrentIndex(form.cbDriver->findText(text));
    }
    QStringList Messages() const { return zz::test::Fake().Texts(); }

    // exe is the installation folder that ExeDir reports, start is the folder current at startup,
    // and system is the folder where the Sybase library is installed and registered.
    QTemporaryDir exe, start, system;
    zz::shell::RecordingShell shell;
};

} // namespace

// Copies the delivered lists from the build folder, then checks every text they put on the window
// and that building the form shows no message.
TEST_F(DriverSetup, TheDeliveredListsFillTheWindow) {
    const QString bin = zz::test::BinDir() + "/";
    ASSERT_TRUE(QFile::copy(bin + "config.ini", exe.filePath("config.ini")));
    ASSERT_TRUE(QFile::copy(bin + "tools/driverlist.ini", exe.filePath("tools/driverlist.ini")));
    TForm1 form;
    EXPECT_EQ(form.ExeDir, zz::fs::WithSlash(exe.path()));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("证照批量处理工具 安装程序"));
    EXPECT_EQ(form.Label1->text(), QStringLiteral("证照批量处理工具"));
    EXPECT_EQ(form.Label3->text(), QStringLiteral("运行环境与数据库驱动程序安装"));
    EXPECT_EQ(form.suiButton1->text(), QStringLiteral("安装运行环境"));
    EXPECT_TRUE(form.Label2->text().startsWith(QStringLiteral("安装运行环境需要管理员权限")));
    // Each entry is the driver line's folder followed by 数据库驱动, in the order of the file.
    EXPECT_EQ(Items(form), (QStringList{"SYBASE数据库驱动", "POSTGRESQL数据库驱动", "MYSQL数据库驱动"}));
    EXPECT_EQ(form.cbDriver->currentText(), QStringLiteral("数据库驱动程序"));
    EXPECT_EQ(form.suiButton2->text(), QStringLiteral("安装"));
    EXPECT_TRUE(Messages().isEmpty());

    // Every program the delivered lists name is there and may be run.
    for (const char* program : {"安装运行环境", "tools/POSTGRESQL/install.sh", "tools/MYSQL/install.sh"})
        EXPECT_TRUE(QFileInfo(bin + QString::fromUtf8(program)).isExecutable()) << program;
}

// The config has twelve program lines, but only the first eleven are started, each with the start
// folder as its working folder. Afterwards the button shows the first program line, and the note
// label shows a single space because the config has no [备注] section.
TEST_F(DriverSetup, SetupProgramsStartElevenAtMostInTheCurrentFolder) {
    QStringList config = kConfigHead;
    for (int i = 0; i < 12; ++i)
        config << QStringLiteral("setup/p%1").arg(i);
    WriteLines("config.ini", config);
    WriteLines("tools/driverlist.ini", {"ORACLE\\setup.exe"});
    TForm1 form;
    form.suiButton1->click();
    ASSERT_EQ(shell.calls.size(), 11u);
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(shell.calls[i].file, Exe(QStringLiteral("setup/p%1").arg(i)));
        EXPECT_EQ(shell.calls[i].folder, zz::fs::WithSlash(start.path()));
    }
    EXPECT_EQ(form.suiButton1->text(), QStringLiteral("setup/p0"));
    EXPECT_EQ(form.Label2->text(), QStringLiteral(" "));
    EXPECT_TRUE(Messages().isEmpty());
}

// The end marker closes the program list, so never.sh is not started even though the
// eleven-program limit leaves room for it.
TEST_F(DriverSetup, TheEndMarkerRightAfterTheFirstProgramStartsOnlyThatOne) {
    WriteLines("config.ini", kConfigHead + QStringList{"run.sh", "[安装结束]", "never.sh"});
    WriteLines("tools/driverlist.ini", {});
    TForm1 form;
    form.suiButton1->click();
    ASSERT_EQ(shell.calls.size(), 1u);
    EXPECT_EQ(shell.calls[0].file, Exe("run.sh"));
}

// A blank driver line is skipped, and a line without a separator is listed as error. Installing
// ORACLE runs tools/ORACLE/setup.exe in its own folder. That folder stays current afterwards, so a
// later click on the setup button also starts its program there instead of in the start folder.
TEST_F(DriverSetup, ADriverInstallerStartsInItsFolderWhichStaysCurrent) {
    WriteLines("config.ini", kConfigHead + QStringList{"run.sh", "[安装结束]"});
    WriteLines("tools/driverlist.ini", {"SYBASE\\sydaase.dll", "ORACLE\\setup.exe", "", "noseparator"});
    TForm1 form;
    EXPECT_EQ(Items(form), (QStringList{"SYBASE数据库驱动", "ORACLE数据库驱动", "error数据库驱动"}));
    Choose(form, "ORACLE数据库驱动");
    form.suiButton2->click();
    ASSERT_EQ(shell.calls.size(), 1u);
    EXPECT_EQ(shell.calls[0].file, Exe("tools/ORACLE/setup.exe"));
    EXPECT_EQ(shell.calls[0].folder, Exe("tools/ORACLE/"));
    form.suiButton1->click();
    ASSERT_EQ(shell.calls.size(), 2u);
    EXPECT_EQ(shell.calls[1].folder, Exe("tools/ORACLE/"));
    EXPECT_TRUE(Messages().isEmpty());
}

// When the shell reports failure, each attempted start gives one message naming the full path it
// tried. The setup program's message comes first and the driver's second.
TEST_F(DriverSetup, AProgramThatCannotBeStartedIsReportedByName) {
    WriteLines("config.ini", kConfigHead + QStringList{"run.sh", "[安装结束]"});
    WriteLines("tools/driverlist.ini", {"ORACLE\\setup.exe"});
    TForm1 form;
    // Makes every later Open report failure.
    shell.result = false;
    form.suiButton1->click();
    Choose(form, "ORACLE数据库驱动");
    form.suiButton2->click();
    const QStringList messages = Messages();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0], QStringLiteral("无法启动程序：") + Exe("run.sh"));
    EXPECT_EQ(messages[1], QStringLiteral("无法启动程序：") + Exe("tools/ORACLE/setup.exe"));
}

// None of these install anything or show a message: the untouched placeholder, a typed name that
// is not an entry, or an entry whose edit text was then changed. Only edit text that matches an
// entry exactly starts its installer.
TEST_F(DriverSetup, ThePlaceholderAndTypedTextsInstallNothing) {
    WriteLines("config.ini", kConfigHead + QStringList{"run.sh"});
    WriteLines("tools/driverlist.ini", {"ORACLE\\setup.exe"});
    TForm1 form;
    form.suiButton2->click();
    form.cbDriver->setEditText("MSSQL数据库驱动");
    form.suiButton2->click();
    Choose(form, "ORACLE数据库驱动");
    form.cbDriver->lineEdit()->setText("ORACLE");
    form.suiButton2->click();
    EXPECT_TRUE(shell.calls.empty());
    EXPECT_TRUE(Messages().isEmpty());
    form.cbDriver->lineEdit()->setText("ORACLE数据库驱动");
    form.suiButton2->click();
    EXPECT_EQ(shell.calls.size(), 1u);
}

// Both lists refuse paths that climb out of the folder, absolute Unix paths and drive paths. Of
// the four setup lines only ok.sh starts, and neither driver starts. CurrentFolder keeps the start
// folder. That gives five refusals: three setup lines and two drivers.
TEST_F(DriverSetup, ProgramsOutsideTheInstallationAreRefused) {
    WriteLines("config.ini", kConfigHead + QStringList{"../outside.sh", "/bin/sh", "C:\\setup.exe", "ok.sh"});
    WriteLines("tools/driverlist.ini", {"..\\..\\evil\\setup.exe", "A\\..\\..\\..\\x"});
    TForm1 form;
    form.suiButton1->click();
    ASSERT_EQ(shell.calls.size(), 1u);
    EXPECT_EQ(shell.calls[0].file, Exe("ok.sh"));
    Choose(form, "..数据库驱动");
    form.suiButton2->click();
    Choose(form, "A数据库驱动");
    form.suiButton2->click();
    EXPECT_EQ(shell.calls.size(), 1u);
    EXPECT_EQ(form.CurrentFolder, zz::fs::WithSlash(start.path()));
    const QStringList messages = Messages();
    ASSERT_EQ(messages.size(), 5);
    for (const QString& message : messages)
        EXPECT_TRUE(message.startsWith(QStringLiteral("拒绝启动"))) << message.toStdString();
}

// Each case shows exactly one OkCancel error while the form is being built. The items, title and
// note that were read before the failure stay on the window. Example: with no config, the driver
// list still fills the combo box, while Label1 keeps its default text and the note keeps a single
// space.
TEST_F(DriverSetup, UnreadableListsShowOneMessageAndKeepWhatWasRead) {
    const QString failure = QStringLiteral("读取INI文件失败!");
    const struct {
        const char* what;
        bool driverList;
        QStringList config; // empty: no file
        QStringList items;
        QString title;
        QString note;
    } cases[] = {
        {"no driver list",
         false,
         kConfigHead + QStringList{"run.sh", "[备注]", " 备注 "},
         {},
         "大标题",
         "备注"},
        {"no config", true, {}, {"ORACLE数据库驱动"}, "Label1", " "},
        {"short config", true, kConfigHead.mid(0, 4), {"ORACLE数据库驱动"}, "大标题", " "},
        {"note marker last",
         true,
         kConfigHead + QStringList{"run.sh", "[备注]"},
         {"ORACLE数据库驱动"},
         "大标题",
         " "},
    };
    for (const auto& c : cases) {
        // Both files from the previous case are removed first, because a case that has no config
        // relies on config.ini being absent.
        QFile::remove(exe.filePath("tools/driverlist.ini"));
        QFile::remove(exe.filePath("config.ini"));
        if (c.driverList)
            WriteLines("tools/driverlist.ini", {"ORACLE\\setup.exe"});
        if (!c.config.isEmpty())
            WriteLines("config.ini", c.config);
        // Resets the prompter so that only the messages from this construction are counted.
        zz::test::Fake().Reset();
        TForm1 form;
        const auto messages = zz::test::Fake().Messages();
        ASSERT_EQ(messages.size(), 1u) << c.what;
        EXPECT_EQ(messages[0].message.text, failure) << c.what;
        EXPECT_EQ(messages[0].message.caption, "File Error") << c.what;
        EXPECT_EQ(messages[0].message.buttons, zz::ui::Buttons::OkCancel) << c.what;
        EXPECT_EQ(Items(form), c.items) << c.what;
        EXPECT_EQ(form.Label1->text(), c.title) << c.what;
        EXPECT_EQ(form.Label2->text(), c.note) << c.what;
    }
}

// Sybase is installed by copying and registering the library inside the process rather than
// through the shell, so the shell records no calls. Each click registers again and reports
// success.
TEST_F(DriverSetup, SybaseIsInstalledTwiceAndReportedEachTime) {
    WriteLines("config.ini", kConfigHead + QStringList{"run.sh"});
    WriteLines("tools/driverlist.ini", {"SYBASE\\sydaase.dll"});
    QDir().mkpath(exe.filePath("tools/SYBASE"));
    ASSERT_TRUE(QFile::copy(ZZ_REGISTER_MARK, exe.filePath("tools/SYBASE/sydaase.dll")));
    ASSERT_TRUE(QFile::copy(zz::test::BinDir() + "/tools/SYBASE/sydaaser.dll",
                            exe.filePath("tools/SYBASE/sydaaser.dll")));
    TForm1 form;
    Choose(form, "SYBASE数据库驱动");
    form.suiButton2->click();
    form.suiButton2->click();
    QFile marks(system.filePath("marks"));
    ASSERT_TRUE(marks.open(QIODevice::ReadOnly));
    // Two clicks leave two lines in the system folder's marks file, so it is the copy in the
    // system folder that was registered each time.
    EXPECT_EQ(marks.readAll(), "registered\nregistered\n");
    EXPECT_TRUE(shell.calls.empty());
    auto messages = zz::test::Fake().Messages();
    ASSERT_EQ(messages.size(), 2u);
    for (const auto& m : messages) {
        EXPECT_EQ(m.message.text, QStringLiteral("成功安装SYBASE驱动程序!"));
        EXPECT_EQ(m.message.caption, "File Successed");
        EXPECT_EQ(m.message.icon, zz::ui::Icon::Information);
    }

    // Once a different library sits in the system folder, the next install reports failure instead
    // of overwriting it.
    QFile::remove(system.filePath("sydaase.dll"));
    QFile::copy(exe.filePath("tools/SYBASE/sydaaser.dll"), system.filePath("sydaase.dll"));
    zz::test::Fake().Reset();
    form.suiButton2->click();
    messages = zz::test::Fake().Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].message.text.startsWith(QStringLiteral("安装SYBASE驱动程序失败")));
    EXPECT_EQ(messages[0].message.caption, "File Error");
}
