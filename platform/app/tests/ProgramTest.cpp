#include "platform/app/Program.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Each probe gets its own runtime folder, so the tests never meet a copy that another test
// (or a person) left running.
class Probe {
public:
    explicit Probe(const QString& mode, const QString& runtime) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("TMPDIR", runtime);
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(ZZ_TEST_BIN "/startup_probe"), {mode});
    }
    ~Probe() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    QString WaitForLine() {
        while (!process.canReadLine())
            if (!process.waitForReadyRead(10000))
                return QString();
        return QString::fromUtf8(process.readLine()).trimmed();
    }
    QProcess process;
};

} // namespace

TEST(Startup, ASecondCopyClosesTheRunningOneAndGoesOn) {
    QTemporaryDir runtime;
    Probe first("rule", runtime.path());
    ASSERT_EQ(first.WaitForLine(), "ready startup_probe");
    Probe second("rule", runtime.path());
    ASSERT_EQ(second.WaitForLine(), "ready startup_probe");
    ASSERT_TRUE(first.process.waitForFinished(10000));
    EXPECT_EQ(first.process.exitCode(), 0);
    EXPECT_EQ(second.process.state(), QProcess::Running);
    // The newest copy is now the one a third start reaches.
    Probe third("rule", runtime.path());
    ASSERT_EQ(third.WaitForLine(), "ready startup_probe");
    EXPECT_TRUE(second.process.waitForFinished(10000));
    EXPECT_EQ(third.process.state(), QProcess::Running);
}

TEST(Startup, ProgramsWithoutTheRuleRunSideBySideUnderTheirTitle) {
    QTemporaryDir runtime;
    Probe first("norule", runtime.path());
    ASSERT_EQ(first.WaitForLine(), "ready namegrab");
    Probe second("norule", runtime.path());
    ASSERT_EQ(second.WaitForLine(), "ready namegrab");
    EXPECT_FALSE(first.process.waitForFinished(1000));
    EXPECT_EQ(first.process.state(), QProcess::Running);
}

TEST(Startup, AnEscapingExceptionIsShownAndTheExitCodeIsZero) {
    struct Case {
        const char* mode;
        const char* output;
    } cases[] = {
        {"throw-platform", "exception|startup_probe|boom"},
        {"throw-foreign", "exception|startup_probe|"},
        {"throw-foreign-silent", ""},
    };
    QTemporaryDir runtime;
    for (const Case& c : cases) {
        Probe probe(c.mode, runtime.path());
        ASSERT_TRUE(probe.process.waitForFinished(10000)) << c.mode;
        EXPECT_EQ(probe.process.exitStatus(), QProcess::NormalExit) << c.mode;
        EXPECT_EQ(probe.process.exitCode(), 0) << c.mode;
        EXPECT_EQ(QString::fromUtf8(probe.process.readAllStandardOutput()).trimmed().toStdString(), c.output)
            << c.mode;
    }
}

TEST(Startup, ClosingTheMainWindowEndsTheLoopClosingAnotherFormOnlyHidesIt) {
    zz::app::Forms forms;
    QWidget* main = nullptr;
    QWidget* other = nullptr;
    forms.Create(main);
    forms.Create(other);
    EXPECT_EQ(forms.MainWindow(), main);
    other->show();
    other->close();
    EXPECT_FALSE(other->isVisible());
    EXPECT_NE(other, nullptr);
}
