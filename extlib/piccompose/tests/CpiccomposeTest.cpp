/*
 * Checks how Cpiccompose binds the twelve library entries: the shared instance loads the library
 * from the program folder and is the same object on each call, while a missing file or a bare
 * library name leaves every entry null.
 */
#include "extlib/piccompose/Cpiccompose.h"

#include "platform/fs/Folders.h"
#include "tests/harness/TestMain.h"

#include <gtest/gtest.h>

namespace {

bool AllEntries(const Cpiccompose& lib) {
    return lib.Init && lib.Release && lib.Save && lib.DrawTextInPic && lib.piccompose && lib.CreatePic &&
           lib.Resample && lib.LoadImageFromFile && lib.GetHeight && lib.GetWidth && lib.DrawLine &&
           lib.SetResolution;
}

bool NoEntry(const Cpiccompose& lib) {
    return !lib.Init && !lib.Release && !lib.Save && !lib.DrawTextInPic && !lib.piccompose &&
           !lib.CreatePic && !lib.Resample && !lib.LoadImageFromFile && !lib.GetHeight && !lib.GetWidth &&
           !lib.DrawLine && !lib.SetResolution;
}

TEST(CpiccomposeTest, ProgramInstanceLoadsTheLibraryOfTheProgramFolder) {
    zz::fs::SetProgramDir(zz::test::BinDir());
    EXPECT_TRUE(AllEntries(ThePiccompose()));
    EXPECT_EQ(&ThePiccompose(), &ThePiccompose());
}

TEST(CpiccomposeTest, MissingLibraryLeavesEveryEntryNull) {
    EXPECT_TRUE(NoEntry(Cpiccompose(zz::test::BinDir() + "/no-such-library.so")));
    // A bare name is expected to find nothing here, rather than whatever the loader's search path
    // would yield.
    EXPECT_TRUE(NoEntry(Cpiccompose(QStringLiteral("libpiccompose.so")))); // never by bare name
}

} // namespace
