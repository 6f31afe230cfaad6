#include "imgprc/FileName.h"
#include "imgtools/PictureFolder.h"
#include "imgtools/RunFolders.h"
#include "imgtools/tests/LanesCheck.h"
#include "imgtools/tests/Pictures.h"
#include "tools/piccontrast/Contrast.h"
#include "tools/piccontrast/Form1.h"

#include <vector>

using namespace piccontrast;
using namespace imgtools::test;

namespace {

std::vector<IMG_INFO_OUT> RunWorker(const IMG_INFO_IN& job) {
    std::vector<IMG_INFO_OUT> reports;
    imgtools::StopFlag stop{false};
    ContrastThread(
        job, [&](const IMG_INFO_OUT& r) { reports.push_back(r); }, stop);
    return reports;
}

IMG_INFO_IN Job(const QString& src, const QString& out, const ContrastParams& params) {
    IMG_INFO_IN job;
    job.strSrcDir = src;
    job.nParamA = params.a;
    job.nParamB = params.b;
    job.strDstDir = out;
    job.bAuto = params.automatic;
    job.Files = imgtools::ListPictures(src);
    return job;
}

} // namespace

// The bars run -10 ... 10 and 0 ... 20 in the window; a range of 30 shows the order of the
// operations (automatic multiplies first, manual divides first).
TEST(ContrastParameters, BarsGiveThePairOfEachMode) {
    struct Row {
        bool automatic;
        int lightness, lightnessRange, brightness, brightnessRange;
        int a, b;
    };
    const Row rows[] = {
        {true, -2, 20, 8, 20, -20, 40},   {false, -2, 20, 8, 20, 20, 10},     {false, 0, 20, 10, 20, 0, 0},
        {false, -10, 20, 0, 20, 100, 50}, {false, 10, 20, 20, 20, -100, -50}, {true, -10, 20, 0, 20, -100, 0},
        {true, 3, 30, 3, 30, 20, 10},     {false, 3, 30, 3, 30, -18, 41},
    };
    for (const Row& r : rows) {
        const ContrastParams p =
            ContrastParameters(r.automatic, r.lightness, r.lightnessRange, r.brightness, r.brightnessRange);
        EXPECT_EQ(p.automatic, r.automatic);
        EXPECT_EQ(p.a, r.a) << r.automatic << " " << r.lightness << "/" << r.lightnessRange;
        EXPECT_EQ(p.b, r.b) << r.automatic << " " << r.brightness << "/" << r.brightnessRange;
    }
}

TEST(ContrastKinds, JpegCountsAsJpgAndTheTypeFollows) {
    struct Row {
        const char* path;
        Kind kind;
        int type;
    };
    const Row rows[] = {{"/p/a.JPEG", Kind::Jpg, 3},
                        {"/p/a.jpg", Kind::Jpg, 3},
                        {"/p/B.Bmp", Kind::Bmp, 1},
                        {"/p/c.png", Kind::Other, 4},
                        {"/p.jpg/c", Kind::Other, 16}};
    for (const Row& r : rows) {
        EXPECT_EQ(KindOf(r.path), r.kind) << r.path;
        EXPECT_EQ(TypeOf(r.path), r.type) << r.path;
    }
}

// Two tones 100 and 150 (grey levels 99 and 149). Automatic -20/40: (255 - 80) * (v - 99) / 50
// + 40 + 20 gives 63 and 238. Manual 20/10: factor 90 / 50 about the middle 125, plus 10, gives
// 90 and 180 (179 by the single-precision factor). A one-tone picture has nothing to stretch.
TEST(ContrastThread, TonesFollowTheAutomaticAndManualRules) {
    struct Row {
        ContrastParams params;
        int left, right;
        int expectedLeft, expectedRight;
    };
    const Row rows[] = {
        {{true, -20, 40}, 100, 150, 63, 238},  {{false, 20, 10}, 100, 150, 90, 180},
        {{false, 0, 0}, 100, 150, 100, 150},   {{true, -20, 40}, 128, 128, 128, 128},
        {{false, 20, 10}, 128, 128, 128, 128},
    };
    for (const Row& r : rows) {
        Folders f;
        MakeTones(f.src + "a.bmp", 60, 40, "BMP", r.left, r.right);
        MakeTones(f.src + "b.jpg", 60, 40, "JPG", r.left, r.right);
        const auto reports = RunWorker(Job(f.src, f.out, r.params));
        ASSERT_EQ(reports.size(), 2u);
        for (const IMG_INFO_OUT& report : reports) {
            EXPECT_TRUE(report.strError.isEmpty()) << report.strError.toStdString();
            EXPECT_TRUE(HasTones(QImage(report.strDstPath), r.expectedLeft, r.expectedRight))
                << report.strDstPath.toStdString() << " a=" << r.params.a << " auto=" << r.params.automatic;
        }
    }
}

// The listing is sorted by name ignoring case; each picture is reported with its source path and
// its output path in the trimmed output folder. The working copy of photo.jpg never touches
// photo.bmp beside it, and a picture that cannot be read writes nothing.
TEST(ContrastThread, PicturesSideBySideAreAdjustedUnderTheirNamesAndABrokenOneIsNamed) {
    Folders f;
    MakeTones(f.src + "photo.jpg", 60, 40, "JPG");
    MakeTones(f.src + "photo.bmp", 60, 40, "BMP");
    WriteBytes(f.src + "broken.jpg", "not a picture");
    const QByteArray jpg = ReadBytes(f.src + "photo.jpg"), bmp = ReadBytes(f.src + "photo.bmp");

    const auto reports = RunWorker(Job(f.src, f.out + " ", {true, -20, 40}));
    ASSERT_EQ(reports.size(), 3u);
    const QStringList names = {"broken.jpg", "photo.bmp", "photo.jpg"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(reports[i].nIndex, i + 1);
        EXPECT_EQ(reports[i].strSrcPath, f.src + names[i]);
        EXPECT_EQ(reports[i].strDstPath, f.out + names[i]);
        EXPECT_EQ(reports[i].strExt, imgprc::ExtractExt(names[i]));
    }
    EXPECT_EQ(reports[0].strError, kCannotRead);
    EXPECT_TRUE(reports[1].strError.isEmpty() && reports[2].strError.isEmpty());

    EXPECT_EQ(Entries(f.src), QStringList({"broken.jpg", "photo.bmp", "photo.jpg"}));
    EXPECT_EQ(ReadBytes(f.src + "photo.jpg"), jpg);
    EXPECT_EQ(ReadBytes(f.src + "photo.bmp"), bmp);
    EXPECT_EQ(Entries(f.out), QStringList({"photo.bmp", "photo.jpg"}));
    EXPECT_TRUE(ReadBytes(f.out + "photo.jpg").startsWith("\xFF\xD8"));
    EXPECT_TRUE(ReadBytes(f.out + "photo.bmp").startsWith("BM"));
    EXPECT_EQ(QImage(f.out + "photo.bmp").size(), QSize(60, 40));
}

// With the source folder as the output folder every picture is replaced by its adjusted version,
// and nothing else is left there; a folder typed without its closing slash holds the outputs.
TEST(ContrastThread, TheSourceFolderAsOutputReplacesThePictures) {
    Folders f;
    MakeTones(f.src + "a.jpg", 60, 40, "JPG");
    MakeTones(f.src + "b.bmp", 60, 40, "BMP");
    const auto reports = RunWorker(Job(f.src, f.srcDir.path(), {false, 20, 10}));
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(Entries(f.src), QStringList({"a.jpg", "b.bmp"}));
    EXPECT_TRUE(HasTones(QImage(f.src + "a.jpg"), 90, 180));
    EXPECT_TRUE(HasTones(QImage(f.src + "b.bmp"), 90, 180));
}

TEST(ContrastPaging, NextImageOfAFolderThatCannotBeListedIsTheCurrentNameThere) {
    QTemporaryDir dir;
    const QString src = dir.path() + "/";
    for (const char* name : {"a.jpg", "b.bmp", "c.jpg"})
        QFile(src + name).open(QIODevice::WriteOnly);
    imgtools::ImageFolder folder;
    folder.SourceFolder = src;
    folder.Count(imgtools::ListPictures(src));
    folder.CurrentFile = src + "a.jpg";
    EXPECT_EQ(piccontrast::FindNextImage(folder), src + "b.bmp");
    folder.CurrentFile = src + "c.jpg";
    EXPECT_EQ(piccontrast::FindNextImage(folder), src + "c.jpg");

    folder.SourceFolder = src + "gone/";
    folder.CurrentFile = "/elsewhere/b.bmp";
    EXPECT_EQ(piccontrast::FindNextImage(folder), src + "gone/b.bmp");
}

// A run never writes one output twice: a picture that comes again (a folder that changed under
// the listing) is named, and what the run wrote stays.
TEST(ContrastThread, AnOutputTheRunHasWrittenIsNeverReplaced) {
    Folders f;
    MakeTones(f.src + "a.jpg", 60, 40, "JPG");
    IMG_INFO_IN job = Job(f.src, f.out, {false, 20, 10});
    job.Files = {"a.jpg", "a.jpg"};
    const auto reports = RunWorker(job);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_TRUE(reports[0].strError.isEmpty());
    EXPECT_EQ(reports[1].strError, imgtools::TargetTaken("a.jpg"));
    EXPECT_TRUE(HasTones(QImage(f.out + "a.jpg"), 90, 180)); // adjusted once, not twice
}

TEST(ContrastThread, SeveralPicturesAtOnceGiveTheSameOutputsAndReports) {
    for (const ContrastParams& params : {ContrastParams{true, -20, 40}, ContrastParams{false, 30, 10}})
        ExpectLanesChangeOnlyTheSpeed<IMG_INFO_IN, IMG_INFO_OUT>(
            ContrastThread,
            [params](const QString& src, const QString& out) { return Job(src, out, params); },
            [](const IMG_INFO_OUT& r) { return r.nIndex; });
}

TEST(ContrastThread, PicturesAdmittedByTheirWeightGiveTheSameOutputs) {
    ExpectABudgetChangesOnlyTheSpeed<IMG_INFO_IN, IMG_INFO_OUT>(
        ContrastThread,
        [](const QString& src, const QString& out) {
            return Job(src, out, ContrastParams{true, -20, 40});
        },
        [](const IMG_INFO_OUT& r) { return r.nIndex; }, kHeldBytesPerPixel);
}
