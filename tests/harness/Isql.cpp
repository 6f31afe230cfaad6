/*
 * Runs a SQL script through Firebird's isql as SYSDBA, feeding it on standard input, and fails the
 * current test with isql's error output when it exits nonzero.
 */
#include "tests/harness/Isql.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace zz::test {

void RunIsql(const QString& script) {
    QProcess isql;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ISC_USER"), QStringLiteral("SYSDBA"));
    isql.setProcessEnvironment(environment);
    isql.start(QStringLiteral("/usr/bin/isql-fb"), {QStringLiteral("-q")});
    isql.write(script.toUtf8());
    // Closing standard input gives isql the end of the script, so it runs the script and exits
    // instead of waiting for more.
    isql.closeWriteChannel();
    isql.waitForFinished(60000);
    EXPECT_EQ(isql.exitCode(), 0) << isql.readAllStandardError().toStdString();
}

} // namespace zz::test
