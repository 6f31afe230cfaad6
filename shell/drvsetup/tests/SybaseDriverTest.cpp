/*
 * Tests the Sybase install step, the odbcinst.ini section editor and the registration done by the
 * delivered library. SybaseFolders builds an installer folder whose tools/SYBASE holds the marking
 * library and a resources file, plus an empty system folder, and Install passes both folders with
 * a trailing slash. The marking library appends to marks beside itself on each registration, and
 * Marks counts those lines. The last test loads the delivered library with HOME pointed at a
 * temporary folder and checks the result with odbcinst.
 */
#include "shell/drvsetup/SybaseDriver.h"

#include "platform/app/DynamicLibrary.h"
#include "shell/drvsetup/sydaase/OdbcInstIni.h"
#include "tests/harness/TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using namespace drvsetup;

namespace {

// A missing or unreadable file reads as empty bytes, so the comparison that uses it fails rather
// than the helper.
QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE inside a void helper only returns from the helper, so the calling test carries on
// after a failed open.
void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// An installer folder whose Sybase driver is the marking stand-in, and an empty system folder.
struct SybaseFolders {
    SybaseFolders() {
        QDir().mkpath(exe.filePath("tools/SYBASE"));
        QFile::copy(ZZ_REGISTER_MARK, Source(kSybaseLibrary));
        // The resources file starts as "resources 1" so that a test can tell whether a later
        // install copied it again.
        Write(Source(kSybaseResources), "resources 1");
    }
    QString Source(const QString& name) const { return exe.filePath("tools/SYBASE/" + name); }
    QString System(const QString& name) const { return system.filePath(name); }
    QString Install() const { return InstallSybaseDriver(exe.path() + "/", system.path() + "/"); }
    // Counts the registered lines, which is 0 while no marks file exists.
    int Marks() const { return static_cast<int>(Read(System("marks")).count("registered")); }

    QTemporaryDir exe, system;
};

} // namespace

// The first install copies both files and registers once. After the source resources change, the
// system copy still reads "resources 1", so existing files are not copied again, yet the second
// install registers a second time.
TEST(SybaseInstall, CopiesBothLibrariesOnceAndRegistersEveryTime) {
    SybaseFolders t;
    ASSERT_EQ(Read(t.Source(kSybaseLibrary)), Read(ZZ_REGISTER_MARK));
    EXPECT_EQ(t.Install(), QString());
    EXPECT_EQ(Read(t.System(kSybaseLibrary)), Read(ZZ_REGISTER_MARK));
    EXPECT_EQ(Read(t.System(kSybaseResources)), "resources 1");
    EXPECT_EQ(t.Marks(), 1);

    Write(t.Source(kSybaseResources), "resources 2");
    EXPECT_EQ(t.Install(), QString());
    EXPECT_EQ(Read(t.System(kSybaseResources)), "resources 1");
    EXPECT_EQ(t.Marks(), 2);
}

// Each case starts from fresh folders and spoils one thing. The failure text must contain the
// expected piece, and the marks count shows whether registration ran. Only the last case reaches
// registration: there the result file makes DllRegisterServer return 5, which the failure text
// shows as 0x00000005.
TEST(SybaseInstall, ReportsWhatFailed) {
    const struct {
        const char* what;
        std::function<void(SybaseFolders&)> arrange;
        QString expected;
        int marks;
    } cases[] = {
        {"foreign library in the system folder",
         [](SybaseFolders& t) { Write(t.System(kSybaseLibrary), "someone else's"); }, "不同", 0},
        {"missing source", [](SybaseFolders& t) { QFile::remove(t.Source(kSybaseResources)); }, "无法把", 0},
        {"not a library", [](SybaseFolders& t) { Write(t.Source(kSybaseLibrary), "not ELF"); }, "无法加载",
         0},
        {"no registration export",
         [](SybaseFolders& t) {
             // The old file is removed first because QFile::copy does not overwrite an existing
             // file.
             QFile::remove(t.Source(kSybaseLibrary));
             QFile::copy(zz::test::BinDir() + "/tools/SYBASE/sydaaser.dll", t.Source(kSybaseLibrary));
         },
         "DllRegisterServer", 0},
        {"registration fails", [](SybaseFolders& t) { Write(t.System("result"), "5"); }, "0x00000005", 1},
    };
    for (const auto& c : cases) {
        SybaseFolders t;
        c.arrange(t);
        const QString failure = t.Install();
        EXPECT_TRUE(failure.contains(c.expected)) << c.what << ": " << failure.toStdString();
        EXPECT_EQ(t.Marks(), c.marks) << c.what;
    }
}

// A missing section is appended after one blank line. A section whose name matches regardless of
// case is replaced in place under the given name, and other sections keep their text. When the
// section was in the middle, one blank line stays before the next section; a lone section gains a
// trailing blank line.
TEST(OdbcInstIni, TheDriverSectionIsAddedOrReplacedKeepingTheOthers) {
    const sydaase::Entries entries = {{"Description", "d"}, {"Driver", "/lib/x.so"}};
    const std::string section = "[Sybase]\nDescription=d\nDriver=/lib/x.so\n";
    const struct {
        std::string ini;
        std::string expected;
    } cases[] = {
        {"", section},
        {"[A]\nDriver=a\n", "[A]\nDriver=a\n\n" + section},
        {"[A]\nDriver=a\n\n", "[A]\nDriver=a\n\n" + section},
        {"[A]\nx=1\n\n[sybase]\nDriver=old\nSetup=old\n\n[B]\ny=2\n",
         "[A]\nx=1\n\n" + section + "\n[B]\ny=2\n"},
        {"[Sybase]\nDriver=old\n", section + "\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sydaase::WithSection(c.ini, "Sybase", entries), c.expected) << c.ini;
}

// The delivered library registers FreeTDS for the user whose home it finds; unixODBC's own
// tool then lists the driver.
TEST(SydaaseLibrary, RegistersFreeTdsInTheUsersOdbcinstIni) {
    // The library is expected to register this FreeTDS path, so the test is skipped where the
    // package is not installed.
    const QString freetds = "/usr/lib/" ZZ_MULTIARCH_NAME "/odbc/libtdsodbc.so";
    if (!QFileInfo::exists(freetds))
        GTEST_SKIP() << "FreeTDS's ODBC driver (tdsodbc) is not installed";
    QTemporaryDir home, library;
    for (const char* name : {"sydaase.dll", "sydaaser.dll"})
        ASSERT_TRUE(QFile::copy(zz::test::BinDir() + "/tools/SYBASE/" + name, library.filePath(name)));
    Write(home.filePath(".odbcinst.ini"), "[Mine]\nDriver=/lib/mine.so\n");
    // A link planted where a fixed temporary name would be written is never followed.
    Write(library.filePath("victim"), "precious");
    // The link at .odbcinst.ini.tmp points at victim. If victim still reads "precious" after
    // registration, the library did not write through the link.
    ASSERT_TRUE(QFile::link(library.filePath("victim"), home.filePath(".odbcinst.ini.tmp")));
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", home.path().toUtf8());
    zz::DynamicLibrary sydaase;
    ASSERT_TRUE(sydaase.Open(library.filePath("sydaase.dll"))) << sydaase.Error().toStdString();
    const auto registerServer = reinterpret_cast<int (*)()>(sydaase.Symbol("DllRegisterServer"));
    ASSERT_NE(registerServer, nullptr);
    // A return of 0 means registration succeeded.
    const int result = registerServer();
    sydaase.Close();
    qputenv("HOME", oldHome);
    EXPECT_EQ(result, 0);
    const QString ini = QString::fromUtf8(Read(home.filePath(".odbcinst.ini")));
    EXPECT_TRUE(ini.contains("Driver=" + freetds)) << ini.toStdString();
    EXPECT_TRUE(ini.contains("Description=Sybase ASE through FreeTDS")) << ini.toStdString();
    EXPECT_EQ(Read(library.filePath("victim")), "precious");

    // odbcinst runs as a child process with the same HOME, so it reads the file the library just
    // wrote. Both the new driver and the existing [Mine] section must be listed.
    QProcess odbcinst;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home.path());
    odbcinst.setProcessEnvironment(environment);
    odbcinst.start("odbcinst", {"-q", "-d"});
    // waitForFinished also returns false when the program cannot start, so a missing odbcinst
    // skips the test rather than failing it.
    if (!odbcinst.waitForFinished(10000))
        GTEST_SKIP() << "odbcinst is not available";
    const QString drivers = QString::fromUtf8(odbcinst.readAllStandardOutput());
    EXPECT_TRUE(drivers.contains("[Sybase (FreeTDS)]")) << drivers.toStdString();
    EXPECT_TRUE(drivers.contains("[Mine]")) << drivers.toStdString();
}
