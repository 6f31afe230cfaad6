#include "platform/fs/RunTargets.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using zz::fs::RunTargets;

TEST(RunTargets, NeverReplacesAnotherSourceOrWhatTheRunWrote) {
    RunTargets targets;
    targets.AddSources("/in/", {"IMG.BMP", "IMG.JPG", "a.bmp", "a.png"});
    // IMG.BMP turned into a JPEG beside the photo IMG.JPG.
    EXPECT_FALSE(targets.Claim("/in/IMG.JPG", "/in/IMG.BMP"));
    // a.bmp and a.png both turned into a.JPG elsewhere: the second is refused.
    EXPECT_TRUE(targets.Claim("/out/a.JPG", "/in/a.bmp"));
    EXPECT_FALSE(targets.Claim("/out//a.JPG", "/in/a.png"));
    // A result written over its own source, when the user agreed, once.
    EXPECT_TRUE(targets.Claim("/in/./a.png", "/in/a.png"));
    EXPECT_FALSE(targets.Claim("/in/a.png", "/in/a.png"));
    // Sources learnt later count from then on.
    targets.AddSource("/in/MV00001.jpg");
    EXPECT_FALSE(targets.Claim("/in/MV00001.jpg"));
    EXPECT_TRUE(targets.Claim("/in/MV00002.jpg"));
}

// Names that differ only in case are one file, for sources and written targets alike, whatever
// the disk does with them.
TEST(RunTargets, NamesDifferingInCaseAreOneFile) {
    RunTargets targets;
    targets.AddSources("/in/", {"IMG.jpg", "a.bmp"});
    EXPECT_FALSE(targets.Claim("/in/IMG.JPG", "/in/IMG.BMP"));
    EXPECT_TRUE(targets.Claim("/in/A.BMP", "/in/a.bmp"));
    EXPECT_TRUE(targets.Claim("/out/a.JPG"));
    EXPECT_FALSE(targets.Claim("/out/A.jpg"));
    EXPECT_TRUE(targets.IsSameFile("/in/a.bmp", "/in//A.BMP"));
    EXPECT_FALSE(targets.IsSameFile("/in/a.bmp", "/out/a.bmp"));
}

// A folder reached through a link, or spelt with "..", is the folder itself: an output there
// over another source is refused as it is in the folder's own spelling.
TEST(RunTargets, KnowsAFolderThroughALinkOrDots) {
    QTemporaryDir dir;
    const QString in = dir.filePath("in");
    ASSERT_TRUE(QDir().mkpath(in));
    ASSERT_TRUE(QFile::link(in, dir.filePath("link")));
    RunTargets targets;
    targets.AddSources(in, {"IMG.BMP", "IMG.JPG"});
    EXPECT_FALSE(targets.Claim(dir.filePath("link/IMG.JPG"), in + "/IMG.BMP"));
    EXPECT_FALSE(targets.Claim(in + "/../link/IMG.JPG", in + "/IMG.BMP"));
    EXPECT_TRUE(targets.Claim(dir.filePath("link/IMG.BMP"), in + "/IMG.BMP"));
    EXPECT_TRUE(targets.Claim(dir.filePath("missing/IMG.JPG")));
}

// "a/link/../in" is where the system goes: the parent of the link's target, not "a/in". The
// folder is resolved before its ".." is taken away.
TEST(RunTargets, ResolvesALinkBeforeTheDotsAfterIt) {
    QTemporaryDir dir;
    const QString in = dir.filePath("b/in");
    ASSERT_TRUE(QDir().mkpath(in));
    ASSERT_TRUE(QDir().mkpath(dir.filePath("b/c")));
    ASSERT_TRUE(QDir().mkpath(dir.filePath("a")));
    ASSERT_TRUE(QFile::link(dir.filePath("b/c"), dir.filePath("a/link")));
    const QString spelt = dir.filePath("a/link/../in/");
    RunTargets targets;
    targets.AddSources(in, {"p1.JPG", "p1.bmp"});
    EXPECT_FALSE(targets.Claim(spelt + "p1.JPG", in + "/p1.bmp"));
    EXPECT_TRUE(targets.IsSameFile(spelt + "p1.bmp", in + "/p1.bmp"));
    EXPECT_TRUE(targets.Claim(spelt + "p1.bmp", in + "/p1.bmp"));
}
