/*
 * Tests of the control helpers in Controls.h: the tests build bare widgets, change them both by
 * code calls and by simulated user input, and count how often a handler ran to show which changes
 * reach it.
 */
#include "platform/ui/Controls.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace zz::ui;

TEST(Controls, ComboChangeRunsOnUserInputOnly) {
    QComboBox box;
    box.setEditable(true);
    box.addItems({"a", "b"});
    int runs = 0;
    OnComboChange(&box, &box, [&] { ++runs; });
    // Changes made by code must not reach the handler, so runs stays 0 after these two calls.
    box.setCurrentIndex(1);
    box.setEditText("typed by code");
    EXPECT_EQ(runs, 0);
    // One typed character is one user edit, so exactly one run.
    QTest::keyClicks(box.lineEdit(), "x");
    EXPECT_EQ(runs, 1);
    // Emitting activated stands for the user picking an item from the list, and it counts as a
    // second run.
    emit box.activated(0);
    EXPECT_EQ(runs, 2);
}

TEST(Controls, ComboPickIgnoresKeystrokesUntilEnter) {
    QComboBox box;
    box.setEditable(true);
    int runs = 0;
    OnComboPick(&box, &box, [&] { ++runs; });
    QTest::keyClicks(box.lineEdit(), "tab");
    EXPECT_EQ(runs, 0);
    QTest::keyClick(box.lineEdit(), Qt::Key_Return);
    // Return only has to run the handler at least once; the count is not pinned to one.
    EXPECT_GE(runs, 1);
}

TEST(Controls, ClearingItemsKeepsTheText) {
    QComboBox box;
    box.setEditable(true);
    box.addItems({"first", "second"});
    box.setCurrentIndex(1);
    ClearItems(&box);
    EXPECT_EQ(box.count(), 0);
    // The items go, but the shown text of the last chosen item stays in the edit field.
    EXPECT_EQ(box.currentText(), "second");
}

TEST(Controls, CheckBoxHandlerRunsOnEveryChangeRadioOnlyWhenChecked) {
    QCheckBox check;
    int checkRuns = 0;
    OnCheckBoxClick(&check, &check, [&] { ++checkRuns; });
    check.setChecked(true);
    // Checking a box that is already checked changes nothing, so only the change to true and the
    // change to false run it: 2.
    check.setChecked(true);
    check.setChecked(false);
    EXPECT_EQ(checkRuns, 2);

    QWidget parent;
    auto* r1 = new QRadioButton(&parent);
    auto* r2 = new QRadioButton(&parent);
    int r1Runs = 0, r2Runs = 0;
    OnRadioClick(r1, r1, [&] { ++r1Runs; });
    OnRadioClick(r2, r2, [&] { ++r2Runs; });
    r1->setChecked(true);
    r2->setChecked(true); // unchecks r1 without running its handler
    // r1 ran once, when it was checked; being unchecked by r2 added nothing.
    EXPECT_EQ(r1Runs, 1);
    EXPECT_EQ(r2Runs, 1);
}
