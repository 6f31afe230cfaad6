/*
 * Tests the working-copy helpers. LoadWorkingCopy reads a picture into a 24-bit bitmap, going
 * through a BMP in a work folder when needed. PassThroughMix2 writes a bitmap out through the Mix2
 * entry as a JPEG or a BMP. CatchFileFailure and WorkOnPicture turn what one file's work returns
 * or throws into that file's report text. The work folder's files are checked after each load, so
 * a missing or leftover intermediate file fails.
 */
#include "imgtools/WorkingCopy.h"
#include "imgprc/FileName.h"
#include "platform/fs/Folders.h"
#include "platform/text/Exception.h"
#include "tests/harness/Files.h"
#include "tests/harness/TestMain.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace imgtools;

namespace {

// Unlike the preview tests, this binding loads both the ImgToImg and the Mix2 entries.
imgbridge::Binding Bridge() {
    zz::fs::SetProgramDir(zz::test::BinDir());
    return imgbridge::Binding({imgbridge::Entry::ImgToImg, imgbridge::Entry::Mix2});
}

// Sorted by name and including hidden files, so any leftover shows.
QStringList Files(const QTemporaryDir& dir) {
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

// A 24-bit BMP is read where it lies; a JPEG, an 8-bit grey BMP (which the bitmap class cannot
// read) and a PNG named .bmp come through a BMP in the working folder.
TEST(WorkingCopy, AnyPictureLoadsAsA24BitBitmap) {
    struct Row {
        const char* name;
        const char* format;
        QImage::Format pixels;
        int type;
        QStringList workFiles;
    };
    // pixels is the format the grey image is converted to before saving. workFiles lists what the
    // work folder must hold afterwards, which is nothing when the file is read in place.
    const Row rows[] = {
        {"a.bmp", "BMP", QImage::Format_RGB888, imgprc::FormatBmp, {}},
        {"a.jpg", "JPG", QImage::Format_RGB888, imgprc::FormatJpg, {"picture.bmp"}},
        {"grey.bmp", "BMP", QImage::Format_Indexed8, imgprc::FormatBmp, {"picture.bmp"}},
        {"png.bmp", "PNG", QImage::Format_RGB888, imgprc::FormatBmp, {"picture.bmp"}},
    };
    for (const Row& r : rows) {
        QTemporaryDir pictures, work;
        QImage image(30, 20, QImage::Format_RGB888);
        image.fill(qRgb(90, 90, 90));
        const QString path = pictures.filePath(r.name);
        ASSERT_TRUE(image.convertToFormat(r.pixels).save(path, r.format)) << r.name;
        imgprc::C24BitMap bitmap;
        ASSERT_TRUE(LoadWorkingCopy(Bridge(), path, r.type, work.path(), bitmap)) << r.name;
        EXPECT_EQ(bitmap.nWidth, 30);
        EXPECT_EQ(bitmap.nHeight, 20);
        // The grey 90 is the same in every channel, so any channel serves. The tolerance of 2
        // allows for JPEG loss.
        EXPECT_NEAR(bitmap.GetPixel(10, 10).c[1], 90, 2) << r.name;
        EXPECT_EQ(Files(work), r.workFiles) << r.name;
    }
    QTemporaryDir pictures, work;
    zz::test::WriteBytes(pictures.filePath("broken.jpg"), "not a picture");
    imgprc::C24BitMap bitmap;
    EXPECT_FALSE(
        LoadWorkingCopy(Bridge(), pictures.filePath("broken.jpg"), imgprc::FormatJpg, work.path(), bitmap));
    EXPECT_TRUE(bitmap.IsEmpty());
}

TEST(WorkingCopy, APassThroughMix2EndsInTheResultsKind) {
    for (bool jpeg : {true, false}) {
        QTemporaryDir work;
        imgprc::C24BitMap bitmap;
        ASSERT_TRUE(bitmap.Create(30, 20));
        for (int32_t y = 0; y < 20; ++y)
            for (int32_t x = 0; x < 30; ++x)
                bitmap.SetPixel(x, y, {{40, 120, 200}});
        const QString passed = PassThroughMix2(Bridge(), bitmap, jpeg, 90, work.path());
        ASSERT_FALSE(passed.isEmpty());
        EXPECT_EQ(imgprc::ExtractExt(passed), jpeg ? "jpg" : "bmp");
        // The leading bytes show that the content is the kind the extension names.
        EXPECT_TRUE(zz::test::ReadBytes(passed).startsWith(jpeg ? "\xFF\xD8" : "BM"));
        const QImage image(passed);
        ASSERT_EQ(image.size(), QSize(30, 20));
        // The bitmap was filled with {40, 120, 200}, and the file shows blue 40 and red 200. So
        // the first component is blue and the third is red. The tolerance of 3 allows for JPEG
        // loss.
        EXPECT_NEAR(qBlue(image.pixel(15, 10)), 40, 3);
        EXPECT_NEAR(qRed(image.pixel(15, 10)), 200, 3);
    }
}

// Whatever one file's work raises is that file's failure: the run's loop never sees it.
TEST(WorkingCopy, AFailureRaisedForOneFileIsReportedForIt) {
    // Called only for its setting of the program folder; the binding it returns is dropped.
    Bridge();
    struct Case {
        const char* what;
        std::function<QString()> raise;
        QString reported;
    };
    // A returned text is reported as it is, and a zz::Exception by its message. std::bad_alloc
    // gives a fixed message, and another standard exception its what() text.
    const std::vector<Case> cases = {
        {"done", [] { return QString(); }, ""},
        {"told", [] { return QStringLiteral("无法读取"); }, QStringLiteral("无法读取")},
        {"the platform's", []() -> QString { throw zz::Exception(QStringLiteral("无法打开")); },
         QStringLiteral("无法打开")},
        {"memory", []() -> QString { throw std::bad_alloc(); }, QStringLiteral("内存不足")},
        {"a standard one", []() -> QString { throw std::length_error("vector too long"); },
         "vector too long"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CatchFileFailure(c.raise), c.reported) << c.what;
        // The same outcomes, raised inside the callback that WorkOnPicture runs, give the same
        // reports.
        EXPECT_EQ(WorkOnPicture([&](const imgbridge::Binding&, const QString&) { return c.raise(); }),
                  c.reported)
            << c.what;
    }
}
