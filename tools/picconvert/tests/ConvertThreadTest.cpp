/*
 * Tests the conversion core without its window: FormatCodeOf and ListSources on their own, then
 * ConvertThread run to its end inside the test. FolderRun builds a job over every picture in its
 * source folder through JobOf. It clears its reports and runs the job with a stop flag that is
 * never set, collecting each report. The tests then compare the reports, the export folder's
 * entries and the bytes or pixels written. Later tests repeat runs on several lanes and under
 * lowered library limits to show that the outputs do not change.
 */
#include "Pictures.h"

#include "extlib/imgbridge/tests/MagickLimits.h"

#include "imgtools/RunFolders.h"
#include "imgtools/tests/LanesCheck.h"
#include "tools/picconvert/Conversion.h"

#include <QFile>
#include <QFileInfo>
#include <vector>

using namespace picconvert;
using namespace picconvert::test;

namespace {

// A run of every picture of src into out; option is the JPEG quality or TIFF compression.
ConvertJob JobOf(const QString& src, const QString& out, imgprc::ImageFormat target, const QString& targetExt,
                 int option) {
    ConvertJob job;
    job.SourceFolder = src;
    job.ExportFolder = out;
    job.TargetExt = targetExt;
    job.TargetFormat = target;
    // One option fills both fields. The tests pass a JPEG quality with JPG targets and a TIFF
    // Compression code with TIF targets.
    job.Quality = option;
    job.TiffCompression = option;
    // FormatUnknown takes every picture of the seven types, as the ListSources test shows.
    job.Files = ListSources(src, imgprc::FormatUnknown);
    return job;
}

struct FolderRun : Folders {
    std::vector<ConvertReport> reports;

    ConvertJob Job(imgprc::ImageFormat target, const QString& targetExt, int option = 0) const {
        return JobOf(src, out, target, targetExt, option);
    }
    // Reports are cleared first, so each call's vector holds only that run's reports, in the order
    // they arrived.
    void Go(const ConvertJob& job) {
        reports.clear();
        imgtools::StopFlag stop{false};
        ConvertThread(
            job, [&](const ConvertReport& r) { reports.push_back(r); }, stop);
    }
};

} // namespace

// Case is ignored for the seven extensions. Here jpeg, tiff, gif, the empty string and other text
// give 16, and only "cximage_format_unknown" gives 0.
TEST(FormatCodeOf, NamesTheSevenTypesInAnyCaseAndNothingElse) {
    const std::vector<std::pair<QString, int>> cases = {
        {"bmp", 1},
        {"Jpg", 3},
        {"PNG", 4},
        {"tif", 6},
        {"Tga", 7},
        {"pcx", 8},
        {"ras", 15},
        {"gif", 16},
        {"GIF", 16},
        {"jpeg", 16},
        {"", 16},
        {"tiff", 16},
        {"cximage_format_unknown", 0},
        {"CMAX_IMAGE_FORMATS", 16},
    };
    // Streaming the text names the failing case.
    for (const auto& [text, code] : cases)
        EXPECT_EQ(FormatCodeOf(text), code) << text.toStdString();
}

TEST(ListSources, TakesRegularFilesOfTheChosenTypeSortedIgnoringCase) {
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    for (const char* name : {"e.tif", "b.JPG", "a.bmp", "c.gif", "d.png", "bmp", "notes.txt", "f.jpeg"})
        WriteBytes(folder + name, "x");
    // A folder named like a JPEG must not be listed.
    ASSERT_TRUE(QDir(folder).mkdir("x.jpg"));
    struct Case {
        imgprc::ImageFormat source;
        QStringList taken;
    };
    // The file named "bmp" has no dot yet counts as a BMP. c.gif, f.jpeg, notes.txt and the x.jpg
    // folder are never taken. Lists sort without regard to case, so b.JPG falls between a.bmp and
    // bmp.
    const std::vector<Case> cases = {
        {imgprc::FormatUnknown, {"a.bmp", "b.JPG", "bmp", "d.png", "e.tif"}},
        {imgprc::FormatBmp, {"a.bmp", "bmp"}},
        {imgprc::FormatJpg, {"b.JPG"}},
        {imgprc::FormatTif, {"e.tif"}},
        {imgprc::FormatRas, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ListSources(folder, c.source), c.taken) << int(c.source);
    // A folder that does not exist gives an empty list.
    EXPECT_TRUE(ListSources(folder + "missing/", imgprc::FormatUnknown).isEmpty());
}

TEST(ConvertThread, WritesEachFileUnderItsNameWithTheTargetsExtensionAndReportsEveryOne) {
    FolderRun run;
    MakePicture(run.src + "a.bmp", "BMP");
    MakePicture(run.src + "b.JPG", "JPG");
    MakePicture(run.src + "bmp", "BMP");
    MakePicture(run.src + "e.tif", "TIF");
    run.Go(run.Job(imgprc::FormatPng, "PNG"));

    // Each source gets one report, in listing order, with DoneFiles counting up from 1. Outputs
    // keep the base name and add "PNG" as typed, so "bmp" becomes "bmp.PNG".
    ASSERT_EQ(run.reports.size(), 4u);
    const QStringList names = {"a.bmp", "b.JPG", "bmp", "e.tif"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(run.reports[i].Name, names[i]);
        EXPECT_EQ(run.reports[i].DoneFiles, i + 1);
        EXPECT_TRUE(run.reports[i].Error.isEmpty()) << run.reports[i].Error.toStdString();
    }
    EXPECT_EQ(Entries(run.out), QStringList({"a.PNG", "b.PNG", "bmp.PNG", "e.PNG"}));
    // PNG is lossless: a BMP or TIFF source keeps its pixels exactly.
    for (const char* name : {"a.PNG", "bmp.PNG", "e.PNG"})
        EXPECT_TRUE(HasHalves(QImage(run.out + name, "PNG"))) << name;
    // b.PNG comes from an already lossy JPEG, so its check is given 24 rather than asking for
    // exact pixels.
    EXPECT_TRUE(HasHalves(QImage(run.out + "b.PNG", "PNG"), 24));
    // The sources are left in place.
    EXPECT_EQ(Entries(run.src), QStringList({"a.bmp", "b.JPG", "bmp", "e.tif"}));
}

TEST(ConvertThread, TheJpegQualityAndTheTiffCompressionReachTheFile) {
    FolderRun run;
    MakePicture(run.src + "a.bmp", "BMP");
    for (int quality : {35, 90}) {
        run.Go(run.Job(imgprc::FormatJpg, "JPG", quality));
        EXPECT_EQ(JpegQualityOf(run.out + "a.JPG"), quality);
    }
    struct Case {
        int code;
        QString scheme;
    };
    // The JPEG code carries quality 60 in its upper 16 bits: 60 * 65536 + 7 = 3932167.
    const std::vector<Case> cases = {
        {1, "None"}, {4, "CCITT Group 4"}, {32773, "PackBits"}, {60 * 65536 + 7, "JPEG"}};
    for (const Case& c : cases) {
        run.Go(run.Job(imgprc::FormatTif, "TIF", c.code));
        EXPECT_EQ(TiffCompressionOf(run.out + "a.TIF"), c.scheme) << c.code;
    }
    // PackBits is lossless: the TIFF read back holds the picture's pixels exactly.
    run.Go(run.Job(imgprc::FormatTif, "TIF", 32773));
    // The export folder must exist, since a missing one fails every file.
    ASSERT_TRUE(QDir(run.out).mkdir("back"));
    // Only a.TIF is listed, so the a.JPG left in the same folder by the quality loop is not
    // converted back.
    run.Go({run.out, run.out + "back/", "PNG", imgprc::FormatPng, 0, 0, {"a.TIF"}});
    EXPECT_TRUE(HasHalves(QImage(run.out + "back/a.PNG", "PNG")));
}

TEST(ConvertThread, ASameTypeFileIsCopiedOnlyWhenAbsentAndNeverOntoItself) {
    FolderRun run;
    const QString png = MakePicture(run.src + "d.png", "PNG");
    MakePicture(run.src + "f.png", "PNG");
    WriteBytes(run.out + "D.png", "kept"); // the same name but for case
    run.Go(run.Job(imgprc::FormatPng, "PNG"));
    ASSERT_EQ(run.reports.size(), 2u);
    EXPECT_TRUE(run.reports[0].Error.isEmpty() && run.reports[1].Error.isEmpty());
    // d.png is a same-type file whose destination already exists when case is ignored. So D.png
    // keeps its bytes and no d.PNG appears, yet the report carries no error.
    EXPECT_EQ(ReadBytes(run.out + "D.png"), "kept");
    // f.png is copied byte for byte, not re-encoded, under the target's extension.
    EXPECT_EQ(ReadBytes(run.out + "f.PNG"), ReadBytes(run.src + "f.png"));
    EXPECT_EQ(Entries(run.out), QStringList({"D.png", "f.PNG"}));

    // Exported into its own folder: each destination names its source, nothing is written, and
    // every file is still reported.
    const QByteArray before = ReadBytes(png);
    ConvertJob same = run.Job(imgprc::FormatPng, "PNG");
    same.ExportFolder = run.src;
    run.Go(same);
    EXPECT_EQ(run.reports.size(), 2u);
    EXPECT_EQ(Entries(run.src), QStringList({"d.png", "f.png"}));
    EXPECT_EQ(ReadBytes(png), before);
}

TEST(ConvertThread, FailuresAreReportedByNameAndTheRunGoesOn) {
    FolderRun run;
    WriteBytes(run.src + "a.bmp", "not a picture");
    MakePicture(run.src + "b.bmp", "BMP");
    MakePicture(run.src + "c.png", "PNG");
    run.Go(run.Job(imgprc::FormatPng, "PNG"));
    ASSERT_EQ(run.reports.size(), 3u);
    // A file that cannot be read as a picture fails alone; b.bmp and c.png are still written.
    EXPECT_EQ(run.reports[0].Error, kCannotConvert);
    EXPECT_TRUE(run.reports[1].Error.isEmpty());
    EXPECT_EQ(Entries(run.out), QStringList({"b.PNG", "c.PNG"}));
    // A file larger than any picture the suite reads (sparse, no disk taken) is refused before
    // a byte is read, whether it is to be copied or converted.
    for (const char* name : {"d.png", "e.bmp"}) {
        QFile huge(run.src + name);
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        // The qint64 cast keeps 2 * 1024 * 1024 * 1024 = 2147483648 from overflowing int.
        ASSERT_TRUE(huge.resize(qint64(2) * 1024 * 1024 * 1024));
    }
    run.Go(run.Job(imgprc::FormatPng, "PNG"));
    // The five sources now sort as a, b, c, d, e, so the huge files give reports 3 and 4. d.png is
    // a same-type copy and e.bmp a conversion.
    ASSERT_EQ(run.reports.size(), 5u);
    EXPECT_EQ(run.reports[3].Name, "d.png");
    EXPECT_EQ(run.reports[3].Error, kCannotCopy);
    EXPECT_EQ(run.reports[4].Name, "e.bmp");
    EXPECT_EQ(run.reports[4].Error, kCannotConvert);
    EXPECT_FALSE(QFileInfo::exists(run.out + "d.PNG"));
    EXPECT_FALSE(QFileInfo::exists(run.out + "e.PNG"));
    // Removing them makes the next run list only a, b and c again.
    QFile::remove(run.src + "d.png");
    QFile::remove(run.src + "e.bmp");
    // An export folder that is not there fails every file, conversions and copies alike.
    ConvertJob missing = run.Job(imgprc::FormatPng, "PNG");
    missing.ExportFolder = run.out + "missing/";
    run.Go(missing);
    // reports[0] is a.bmp, which fails whatever the folder, so only the second and third reports
    // show the missing folder's effect.
    ASSERT_EQ(run.reports.size(), 3u);
    EXPECT_EQ(run.reports[1].Error, kCannotConvert);
    EXPECT_EQ(run.reports[2].Error, kCannotCopy);
}

// A run never replaces another of its sources, nor a file it wrote itself: such a file is
// passed over and named, and the rest goes on. An earlier run's output is replaced.
TEST(ConvertThread, NeverReplacesAnotherSourceOrWhatItWroteItself) {
    const QRgb green = qRgb(30, 200, 30);
    struct Case {
        const char* what;
        QStringList sources;
        bool intoSourceFolder;
        QStringList errors; // per source, in listing order
    };
    // In the first two cases the second source is a JPG already in the export folder, so it is
    // passed over without error. In the third, a.bmp sorts first and writes a.JPG, which a.png
    // would then replace.
    const std::vector<Case> cases = {
        {"IMG.BMP would turn into the source IMG.JPG",
         {"IMG.BMP", "IMG.JPG"},
         true,
         {imgtools::TargetTaken("IMG.JPG"), ""}},
        {"IMG.BMP would turn into the source IMG.jpg where case is ignored",
         {"IMG.BMP", "IMG.jpg"},
         true,
         {imgtools::TargetTaken("IMG.JPG"), ""}},
        {"a.bmp and a.png both turn into a.JPG",
         {"a.bmp", "a.png"},
         false,
         {"", imgtools::TargetTaken("a.JPG")}},
    };
    for (const Case& c : cases) {
        FolderRun run;
        for (const QString& name : c.sources) {
            const QString ext = imgprc::ExtractExt(name).toUpper();
            // The address test marks the first listed source. It gets red and blue halves and the
            // second gets plain green, so an output shows whose picture it holds.
            const bool first = &name == &c.sources.first();
            imgtools::test::MakePicture(run.src + name, 40, 30, ext.toLatin1().constData(),
                                        first ? kRed : green, first ? kBlue : green);
        }
        // The second source's bytes must survive the run unchanged.
        const QByteArray second = ReadBytes(run.src + c.sources[1]);
        ConvertJob job = run.Job(imgprc::FormatJpg, "JPG", 90);
        if (c.intoSourceFolder)
            job.ExportFolder = run.src;
        run.Go(job);
        ASSERT_EQ(run.reports.size(), 2u) << c.what;
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(run.reports[i].Error, c.errors[i]) << c.what << " " << i;
        EXPECT_EQ(ReadBytes(run.src + c.sources[1]), second) << c.what;
        const QString exported = c.intoSourceFolder ? run.src : run.out;
        // Into the source folder nothing is added, so the two sources stay the only entries. In
        // the export folder only the first file's a.JPG exists.
        EXPECT_EQ(Entries(exported).size(), c.intoSourceFolder ? 2 : 1) << c.what;
        if (!c.intoSourceFolder) { // the first file's picture, not the second's
            EXPECT_TRUE(HasHalves(QImage(run.out + "a.JPG"), 40)) << c.what;
        }
    }
    // An earlier run's output is no source of this one: it is replaced.
    FolderRun run;
    MakePicture(run.src + "a.bmp", "BMP");
    WriteBytes(run.out + "a.JPG", "an earlier output");
    run.Go(run.Job(imgprc::FormatJpg, "JPG", 90));
    ASSERT_EQ(run.reports.size(), 1u);
    EXPECT_TRUE(run.reports[0].Error.isEmpty());
    EXPECT_TRUE(HasHalves(QImage(run.out + "a.JPG"), 40));
}

// Into its own folder a run keeps every picture it does not convert: one the type filter leaves
// out is an original all the same, and is passed over and named as another source is.
TEST(ConvertThread, IntoItsOwnFolderAFilteredRunKeepsTheOtherPictures) {
    struct Case {
        const char* what;
        imgprc::ImageFormat filter;
        imgprc::ImageFormat target;
        QString targetExt;
        QStringList pictures; // the first is of the filter's type, the second is not
        QString error;        // the first picture's
    };
    const std::vector<Case> cases = {
        {"IMG.BMP to JPG beside IMG.JPG",
         imgprc::FormatBmp,
         imgprc::FormatJpg,
         "JPG",
         {"IMG.BMP", "IMG.JPG"},
         imgtools::TargetTaken("IMG.JPG")},
        {"a.bmp to PNG beside A.png",
         imgprc::FormatBmp,
         imgprc::FormatPng,
         "PNG",
         {"a.bmp", "A.png"},
         imgtools::TargetTaken("a.PNG")},
        {"x.png to TIF beside x.tif",
         imgprc::FormatPng,
         imgprc::FormatTif,
         "TIF",
         {"x.png", "x.tif"},
         imgtools::TargetTaken("x.TIF")},
        {"IMG.BMP to JPG beside a JPG of another name",
         imgprc::FormatBmp,
         imgprc::FormatJpg,
         "JPG",
         {"IMG.BMP", "other.JPG"},
         ""},
    };
    for (const Case& c : cases)
        for (const int lanes : {1, 8}) {
            FolderRun run;
            // Another picture of the filter's type, whose way is free.
            const QString free = "z." + imgprc::ExtractExt(c.pictures[0]);
            for (const QString& name : c.pictures + QStringList{free})
                MakePicture(run.src + name, imgprc::ExtractExt(name).toUpper().toLatin1().constData());
            const QByteArray kept = ReadBytes(run.src + c.pictures[1]);
            // Option 1 means quality 1 for a JPG target and no compression for a TIF target.
            ConvertJob job = run.Job(c.target, c.targetExt, 1);
            job.ExportFolder = run.src;
            // The filter lists only the first picture and the free one. pictures[1] is not a
            // source of this run, yet it must still be kept.
            job.Files = ListSources(run.src, c.filter);
            ASSERT_EQ(job.Files, QStringList({c.pictures[0], free})) << c.what;
            OnLanes(lanes, [&] { run.Go(job); });
            ASSERT_EQ(run.reports.size(), 2u) << c.what;
            EXPECT_EQ(run.reports[0].Error, c.error) << c.what << " on " << lanes << " lanes";
            EXPECT_EQ(run.reports[1].Error, "") << c.what;
            EXPECT_EQ(ReadBytes(run.src + c.pictures[1]), kept) << c.what;
            // With a clash the folder holds the three pictures plus the free one's output, 4
            // entries. Without one, IMG.JPG is written too: IMG.BMP, other.JPG, z.BMP, IMG.JPG and
            // z.JPG make 5.
            EXPECT_EQ(Entries(run.src).size(), c.error.isEmpty() ? 5 : 4) << c.what;
        }
}

TEST(ConvertThread, SeveralFilesAtOnceGiveTheSameOutputsAndReports) {
    const std::vector<std::tuple<imgprc::ImageFormat, QString, int>> targets = {
        {imgprc::FormatPng, "PNG", 0},
        {imgprc::FormatTif, "TIF", 32773},
        {imgprc::FormatTif, "TIF", 80 * 65536 + 7},
        {imgprc::FormatJpg, "JPG", 75}};
    // The TIFF JPEG option is 80 * 65536 + 7 = 5242887. The last lambda gives the helper each
    // report's DoneFiles.
    for (const auto& [format, ext, option] : targets)
        imgtools::test::ExpectLanesChangeOnlyTheSpeed<ConvertJob, ConvertReport>(
            ConvertThread,
            [&](const QString& src, const QString& out) { return JobOf(src, out, format, ext, option); },
            [](const ConvertReport& r) { return r.DoneFiles; });
}

TEST(ConvertThread, FilesAdmittedByTheirWeightGiveTheSameOutputs) {
    // The same check with files admitted by weight, using kHeldBytesPerPixel; only a PNG target is
    // tried.
    imgtools::test::ExpectABudgetChangesOnlyTheSpeed<ConvertJob, ConvertReport>(
        ConvertThread,
        [](const QString& src, const QString& out) { return JobOf(src, out, imgprc::FormatPng, "PNG", 0); },
        [](const ConvertReport& r) { return r.DoneFiles; }, kHeldBytesPerPixel);
}

// The lanes share Magick's limits of the whole process (lowered here as a strict system policy
// lowers them, so that a few 1.2-megapixel pictures exhaust them where a camera's pictures would
// exhaust the real ones): on eight lanes every file is written, the same as on one lane, for
// the targets Magick writes and the sources it reads.
TEST(ConvertThread, LanesShareTheLibrarysLimitsAndEveryFileIsWritten) {
    struct Case {
        const char* sourceFormat;
        imgprc::ImageFormat target;
        QString targetExt;
    };
    for (const Case& c : {Case{"JPG", imgprc::FormatPng, "PNG"}, Case{"TIF", imgprc::FormatJpg, "JPG"}}) {
        SCOPED_TRACE(c.sourceFormat);
        Folders folders;
        // A throwaway conversion lets Magick set its own limits before the lowered ones below, not
        // after them.
        MakePicture(folders.src + "started.jpg", "JPG"); // Magick sets its own limits first
        ASSERT_TRUE(imgbridge::Binding({imgbridge::Entry::ImgToImg})
                        .ImgToImg(folders.src + "started.jpg", folders.out + "started.png", imgprc::FormatJpg,
                                  imgprc::FormatPng, 0));
        QFile::remove(folders.src + "started.jpg");
        const QString first = folders.src + "p00." + QString(c.sourceFormat).toLower();
        // A TIFF source is made by converting a 1200 by 1000 BMP with compression code 1, no
        // compression.
        if (QByteArray(c.sourceFormat) == "TIF") {
            const QString bmp = MakePicture(folders.src + "p.bmp", 1200, 1000, "BMP");
            ASSERT_TRUE(imgbridge::Binding({imgbridge::Entry::ImgToImg})
                            .ImgToImg(bmp, first, imgprc::FormatBmp, imgprc::FormatTif, 1));
            QFile::remove(bmp);
        } else {
            MakePicture(first, 1200, 1000, c.sourceFormat);
        }
        // Eleven copies make twelve sources, p00 to p11, each 1200 * 1000 = 1.2 megapixels.
        // Two-digit padding keeps them sorted.
        for (int i = 1; i < 12; ++i)
            QFile::copy(first, folders.src + QStringLiteral("p%1.").arg(i, 2, 10, QChar('0')) +
                                   QString(c.sourceFormat).toLower());
        const imgbridge::test::LowerMagickLimits limits(12'000'000, 24'000'000);
        const auto run = [&](int lanes, const QString& out) {
            // The global thread pool's limit sets the lanes for this run and is restored
            // afterwards, so later tests are unaffected.
            QThreadPool::globalInstance()->setMaxThreadCount(lanes);
            QStringList failed;
            imgtools::StopFlag stop{false};
            ConvertThread(
                JobOf(folders.src, out, c.target, c.targetExt, 0),
                [&](const ConvertReport& r) {
                    if (!r.Error.isEmpty())
                        failed << r.Name;
                },
                stop);
            QThreadPool::globalInstance()->setMaxThreadCount(QThread::idealThreadCount());
            // An empty string means no file failed; otherwise the failed names show in the
            // assertion.
            return failed.join(u' ').toStdString();
        };
        QTemporaryDir one, eight;
        EXPECT_EQ(run(1, one.path() + "/"), "");
        EXPECT_EQ(run(8, eight.path() + "/"), "");
        const QStringList outputs = Entries(one.path());
        EXPECT_EQ(outputs.size(), 12);
        // Eight lanes must give the same names, and below the same bytes, as one lane.
        EXPECT_EQ(Entries(eight.path()).join(u' ').toStdString(), outputs.join(u' ').toStdString());
        for (const QString& name : outputs)
            EXPECT_TRUE(ReadBytes(eight.filePath(name)) == ReadBytes(one.filePath(name)))
                << name.toStdString();
    }
}
