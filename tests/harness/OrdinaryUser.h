#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <grp.h>
#include <gtest/gtest.h>
#include <unistd.h>

// Root writes any file whatever its permission bits say, so what an ordinary user may write is
// tested as one: when this process is root, the current test runs again alone in a copy of the
// test binary as the user "nobody", whose result is this test's.
namespace zz::test {

// Whether the caller runs the test's body itself: true in a process that is not root; false in
// root's, once the copy ran the test (its failure fails this test; a machine where the copy
// cannot become "nobody" skips it). Call it first: `if (!AsOrdinaryUser()) return;`.
inline bool AsOrdinaryUser() {
    if (geteuid() != 0)
        return true;
    constexpr int kCannotDrop = 125;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess copy;
    copy.setProcessChannelMode(QProcess::MergedChannels);
    copy.setChildProcessModifier([] {
        constexpr uid_t nobody = 65534;
        if (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0)
            _exit(kCannotDrop);
    });
    copy.start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--gtest_filter=%1.%2").arg(test->test_suite_name(), test->name())});
    if (!copy.waitForFinished(300000)) {
        copy.kill();
        copy.waitForFinished();
        ADD_FAILURE() << "the test as \"nobody\" did not end";
        return false;
    }
    const QByteArray output = copy.readAll();
    if (copy.exitStatus() == QProcess::NormalExit && copy.exitCode() == kCannotDrop)
        [] { GTEST_SKIP() << "this machine cannot run a test as \"nobody\""; }();
    else
        EXPECT_TRUE(copy.exitStatus() == QProcess::NormalExit && copy.exitCode() == 0 &&
                    output.contains("[  PASSED  ] 1 test"))
            << "as \"nobody\":\n"
            << output.toStdString();
    return false;
}

} // namespace zz::test
