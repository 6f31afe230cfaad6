/*
 * Tests the preview helpers and the picture control. MakePreviewPair scales a source picture and a
 * result file through an image bridge, and PreviewSize computes a scaled size. PictureBox loads,
 * keeps and fits pictures to its width and its height limit. Each test writes its pictures into
 * temporary folders of its own.
 */
#include "imgprc/FileName.h"
#include "imgtools/PictureBox.h"
#include "imgtools/PreviewPair.h"
#include "platform/fs/Folders.h"
#include "tests/harness/Files.h"
#include "tests/harness/TestMain.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace imgtools;

namespace {

// Saves a solid colour picture under name in the given format, which need not match the extension.
// A failed save is a non-fatal failure, and the path is still returned.
QString Picture(const QTemporaryDir& dir, const QString& name, int width, int height, const char* format) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(qRgb(30, 140, 200));
    const QString path = dir.filePath(name);
    EXPECT_TRUE(image.save(path, format));
    return path;
}

// Sets the program folder to the tests' binary folder before the binding is built.
imgbridge::Binding Bridge() {
    zz::fs::SetProgramDir(zz::test::BinDir());
    return imgbridge::Binding({imgbridge::Entry::ImgToImg});
}

} // namespace

TEST(PreviewPair, TheResultIsScaledByThePicturesFactor) {
    QTemporaryDir dir;
    const auto pair = MakePreviewPair(Bridge(), Picture(dir, "a.jpg", 400, 300, "JPG"),
                                      Picture(dir, "out.jpg", 300, 400, "JPG"), imgprc::FormatJpg);
    ASSERT_TRUE(pair);
    // The picture's factor is 210/400. The taller result takes that same factor, so its 300 x 400
    // becomes 157 x 210 (157.5 cut down).
    EXPECT_EQ(pair->picture.size(), QSize(210, 157));
    EXPECT_EQ(pair->result.size(), QSize(157, 210));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2); // nothing left beside them
}

TEST(PreviewPair, AFileThatIsNoPictureGivesNoPreview) {
    QTemporaryDir dir;
    zz::test::WriteBytes(dir.filePath("out.jpg"), "not a picture");
    EXPECT_FALSE(MakePreviewPair(Bridge(), Picture(dir, "a.jpg", 40, 30, "JPG"), dir.filePath("out.jpg"),
                                 imgprc::FormatJpg));
}

TEST(PreviewPair, NoSideComesOutZeroPixels) {
    EXPECT_EQ(PreviewSize(400, 300, 400, 210), QSize(210, 157));
    // The short side would be 1 * 210 / 1000 = 0.21 pixel, so it is held at one pixel instead.
    EXPECT_EQ(PreviewSize(1000, 1, 1000, 210), QSize(210, 1));
    EXPECT_EQ(PreviewSize(1, 1000, 1000, 210), QSize(1, 210));
}

TEST(PictureBox, FitsItsHeightToThePictureUpToItsLimit) {
    QTemporaryDir dir;
    PictureBox box(210, 280);
    ASSERT_TRUE(box.LoadFromFile(Picture(dir, "wide.jpg", 400, 300, "JPG")));
    // The height follows the box width: 300 * 210 / 400 = 157.5 gives 157. The tall picture below
    // would want 500 * 210 / 300 = 350, and stops at the limit 280.
    box.Fit();
    EXPECT_EQ(box.height(), 157);
    EXPECT_EQ(box.Picture().size(), QSize(400, 300));
    ASSERT_TRUE(box.LoadFromFile(Picture(dir, "tall.bmp", 300, 500, "BMP")));
    box.Fit();
    EXPECT_EQ(box.height(), 280);
    // Types the control does not read, and files that are not what their name says, keep the
    // picture shown.
    EXPECT_FALSE(box.LoadFromFile(Picture(dir, "a.png", 10, 10, "PNG")));
    EXPECT_FALSE(box.LoadFromFile(Picture(dir, "fake.jpg", 10, 10, "BMP")));
    EXPECT_EQ(box.Picture().size(), QSize(300, 500));
}

// A big picture is kept scaled down, its proportions and so the fitted height kept.
TEST(PictureBox, KeepsABigPictureScaledDown) {
    PictureBox box(210, 280);
    struct Case {
        QSize picture, kept;
        int height;
    };
    const Case cases[] = {
        {{4000, 3000}, {2048, 1536}, 157}, {{1000, 3000}, {682, 2048}, 280}, {{100000, 2}, {2048, 1}, 1}};
    for (const Case& c : cases) {
        QImage picture(c.picture, QImage::Format_RGB32);
        picture.fill(Qt::red);
        box.SetPicture(picture);
        box.Fit();
        EXPECT_EQ(box.Picture().size(), c.kept) << c.picture.width();
        EXPECT_EQ(box.height(), c.height) << c.picture.width();
    }
}
