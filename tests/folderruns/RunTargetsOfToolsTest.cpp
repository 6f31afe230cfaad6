#include "imgprc/FileName.h"
#include "imgtools/PictureFolder.h"
#include "imgtools/RunFolders.h"
#include "imgtools/tests/LanesCheck.h"
#include "imgtools/tests/Pictures.h"
#include "tools/piccontrast/Contrast.h"
#include "tools/picconvert/Conversion.h"
#include "tools/picrotate/Rotation.h"

#include <QFileInfo>
#include <functional>
#include <vector>

using namespace imgtools::test;

namespace {

// One report of a folder run, as each tool's report tells it.
struct Outcome {
    QString name;   // the picture's
    QString output; // the file its report stands for
    QString error;
};

template <class Job, class Report>
std::vector<Outcome> Collect(void (*worker)(Job, const imgtools::Reporter<Report>&,
                                            const imgtools::StopFlag&),
                             const Job& job, const std::function<Outcome(const Report&)>& outcomeOf) {
    std::vector<Outcome> outcomes;
    imgtools::StopFlag stop{false};
    worker(
        job, [&](const Report& r) { outcomes.push_back(outcomeOf(r)); }, stop);
    return outcomes;
}

// A tool's folder run over the pictures it takes in src into the output folder as typed, with
// settings that keep a picture's colours: conversion to JPG, a turn by 0 degrees, contrast left
// as it is.
struct Tool {
    const char* name;
    std::function<std::vector<Outcome>(const QString& src, const QString& output)> run;
};

const std::vector<Tool>& Tools() {
    static const std::vector<Tool> tools = {
        {"picconvert",
         [](const QString& src, const QString& output) {
             picconvert::ConvertJob job;
             job.SourceFolder = src;
             job.ExportFolder = output;
             job.TargetExt = "JPG";
             job.TargetFormat = imgprc::FormatJpg;
             job.Quality = 95;
             job.Files = picconvert::ListSources(src, imgprc::FormatUnknown);
             return Collect<picconvert::ConvertJob, picconvert::ConvertReport>(
                 picconvert::ConvertThread, job, [&](const picconvert::ConvertReport& r) {
                     return Outcome{r.Name, picconvert::DestinationOf(job, r.Name), r.Error};
                 });
         }},
        {"picrotate",
         [](const QString& src, const QString& output) {
             picrotate::IMG_INFO_IN job;
             job.strSrcDir = src;
             job.strDstDir = output;
             job.nAngle = 0;
             job.Files = imgtools::ListPictures(src);
             return Collect<picrotate::IMG_INFO_IN, picrotate::IMG_INFO_OUT>(
                 picrotate::RotateThread, job, [&](const picrotate::IMG_INFO_OUT& r) {
                     return Outcome{job.Files[r.nIndex - 1], r.strDstPath, r.strError};
                 });
         }},
        {"piccontrast",
         [](const QString& src, const QString& output) {
             piccontrast::IMG_INFO_IN job;
             job.strSrcDir = src;
             job.strDstDir = output;
             job.bAuto = false; // a = 0 and b = 0: the picture as it is
             job.Files = imgtools::ListPictures(src);
             return Collect<piccontrast::IMG_INFO_IN, piccontrast::IMG_INFO_OUT>(
                 piccontrast::ContrastThread, job, [&](const piccontrast::IMG_INFO_OUT& r) {
                     return Outcome{job.Files[r.nIndex - 1], r.strDstPath, r.strError};
                 });
         }},
    };
    return tools;
}

enum ToolIndex { kConvert, kRotate, kContrast };

// A picture of one colour, so an output shows which picture it came from.
struct Picture {
    QString name;
    QRgb colour;
};

const QRgb kGreen = qRgb(40, 200, 40);

void Make(const QString& folder, const std::vector<Picture>& pictures) {
    for (const Picture& p : pictures)
        MakePicture(folder + p.name, 40, 30, imgprc::ExtractExt(p.name).toUpper().toLatin1().constData(),
                    p.colour, p.colour);
}

// The folder holds exactly pictures, each of its colour (through JPEG passes).
void ExpectFolder(const QString& folder, const std::vector<Picture>& pictures, const std::string& what) {
    QStringList names;
    for (const Picture& p : pictures) {
        names << p.name;
        EXPECT_TRUE(HasHalves(QImage(folder + p.name), p.colour, p.colour, 40))
            << what << " " << p.name.toStdString();
    }
    names.sort();
    EXPECT_EQ(Entries(folder), names) << what;
}

// Where a case's run reads and writes, made in a fresh folder root.
struct Layout {
    QString src;    // the source folder
    QString output; // the output folder as the user typed it
    QString landed; // where the outputs land
};

Layout Apart(const QString& root) {
    EXPECT_TRUE(QDir(root).mkpath("src") && QDir(root).mkpath("out"));
    return {root + "/src/", root + "/out/", root + "/out/"};
}

// The source folder b/out, typed as a/link/../out with a/link a link to b/c: the system takes
// the link first, so the outputs land in b/out, among the sources.
Layout ThroughALinkAndDots(const QString& root) {
    EXPECT_TRUE(QDir(root).mkpath("b/out") && QDir(root).mkpath("b/c") && QDir(root).mkpath("a"));
    EXPECT_TRUE(QFile::link(root + "/b/c", root + "/a/link"));
    return {root + "/b/out/", root + "/a/link/../out/", root + "/b/out/"};
}

struct Case {
    ToolIndex tool;
    std::vector<Picture> pictures; // of the source folder
    QStringList refused;           // pictures whose target the run must not write
    std::vector<Picture> landed;   // the folder the outputs land in, after the run
};

// Runs c on one lane and on eight: every picture is reported, the refused ones naming their
// target and the others done, each with its file there; the folder the outputs land in then
// holds exactly c.landed.
void ExpectRun(const Case& c, Layout (*layoutIn)(const QString& root)) {
    zz::fs::SetProgramDir(zz::test::BinDir()); // where the conversion library is
    const Tool& tool = Tools()[c.tool];
    for (const int lanes : {1, 8}) {
        const std::string what = std::string(tool.name) + " on " + std::to_string(lanes) + " lanes";
        QTemporaryDir root;
        const Layout layout = layoutIn(root.path());
        Make(layout.src, c.pictures);
        const std::vector<Outcome> outcomes =
            OnLanes(lanes, [&] { return tool.run(layout.src, layout.output); });
        ASSERT_EQ(outcomes.size(), c.pictures.size()) << what;
        for (const Outcome& o : outcomes) {
            const bool refused = c.refused.contains(o.name);
            EXPECT_EQ(
                o.error.toStdString(),
                (refused ? imgtools::TargetTaken(imgprc::ExtractName(o.output)) : QString()).toStdString())
                << what << " " << o.name.toStdString();
            if (!refused) {
                EXPECT_TRUE(QFileInfo::exists(o.output)) << what << " " << o.name.toStdString();
            }
        }
        ExpectFolder(layout.landed, c.landed, what);
    }
}

} // namespace

// Two pictures whose outputs differ only in letter case have one output: the first in file order
// writes it, the second is passed over and named, never reported done over the other's file.
TEST(FolderRunTargets, OutputsDifferingOnlyInCaseAreOneFileOnAnyNumberOfLanes) {
    const std::vector<Picture> sameStem = {{"A.JPG", kRed}, {"a.jpg", kGreen}};
    const std::vector<Case> cases = {
        {kConvert, {{"a.bmp", kRed}, {"A.jpg", kGreen}}, {"A.jpg"}, {{"a.JPG", kRed}}},
        {kConvert, sameStem, {"a.jpg"}, {{"A.JPG", kRed}}},
        {kRotate, sameStem, {"a.jpg"}, {{"A.JPG", kRed}}},
        {kContrast, sameStem, {"a.jpg"}, {{"A.JPG", kRed}}},
    };
    for (const Case& c : cases)
        ExpectRun(c, Apart);
}

// An output folder spelt through a link and ".." is the source folder it leads to: no output
// replaces a source but its own.
TEST(FolderRunTargets, AnOutputFolderThroughALinkAndDotsIsTheFolderItLeadsTo) {
    const std::vector<Picture> sameStem = {{"P1.JPG", kRed}, {"p1.jpg", kGreen}};
    const std::vector<Case> cases = {
        // p1.bmp would turn into the source p1.JPG; p1.JPG's own target is itself.
        {kConvert,
         {{"p1.JPG", kGreen}, {"p1.bmp", kRed}},
         {"p1.bmp"},
         {{"p1.JPG", kGreen}, {"p1.bmp", kRed}}},
        {kRotate, sameStem, {"p1.jpg"}, sameStem},
        {kContrast, sameStem, {"p1.jpg"}, sameStem},
        {kRotate, {{"p1.jpg", kRed}, {"p2.bmp", kGreen}}, {}, {{"p1.jpg", kRed}, {"p2.bmp", kGreen}}},
    };
    for (const Case& c : cases)
        ExpectRun(c, ThroughALinkAndDots);
}
