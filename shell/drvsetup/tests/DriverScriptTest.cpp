/*
 * Tests how the driver install scripts choose between a terminal and a message program. Each case
 * decides which stub programs exist and whether a terminal stub exits with failure, and the order
 * of lines in the log shows which programs the script ran and with what arguments.
 */
#include "tests/harness/TestMain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A delivered driver script run as the installer window starts it: no terminal on its output,
// and a PATH that holds only the programs a case gives it. Every stub program writes a line
// "name arguments" to the log.
class DriverScript : public ::testing::Test {
protected:
    void SetUp() override {
        // Links to the real tools, which stay reachable while PATH holds only bin.
        for (const char* tool : {"dirname", "mktemp", "mv", "awk"})
            ASSERT_TRUE(QFile::link(QStandardPaths::findExecutable(tool), bin.filePath(tool))) << tool;
    }
    void Stub(const QString& name, int exitCode = 0) {
        QFile stub(bin.filePath(name));
        ASSERT_TRUE(stub.open(QIODevice::WriteOnly));
        // Stub("zenity") makes a script that, when run as "zenity --info x", appends "zenity
        // --info x" to the log and exits 0.
        stub.write(QStringLiteral("#!/bin/sh\nprintf '%s %s\\n' \"%1\" \"$*\" >> \"$HOME/log\"\nexit %2\n")
                       .arg(name)
                       .arg(exitCode)
                       .toUtf8());
        // It must be executable to be found through PATH.
        stub.setPermissions(stub.permissions() | QFileDevice::ExeOwner);
    }
    QStringList Run(const QString& script) {
        QProcess shell;
        // Starts from an empty environment, so the script sees only PATH and HOME.
        QProcessEnvironment environment;
        environment.insert("PATH", bin.path());
        environment.insert("HOME", home.path());
        shell.setProcessEnvironment(environment);
        shell.start("/bin/sh", {zz::test::BinDir() + "/" + script});
        EXPECT_TRUE(shell.waitForFinished(10000));
        QFile log(home.filePath("log"));
        // No log means no stub ran, which gives an empty list.
        if (!log.open(QIODevice::ReadOnly))
            return {};
        // SkipEmptyParts drops the empty piece after the last line end.
        return QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    QTemporaryDir bin, home;
};

} // namespace

TEST_F(DriverScript, WithoutATerminalProgramTheScriptSaysSoInAMessageWindow) {
    struct Case {
        QStringList stubs;
        QString failingTerminal; // a terminal program that cannot start, or ""
        QString messageProgram;
    } cases[] = {
        {{"zenity", "xmessage"}, "", "zenity"},
        {{"kdialog"}, "x-terminal-emulator", "kdialog"},
        {{"xmessage"}, "xterm", "xmessage"},
    };
    // Cases: with no terminal, zenity is used although xmessage exists; a failing
    // x-terminal-emulator falls back to kdialog, and a failing xterm to xmessage.
    for (const Case& c : cases) {
        // bin is shared by all cases, so the previous case's stubs are removed first.
        for (const char* name : {"zenity", "kdialog", "xmessage", "x-terminal-emulator", "xterm"})
            QFile::remove(bin.filePath(name));
        QFile::remove(home.filePath("log"));
        for (const QString& name : c.stubs)
            Stub(name);
        if (!c.failingTerminal.isEmpty())
            Stub(c.failingTerminal, 1);
        for (const char* script : {"tools/POSTGRESQL/install.sh", "tools/MYSQL/install.sh"}) {
            // The log is cleared for each script so that each is checked on its own.
            QFile::remove(home.filePath("log"));
            const QStringList log = Run(QString::fromUtf8(script));
            const QStringList messages = log.filter(QRegularExpression("^" + c.messageProgram + " "));
            // At least two messages: the first says no terminal could be opened, and a later one
            // shows the script went on.
            ASSERT_GE(messages.size(), 2) << script << " " << log.join(" | ").toStdString();
            EXPECT_TRUE(messages[0].contains(QStringLiteral("无法打开终端窗口")))
                << messages[0].toStdString();
            EXPECT_FALSE(messages[1].contains(QStringLiteral("无法打开终端窗口"))) << "the script went on";
        }
    }
}

TEST_F(DriverScript, ATerminalProgramThatStartsRunsTheScriptInIt) {
    Stub("x-terminal-emulator");
    Stub("zenity");
    // A terminal that starts gets the script through "-e"; since the stub does not run it, the log
    // holds just that line and zenity is never called.
    const QStringList log = Run("tools/POSTGRESQL/install.sh");
    ASSERT_EQ(log.size(), 1) << log.join(" | ").toStdString();
    EXPECT_EQ(log[0], "x-terminal-emulator -e " + zz::test::BinDir() + "/tools/POSTGRESQL/install.sh");
}
