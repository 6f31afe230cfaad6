/*
 * Pins the path helpers and the extension lookup to fixed input and output pairs, and each failure
 * prints the input that produced it.
 */
#include "imgprc/FileName.h"

#include <gtest/gtest.h>

using namespace imgprc;

TEST(FileName, TakesPathsApartAsTheToolsExpect) {
    struct Case {
        const char* input;
        const char* expected;
    };
    // The name is the text after the last slash, so a path that ends in a slash has an empty name.
    for (const Case& c : {Case{"/photos/a.jpg", "a.jpg"}, Case{"a.jpg", "a.jpg"}, Case{"/photos/", ""}})
        EXPECT_EQ(ExtractName(c.input).toStdString(), c.expected) << c.input;
    // The extension is whatever follows the last dot, even across a slash, so "/my.dir/file" gives
    // "dir/file"; with no dot the whole input comes back.
    for (const Case& c :
         {Case{"a.b.jpg", "jpg"}, Case{"abc", "abc"}, Case{"abc.", ""}, Case{"/my.dir/file", "dir/file"}})
        EXPECT_EQ(ExtractExt(c.input).toStdString(), c.expected) << c.input;
    // The replacement does see the slash: "/my.dir/file" gains ".BMP" instead of losing
    // "dir/file", and "a.jpg_temp" loses everything after its dot.
    for (const Case& c : {Case{"/p/a.jpg", "/p/a.BMP"}, Case{"/p/a.jpg_temp", "/p/a.BMP"},
                          Case{"abc", "abc.BMP"}, Case{"/my.dir/file", "/my.dir/file.BMP"}})
        EXPECT_EQ(ChangeExt(c.input, ".BMP").toStdString(), c.expected) << c.input;
}

// Lookup ignores case, as "GIF", "Jpg" and "Tif" show; "jpeg", "tiff" and the empty string all
// give 16.
TEST(FileName, ExtensionsMapToTheLibraryCodes) {
    struct Case {
        const char* ext;
        int code;
    } cases[] = {{"bmp", 1},
                 {"GIF", 2},
                 {"Jpg", 3},
                 {"png", 4},
                 {"Tif", 6},
                 {"tga", 7},
                 {"pcx", 8},
                 {"ras", 15},
                 {"jpeg", 16},
                 {"tiff", 16},
                 {"", 16},
                 {"cximage_format_unknown", 0},
                 {"CMAX_IMAGE_FORMATS", 16}};
    for (const Case& c : cases)
        EXPECT_EQ(ExtToImageFormat(c.ext), c.code) << c.ext;
}
