/*
 * Checks that DynamicLibrary refuses a bare library name, loads a probe library built beside the
 * tests, resolves one export and misses another, and that LibraryPath maps .dll names
 * case-insensitively into the program folder.
 */
#include "platform/app/DynamicLibrary.h"
#include "platform/fs/Folders.h"

#include <gtest/gtest.h>

TEST(DynamicLibrary, LoadsByAbsolutePathOnlyAndResolvesExports) {
    zz::DynamicLibrary lib;
    // A bare name fails before dlopen is tried, yet Error is still set.
    EXPECT_FALSE(lib.Open("libdynlib_probe.so"));
    EXPECT_FALSE(lib.Error().isEmpty());
    ASSERT_TRUE(lib.Open(QStringLiteral(ZZ_TEST_BIN "/libdynlib_probe.so"))) << lib.Error().toStdString();
    auto answer = reinterpret_cast<int (*)()>(lib.Symbol("ProbeAnswer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(lib.Symbol("Missing"), nullptr);
    lib.Close();
    EXPECT_FALSE(lib.IsOpen());
    EXPECT_FALSE(lib.Open(QStringLiteral(ZZ_TEST_BIN "/no-such-library.so")));
}

TEST(DynamicLibrary, DllNamesMapToLibrariesBesideTheProgram) {
    zz::fs::SetProgramDir("/opt/zz/bin");
    EXPECT_EQ(zz::LibraryPath("imgbridge.dll"), "/opt/zz/bin/libimgbridge.so");
    EXPECT_EQ(zz::LibraryPath("piccompose.DLL"), "/opt/zz/bin/libpiccompose.so");
}
