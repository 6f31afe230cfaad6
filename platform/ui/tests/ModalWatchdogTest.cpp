/*
 * Checks that the test harness turns a modal dialog opened in a test into a nonfatal failure
 * rather than letting exec block.
 */
#include <QDialog>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {
int ShowARealModalDialog() {
    QDialog dialog;
    dialog.setWindowTitle("left open by mistake");
    return dialog.exec();
}
} // namespace

TEST(ModalWatchdog, AModalWindowInATestFailsItInsteadOfHanging) {
    EXPECT_NONFATAL_FAILURE(ShowARealModalDialog(), "a modal window was opened in a test");
}
