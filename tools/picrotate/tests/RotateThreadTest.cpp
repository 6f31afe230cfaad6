#include "imgtools/PictureFolder.h"
#include "imgtools/RunFolders.h"
#include "imgtools/tests/LanesCheck.h"
#include "imgtools/tests/Pictures.h"
#include "tools/picrotate/Rotation.h"

#include <vector>

using namespace picrotate;
using namespace imgtools::test;

namespace {

struct FolderRun : Folders {
    std::vector<IMG_INFO_OUT> reports;

    void Go(int angle, const QString& outputFolder) {
        IMG_INFO_IN job;
        job.strSrcDir = src;
        job.strDstDir = " " + outputFolder + " "; // the worker trims what the window holds
        job.nAngle = angle;
        job.Files = imgtools::ListPictures(src);
        imgtools::StopFlag stop{false};
        RotateThread(
            job, [&](const IMG_INFO_OUT& r) { reports.push_back(r); }, stop);
    }
};

} // namespace

TEST(RotateThread, TurnsEveryPictureIntoTheOutputFolderAndReportsItsOutputPath) {
    FolderRun run;
    MakePicture(run.src + "a.jpg", 40, 30, "JPG");
    MakePicture(run.src + "B.Bmp", 40, 30, "BMP");
    MakePicture(run.src + "c.png", 40, 30, "PNG");
    run.Go(90, run.outDir.path()); // a folder without its closing "/" still takes the outputs

    ASSERT_EQ(run.reports.size(), 2u);
    const QString names[] = {"a.jpg", "B.Bmp"};
    for (int i = 0; i < 2; ++i) {
        const IMG_INFO_OUT& r = run.reports[i];
        EXPECT_EQ(r.nIndex, i + 1);
        EXPECT_EQ(r.strSrcPath, run.out + names[i]);
        EXPECT_EQ(r.strDstPath, run.out + names[i]);
        EXPECT_EQ(r.strExt, names[i].section('.', 1));
        EXPECT_EQ(r.nAngle, 90);
        EXPECT_TRUE(r.strError.isEmpty()) << r.strError.toStdString();
        // A quarter turn clockwise: the left (red) half comes on top.
        const QImage turned(run.out + names[i]);
        ASSERT_EQ(turned.size(), QSize(30, 40)) << names[i].toStdString();
        EXPECT_TRUE(IsRed(turned.pixel(15, 5)) && IsBlue(turned.pixel(15, 35))) << names[i].toStdString();
    }
    EXPECT_TRUE(ReadBytes(run.out + "a.jpg").startsWith("\xFF\xD8"));
    EXPECT_TRUE(ReadBytes(run.out + "B.Bmp").startsWith("BM"));
    // No working copy anywhere near the user's folders.
    EXPECT_EQ(Entries(run.src), QStringList({"B.Bmp", "a.jpg", "c.png"}));
    EXPECT_EQ(Entries(run.out), QStringList({"B.Bmp", "a.jpg"}));
}

TEST(RotateThread, OtherAnglesTurnAboutTheTopLeftCornerAndKeepTheSize) {
    FolderRun run;
    MakePicture(run.src + "a.jpg", 40, 30, "JPG");
    MakePicture(run.src + "b.bmp", 40, 30, "BMP");
    for (int angle : {30, 0}) {
        run.Go(angle, run.out);
        for (const char* name : {"a.jpg", "b.bmp"})
            EXPECT_EQ(QImage(run.out + name).size(), QSize(40, 30)) << name << " at " << angle;
    }
    // Angle 0 still passes every output through the JPEG pass: the BMP is a 24-bit BMP again.
    EXPECT_EQ(ReadBytes(run.out + "b.bmp").at(28), 24);
}

// The bitmap class reads only 24-bit BMPs: an 8-bit grey one is turned through a converted
// working copy and written back as a 24-bit BMP.
TEST(RotateThread, ABmpOfAnotherDepthIsTurnedThroughAWorkingCopy) {
    FolderRun run;
    QImage grey(40, 30, QImage::Format_Grayscale8);
    grey.fill(90);
    ASSERT_TRUE(grey.save(run.src + "g.bmp", "BMP"));
    ASSERT_NE(ReadBytes(run.src + "g.bmp").at(28), 24);
    run.Go(90, run.out);
    ASSERT_EQ(run.reports.size(), 1u);
    EXPECT_TRUE(run.reports[0].strError.isEmpty()) << run.reports[0].strError.toStdString();
    EXPECT_EQ(ReadBytes(run.out + "g.bmp").at(28), 24);
    EXPECT_EQ(QImage(run.out + "g.bmp").size(), QSize(30, 40));
    EXPECT_EQ(Entries(run.src), QStringList({"g.bmp"}));
}

TEST(RotateThread, TheSourceFolderAsOutputReplacesEachPictureByItsTurn) {
    FolderRun run;
    MakePicture(run.src + "a.jpg", 40, 30, "JPG");
    MakePicture(run.src + "a.bmp", 40, 30, "BMP");
    run.Go(-90, run.src);
    ASSERT_EQ(run.reports.size(), 2u);
    for (const char* name : {"a.bmp", "a.jpg"}) {
        const QImage turned(run.src + name);
        ASSERT_EQ(turned.size(), QSize(30, 40)) << name;
        // Counter-clockwise: the left (red) half goes to the bottom.
        EXPECT_TRUE(IsBlue(turned.pixel(15, 5)) && IsRed(turned.pixel(15, 35))) << name;
    }
    EXPECT_EQ(Entries(run.src), QStringList({"a.bmp", "a.jpg"}));
}

TEST(RotateThread, APictureThatCannotBeReadIsReportedAsFailedAndTheRunGoesOn) {
    FolderRun run;
    WriteBytes(run.src + "a.jpg", "not a picture");
    MakePicture(run.src + "b.jpg", 40, 30, "JPG");
    run.Go(90, run.out);
    ASSERT_EQ(run.reports.size(), 2u);
    EXPECT_EQ(run.reports[0].strError, kCannotRead);
    EXPECT_TRUE(run.reports[1].strError.isEmpty());
    EXPECT_EQ(Entries(run.out), QStringList({"b.jpg"}));
    // An output folder that is not there fails every picture, by name.
    run.reports.clear();
    run.Go(90, run.out + "missing/");
    ASSERT_EQ(run.reports.size(), 2u);
    EXPECT_EQ(run.reports[1].strError, kCannotWrite);
}

// A run never writes one output twice: a picture that comes again (a folder that changed under
// the listing) is named, and what the run wrote stays.
TEST(RotateThread, AnOutputTheRunHasWrittenIsNeverReplaced) {
    FolderRun run;
    MakePicture(run.src + "a.jpg", 40, 30, "JPG");
    IMG_INFO_IN job;
    job.strSrcDir = run.src;
    job.strDstDir = run.out;
    job.nAngle = 90;
    job.Files = {"a.jpg", "a.jpg"};
    imgtools::StopFlag stop{false};
    RotateThread(
        job, [&](const IMG_INFO_OUT& r) { run.reports.push_back(r); }, stop);
    ASSERT_EQ(run.reports.size(), 2u);
    EXPECT_TRUE(run.reports[0].strError.isEmpty());
    EXPECT_EQ(run.reports[1].strError, imgtools::TargetTaken("a.jpg"));
    EXPECT_EQ(QImage(run.out + "a.jpg").size(), QSize(30, 40)); // turned once, not twice
}

namespace {

// The job of a run turning every picture of src by angle into out.
std::function<IMG_INFO_IN(const QString&, const QString&)> Turning(int angle) {
    return [angle](const QString& src, const QString& out) {
        IMG_INFO_IN job;
        job.strSrcDir = src;
        job.strDstDir = out;
        job.nAngle = angle;
        job.Files = imgtools::ListPictures(src);
        return job;
    };
}

int32_t IndexOf(const IMG_INFO_OUT& r) {
    return r.nIndex;
}

} // namespace

TEST(RotateThread, SeveralPicturesAtOnceGiveTheSameOutputsAndReports) {
    for (const int angle : {90, 30})
        ExpectLanesChangeOnlyTheSpeed<IMG_INFO_IN, IMG_INFO_OUT>(RotateThread, Turning(angle), IndexOf);
}

TEST(RotateThread, PicturesAdmittedByTheirWeightGiveTheSameOutputs) {
    ExpectABudgetChangesOnlyTheSpeed<IMG_INFO_IN, IMG_INFO_OUT>(RotateThread, Turning(90), IndexOf,
                                                                kHeldBytesPerPixel);
}
