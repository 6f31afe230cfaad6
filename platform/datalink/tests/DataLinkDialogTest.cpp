/*
 * Tests the data link dialog without showing it, by driving its controls and click handlers
 * against files in a temporary folder. Message boxes and choosers go through the harness's fake
 * prompter, and the tests inspect its recorded texts and calls and queue its answers. The shared
 * tester installed by SetTester is cleared at the end of the test that sets it. Touch makes the
 * empty file that the dialog loads as blank fields, and Bytes reads a file back whole.
 */
#include "platform/datalink/DataLinkDialog.h"
#include "platform/ado/ConnectionString.h"
#include "platform/shell/Shell.h"
#include "tests/harness/TestMain.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {
// A file that cannot be opened reads as empty.
QByteArray Bytes(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}
// Opening for writing creates the file or truncates it to zero bytes; the QFile closes on return.
void Touch(const QString& path) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
}
} // namespace

// The data source holds a semicolon to check that it survives the round trip through the
// connection string. The first dialog's scope ends before the file is read back.
TEST(DataLinkDialog, OkWritesAPrivateLinkFileThatReadsBackIntoTheFields) {
    QTemporaryDir dir;
    const QString udl = dir.filePath("mvtool_picfetch.udl");
    Touch(udl);
    {
        TDataLinkDialog dialog(udl);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("数据链接属性"));
        EXPECT_TRUE(dialog.edtDataSource->text().isEmpty());
        // On a non-editable combo setCurrentText only selects an existing entry, so the provider
        // must be one of the listed four.
        dialog.cbProvider->setCurrentText("IBOLE.Provider.v4");
        dialog.edtDataSource->setText("/data/people;x.gdb");
        dialog.edtUserName->setText("SYSDBA");
        dialog.edtPassword->setText("s3cret");
        dialog.btnOKClick();
    }
    const auto link = zz::ado::ConnectionString::Parse(zz::ado::ReadDataLink(udl));
    EXPECT_EQ(link.Value("Provider"), "IBOLE.Provider.v4");
    EXPECT_EQ(link.Value("Data Source"), "/data/people;x.gdb");
    EXPECT_EQ(link.Value("Password"), "s3cret");
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(udl).constData(), &st), 0);
    // Only the permission bits are compared: the link holds a password, and the test expects read
    // and write for the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    TDataLinkDialog again(udl);
    EXPECT_EQ(again.cbProvider->currentText(), "IBOLE.Provider.v4");
    EXPECT_EQ(again.edtUserName->text(), "SYSDBA");
    // After loading, the password edit still echoes nothing readable.
    EXPECT_EQ(again.edtPassword->echoMode(), QLineEdit::Password);
}

TEST(DataLinkDialog, CancelLeavesTheFileUntouched) {
    QTemporaryDir dir;
    const QString udl = dir.filePath("link.udl");
    Touch(udl);
    TDataLinkDialog dialog(udl);
    dialog.edtDataSource->setText("/x.mdb");
    dialog.btnCancelClick();
    // Cancel wrote nothing, so the file is still zero bytes.
    EXPECT_TRUE(Bytes(udl).isEmpty());
}

TEST(DataLinkDialog, TheConnectionTestReportsWithoutShowingThePassword) {
    QTemporaryDir dir;
    TDataLinkDialog::SetTester(
        [](const QString& s) { return s.contains("ok.mdb") ? QString() : QStringLiteral("文件不存在"); });
    TDataLinkDialog dialog(dir.filePath("l.udl"));
    dialog.edtPassword->setText("hidden-pw");
    dialog.edtDataSource->setText("/ok.mdb");
    dialog.btnTestClick();
    dialog.edtDataSource->setText("/missing.mdb");
    dialog.btnTestClick();
    const QStringList texts = zz::test::Fake().Texts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[0], QStringLiteral("测试连接成功。"));
    EXPECT_TRUE(texts[1].contains(QStringLiteral("文件不存在")));
    // Every text shown is checked, the failure message included, so the password leaks through
    // neither.
    for (const QString& t : texts)
        EXPECT_FALSE(t.contains("hidden-pw"));
    // The tester is process-wide, so it is cleared for the tests that follow.
    TDataLinkDialog::SetTester(nullptr);
}

TEST(DataLinkDialog, TheShellOpensALinkFileAsATopLevelDialog) {
    QTemporaryDir dir;
    const QString udl = dir.filePath("mvtool_picrename.udl");
    Touch(udl);
    RegisterDataLinkOpener();
    ASSERT_TRUE(zz::shell::shell().Open(udl, QString()));
    QWidget* found = nullptr;
    // The dialog is found by title among visible top-level widgets, which shows that the opener
    // did not give it a parent.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == QStringLiteral("数据链接属性"))
            found = w;
    ASSERT_NE(found, nullptr);
    // Closing deletes the dialog through WA_DeleteOnClose, so the test leaves none behind.
    found->close();
}

TEST(DataLinkDialog, TheBrowseButtonChoosesAFileOrFolderForProvidersThatOpenOne) {
    using Kind = zz::ui::FakePrompter::Kind;
    // One row per provider that browses: the prompter call it must make, and a fragment its filter
    // must hold. The folder row's fragment is empty, which any filter contains.
    const struct {
        const char* provider;
        Kind choice;
        const char* filterHas;
    } cases[] = {
        {"Microsoft.Jet.OLEDB.4.0", Kind::OpenFile, "*.mdb"},
        {"VFPOLEDB", Kind::ChooseFolder, ""},
        {"IBOLE.Provider.v4", Kind::OpenFile, "*.gdb"},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        auto& fake = zz::test::Fake();
        // Each row counts only its own calls and answers.
        fake.Reset();
        TDataLinkDialog dialog(dir.filePath("l.udl"));
        dialog.cbProvider->setCurrentText(c.provider);
        ASSERT_TRUE(dialog.btnBrowse->isEnabled()) << c.provider;
        dialog.edtDataSource->setText("/data/old/people.x");
        // Only one answer is queued, so the second click gets none, and the field must keep the
        // first choice.
        fake.paths.push_back("/data/chosen");
        dialog.btnBrowse->click();
        ASSERT_EQ(fake.calls.size(), 1u) << c.provider;
        EXPECT_EQ(fake.calls[0].kind, c.choice) << c.provider;
        EXPECT_TRUE(fake.calls[0].request.filter.contains(c.filterHas)) << c.provider;
        EXPECT_EQ(dialog.edtDataSource->text(), "/data/chosen") << c.provider;
        // Cancelled: the data source stays.
        dialog.btnBrowse->click();
        EXPECT_EQ(dialog.edtDataSource->text(), "/data/chosen") << c.provider;
    }
    // An ODBC data source is a name, not a file.
    TDataLinkDialog odbc(dir.filePath("l.udl"));
    // The fourth provider maps to Source::Name, which disables the button.
    odbc.cbProvider->setCurrentText("MSDASQL");
    EXPECT_FALSE(odbc.btnBrowse->isEnabled());
}
