/*
 * Drives TurnPage over a folder of three pictures and checks, after each press, where the current
 * picture goes and which of the four paging buttons stay enabled. The buttons are made disabled
 * and are enabled before the first press.
 */
#include "imgtools/Paging.h"

#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

using namespace imgtools;

TEST(Paging, ButtonsMoveTheCurrentPictureAndDisableOnlyTheStepThatCannotGoOn) {
    QTemporaryDir dir;
    const QString src = dir.path() + "/";
    for (const char* name : {"a.jpg", "b.bmp", "c.jpg"})
        QFile(src + name).open(QIODevice::WriteOnly);
    ImageFolder folder;
    folder.SourceFolder = src;
    folder.Count(ListPictures(src));
    // An output path: its name alone finds b.bmp as the picture before it.
    folder.CurrentFile = "/out/c.jpg"; // as a run leaves it
    QWidget window;
    const PagingButtons buttons = PagingButtons::Make(&window);
    EXPECT_FALSE(buttons.first->isEnabled() || buttons.previous->isEnabled() || buttons.next->isEnabled() ||
                 buttons.last->isEnabled());
    buttons.SetEnabled(true);

    struct Step {
        Page page;
        QString current;
        bool previous, next;
    };
    // Previous and Next disable themselves only on a press that leaves the picture where it was
    // (steps 3, 6 and 11), while Last and First disable Next and Previous at once (steps 5 and 8).
    const Step steps[] = {
        {Page::Previous, src + "b.bmp", true, true},  {Page::Previous, src + "a.jpg", true, true},
        {Page::Previous, src + "a.jpg", false, true}, {Page::Next, src + "b.bmp", true, true},
        {Page::Last, src + "c.jpg", true, false},     {Page::Next, src + "c.jpg", true, false},
        {Page::Previous, src + "b.bmp", true, true},  {Page::First, src + "a.jpg", false, true},
        {Page::Next, src + "b.bmp", true, true},      {Page::Next, src + "c.jpg", true, true},
        {Page::Next, src + "c.jpg", true, false},
    };
    int number = 0;
    for (const Step& step : steps) {
        TurnPage(step.page, folder, buttons);
        ++number;
        EXPECT_EQ(folder.CurrentFile, step.current) << "step " << number;
        EXPECT_EQ(buttons.previous->isEnabled(), step.previous) << "step " << number;
        EXPECT_EQ(buttons.next->isEnabled(), step.next) << "step " << number;
        EXPECT_TRUE(buttons.first->isEnabled() && buttons.last->isEnabled()) << "step " << number;
    }
    // First and Last keep their own tooltips.
    EXPECT_EQ(buttons.first->toolTip(), QStringLiteral("第一页"));
    EXPECT_EQ(buttons.last->toolTip(), QStringLiteral("最后页"));
}
