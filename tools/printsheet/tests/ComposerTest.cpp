/*
 * Tests the composer's sheet naming, photo fitting and slot placement against the example layout,
 * with a Recorder as the composition library. The Recorder keeps each call it receives as a text
 * such as "photo p1.jpg 59,47,318,401", so the tests compare call order and pixel boxes. The
 * fixture makes gray JPG photos in a temporary folder and feeds persons slot by slot through
 * ComposeSlot.
 */
#include "ExampleLayout.h"
#include "Recorder.h"

#include "platform/text/Exception.h"
#include "tests/harness/TestMain.h"
#include "tools/printsheet/Composer.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace printsheet;
using printsheet::test::Recorder;

namespace {

struct Composer : ::testing::Test {
    QTemporaryDir dir;
    Recorder library;

    // A photo file of the given pixel size.
    QString Photo(const QString& name, int w, int h) {
        const QString path = dir.filePath(name);
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::gray);
        EXPECT_TRUE(image.save(path, "JPG"));
        return path;
    }

    // Places persons of the run one after the other, each with its copies.
    void Run(SheetRun& run, const QStringList& photos, int mode = 0) {
        const setting& s = run.Setting;
        for (int p = 1; p <= photos.size(); ++p) {
            Slot slot;
            slot.mode = mode;
            slot.photo = photos[p - 1];
            slot.photoName = photos[p - 1].section(u'/', -1);
            slot.total = qint64(photos.size()) * s.copies;
            // The outer blanks are dropped on the sheet while the inner double blank stays, as
            // "[person1  x]" below shows.
            slot.caption = QStringLiteral("  person%1  x ").arg(p);
            slot.personSheet = QStringLiteral("MVperson%1.jpg").arg(p);
            for (int a = 1; a <= s.copies; ++a) {
                // Counts across the whole run up to total, so the last slot is known; with 4
                // copies, person 2 takes indexes 5 to 8.
                slot.index = qint64(p - 1) * s.copies + a;
                ComposeSlot(run, slot);
            }
        }
    }
};

} // namespace

TEST(SheetNames, FiveDigitsAndTheNumberBeyond) {
    const std::pair<int, const char*> cases[] = {
        {7, "MV00007"}, {123, "MV00123"}, {12345, "MV12345"}, {19999, "MV19999"}, {20000, "MV20000"}};
    for (const auto& [n, name] : cases)
        EXPECT_EQ(SheetFileName(n), name) << n;
}

// The photo is scaled to fit and truncated to whole millimetres. 300x400 is limited by the height
// of 30, giving a width of 22.5, so 22. 400x300 is limited by the width of 25, giving 18.75, so
// 18.
TEST(FitPhotoToSlot, KeepsTheProportionsInWholeMillimetres) {
    const setting s = test::ExampleLayout(); // a 25 x 30 slot
    const struct {
        QSize pixels;
        int w, h;
    } cases[] = {{{300, 400}, 22, 30}, {{400, 300}, 25, 18}, {{250, 300}, 25, 30}, {{600, 600}, 25, 25}};
    for (const auto& c : cases) {
        const PhotoSize size = FitPhotoToSlot(s, c.pixels);
        EXPECT_EQ(size.w, c.w) << c.pixels.width() << "x" << c.pixels.height();
        EXPECT_EQ(size.h, c.h) << c.pixels.width() << "x" << c.pixels.height();
    }
}

// Five persons of four copies make 20 slots. The first sheet holds 16, with row 4, column 4 as
// pasted[15], so person 5 starts sheet 2, which is saved when slot 20, the last of total, is
// placed.
TEST_F(Composer, RowByRowFiveCopiesOfFourFillOneSheetAndStartAnother) {
    const setting s = test::ExampleLayout();
    SheetRun run{library, s, dir.path() + "/out/"};
    QStringList photos;
    for (int p = 1; p <= 5; ++p)
        photos << Photo(QStringLiteral("p%1.jpg").arg(p), 300, 400);
    Run(run, photos);

    EXPECT_EQ(library.Starting("sheet"), QStringList({"sheet 1535x2244", "sheet 1535x2244"}));
    EXPECT_EQ(library.calls.count("dpi 300"), 2);
    EXPECT_EQ(library.calls[library.calls.indexOf("sheet 1535x2244") + 1], "dpi 300");
    EXPECT_EQ(library.Starting("save"), QStringList({"save " + dir.path() + "/out/MV00001.JPG 1 80",
                                                     "save " + dir.path() + "/out/MV00002.JPG 1 80"}));
    // sheetNo is the number the next sheet would take, and open is false because the last slot
    // saved sheet 2.
    EXPECT_EQ(run.sheetNo, 3);
    EXPECT_FALSE(run.open);
    // Sheet 1: one person a row; its last slot at row 4, column 4, then the save.
    const QStringList pasted = library.Starting("photo");
    ASSERT_EQ(pasted.size(), 20);
    EXPECT_EQ(pasted[0], "photo p1.jpg 59,47,318,401");
    EXPECT_EQ(pasted[4], "photo p2.jpg 59,618,318,972");
    EXPECT_EQ(pasted[15], "photo p4.jpg 1181,1759,1440,2113");
    // Sheet 2: person 5 in row 1, saved with slot 20.
    EXPECT_EQ(pasted[17], "photo p5.jpg 433,47,692,401");
    // Two calls separate the 16th photo from the second sheet: its caption and the save of sheet
    // 1.
    EXPECT_EQ(library.calls.indexOf("sheet 1535x2244", 1), library.calls.indexOf(pasted[15]) + 3);
    EXPECT_EQ(library.calls.back(), "save " + dir.path() + "/out/MV00002.JPG 1 80");
    EXPECT_EQ(library.Starting("text").first(), "text [person1  x] 59,401,354,483");
    EXPECT_EQ(library.Starting("text").size(), 20);
    EXPECT_TRUE(library.Starting("line").isEmpty());
}

// One person of four copies fills row 1. Each slot's lines are two horizontal lines across the
// sheet, then its right and left edges: 354 and 59 for slot 1, 1476 and 1181 for slot 4. Slot 4's
// lines are the last calls before the save.
TEST_F(Composer, CuttingLinesOfEverySlotComeBeforeTheSave) {
    setting s = test::ExampleLayout();
    s.drawLines = 1;
    s.destExt = "BMP";
    SheetRun run{library, s, dir.path() + "/"};
    Run(run, {Photo("only.jpg", 300, 400)});
    const qsizetype save = library.calls.size() - 1;
    EXPECT_EQ(library.calls[save], "save " + dir.path() + "/MV00001.BMP 0 100");
    EXPECT_EQ(library.calls.mid(save - 4, 4),
              QStringList({"line 0,1535,2197,2197 16711680", "line 0,1535,1842,1842 16711680",
                           "line 1476,1476,2244,0 16711680", "line 1181,1181,2244,0 16711680"}));
    EXPECT_EQ(library.Starting("line").mid(0, 4),
              QStringList({"line 0,1535,2197,2197 16711680", "line 0,1535,1842,1842 16711680",
                           "line 354,354,2244,0 16711680", "line 59,59,2244,0 16711680"}));
}

// In 4 rows by 2 columns, a and b fill column 1, and c takes rows 1 and 2 of column 2. Only the
// photo in row 4 of column 1 gets a caption, under its bottom edge at 1865; column 2 stops at row
// 2 and gets none.
TEST_F(Composer, ColumnByColumnCaptionsOnlyUnderTheBottomPhoto) {
    setting s = test::ExampleLayout();
    s.rowArrange = 0;
    s.textEachPhoto = 0;
    s.rows = 4;
    s.cols = 2;
    s.copies = 2;
    SheetRun run{library, s, dir.path() + "/"};
    Run(run, {Photo("a.jpg", 300, 400), Photo("b.jpg", 300, 400), Photo("c.jpg", 300, 400)});
    const QStringList pasted = library.Starting("photo");
    ASSERT_EQ(pasted.size(), 6);
    EXPECT_EQ(pasted[3], "photo b.jpg 59,1511,318,1865"); // row 4 of column 1, no caption room between rows
    EXPECT_EQ(pasted[5], "photo c.jpg 433,535,692,889");  // row 2 of column 2
    EXPECT_EQ(library.Starting("text"), QStringList{"text [person2  x] 59,1865,354,1947"});
    EXPECT_EQ(library.calls.back(), "save " + dir.path() + "/MV00001.JPG 1 80");
    EXPECT_EQ(library.Starting("save").size(), 1);
}

// With row-by-row arrangement, textEachPhoto 0 still captions all four slots of the one person.
TEST_F(Composer, RowByRowWithCaptionsAtTheColumnEndCaptionsEveryPhoto) {
    setting s = test::ExampleLayout();
    s.textEachPhoto = 0;
    SheetRun run{library, s, dir.path() + "/"};
    Run(run, {Photo("a.jpg", 300, 400)});
    EXPECT_EQ(library.Starting("photo").size(), 4);
    EXPECT_EQ(library.Starting("text").size(), 4);
    EXPECT_EQ(library.Starting("save").size(), 1);
}

// Mode 1 gives each person a sheet saved under its personSheet name. "bmp" gets the same save
// arguments as "BMP" in the cutting-line test.
TEST_F(Composer, OneSheetPerPersonIsNamedAfterThePerson) {
    setting s = test::ExampleLayout();
    s.rows = s.cols = 2;
    s.copies = 4;
    s.destExt = "bmp";
    SheetRun run{library, s, dir.path() + "/"};
    Run(run, {Photo("a.jpg", 300, 400), Photo("b.jpg", 300, 400)}, 1);
    EXPECT_EQ(library.Starting("sheet").size(), 2);
    EXPECT_EQ(library.Starting("save"), QStringList({"save " + dir.path() + "/MVperson1.jpg 0 100",
                                                     "save " + dir.path() + "/MVperson2.jpg 0 100"}));
}

// Only 3 of a total of 8 slots are placed, so no sheet is saved until FinishSheet; the second
// FinishSheet saves nothing more.
TEST_F(Composer, ASheetLeftOpenIsSavedAtTheEnd) {
    const setting s = test::ExampleLayout();
    SheetRun run{library, s, dir.path() + "/"};
    Slot slot;
    slot.photo = Photo("a.jpg", 300, 400);
    slot.total = 8; // the run counted more photos than it found
    for (slot.index = 1; slot.index <= 3; ++slot.index)
        ComposeSlot(run, slot);
    EXPECT_TRUE(library.Starting("save").isEmpty());
    FinishSheet(run);
    FinishSheet(run);
    EXPECT_EQ(library.Starting("save"), QStringList{"save " + dir.path() + "/MV00001.JPG 1 80"});
}

// Each case makes one call kind fail or points at a missing file; the messages use photoName, not
// the path.
TEST_F(Composer, FailuresNameThePhotoTheUserKnows) {
    const setting s = test::ExampleLayout();
    const struct {
        const char* failing;
        const char* message;
    } cases[] = {{"photo", "相片“张三.jpg”无法放到版面上"},
                 {"text", "相片“张三.jpg”的文字无法写到版面上"},
                 {"sheet", "无法为相片“张三.jpg”建立版面“MV00001.JPG”"},
                 {"missing", "相片“张三.jpg”无法读取"}};
    for (const auto& c : cases) {
        Recorder failing;
        failing.failing = c.failing;
        SheetRun run{failing, s, dir.path() + "/"};
        Slot slot;
        slot.photo = QString(c.failing) == "missing" ? dir.filePath("nothing.jpg") : Photo("1.jpg", 30, 40);
        slot.photoName = QStringLiteral("张三.jpg");
        slot.total = slot.index = 1;
        try {
            ComposeSlot(run, slot);
            ADD_FAILURE() << c.failing;
        } catch (const zz::Exception& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
    }
}

// The failing prefix makes only the save of MV00001 fail. Its name is kept in unsaved, the run
// goes on, and both save attempts are recorded.
TEST_F(Composer, ANumberedSheetThatCannotBeSavedIsNamedAndTheNextOneStarts) {
    const setting s = test::ExampleLayout();
    library.failing = "save " + dir.path() + "/MV00001";
    SheetRun run{library, s, dir.path() + "/"};
    QStringList photos;
    for (int p = 1; p <= 5; ++p)
        photos << Photo(QStringLiteral("p%1.jpg").arg(p), 300, 400);
    Run(run, photos);
    EXPECT_EQ(run.unsaved, QStringList{"MV00001.JPG"});
    EXPECT_EQ(library.Starting("save").size(), 2);
    EXPECT_EQ(run.sheetNo, 3);
}
