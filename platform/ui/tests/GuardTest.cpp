/*
 * Tests of Guard and the harness's fake prompter: a handler that throws is reported in the
 * exception box rather than escaping, and the fake answers prompts from queues that the test
 * fills, recording every call.
 */
#include "platform/text/Exception.h"
#include "platform/ui/Controls.h"
#include "tests/harness/TestMain.h"

#include <QCoreApplication>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace zz::ui;

TEST(Guard, ShowsWhatAHandlerThrowsInTheStandardExceptionBox) {
    QCoreApplication::setApplicationName("guardtest");
    Guard([] { throw zz::Exception("bad value"); });
    Guard([] { throw std::runtime_error("std"); });
    Guard([] { throw 42; });
    // The fake records each prompt, so three guarded throws give three calls.
    const auto& calls = zz::test::Fake().calls;
    ASSERT_EQ(calls.size(), 3u);
    for (const auto& c : calls) {
        EXPECT_EQ(c.kind, FakePrompter::Kind::Exception);
        EXPECT_EQ(c.message.caption, "guardtest");
    }
    EXPECT_EQ(calls[0].message.text, "bad value");
    EXPECT_EQ(calls[1].message.text, "std");
    // A thrown value that is no exception, here an int, still gets the box, with empty text.
    EXPECT_EQ(calls[2].message.text, "");
}

TEST(Guard, AButtonHandlerThatThrowsLeavesTheLoopRunning) {
    QPushButton button;
    int after = 0;
    OnClick(&button, &button, [] { throw zz::Exception("x"); });
    // The click runs the throwing handler; reaching the next line shows the exception stayed
    // inside Guard.
    button.click();
    after = 1;
    EXPECT_EQ(after, 1);
    EXPECT_EQ(zz::test::Fake().Texts(), QStringList({"x"}));
}

TEST(FakePrompter, AnswersFromItsQueuesAndDefaultsToTheFirstButton) {
    auto& fake = zz::test::Fake();
    // With the results queue empty, the fake answers with the first button, Yes.
    EXPECT_EQ(MessageBox("q", "提示", Buttons::YesNo), IdYes);
    fake.results.push_back(IdNo);
    EXPECT_EQ(MessageBox("q", "提示", Buttons::YesNo), IdNo);
    fake.results.push_back(2);
    EXPECT_EQ(SkinnedDialog("提示框", "q", {"确定", "取消"}), 2);
    // With no queued path, a file prompt answers "".
    EXPECT_EQ(prompter().OpenFile({}), "");
    fake.paths.push_back("/tmp/a.mdb");
    EXPECT_EQ(prompter().OpenFile({}), "/tmp/a.mdb");
    // Only the two message boxes and the skinned dialog count as messages; the OpenFile calls do
    // not.
    ASSERT_EQ(fake.Messages().size(), 3u);
    EXPECT_TRUE(fake.Messages()[2].message.skinned);
}
