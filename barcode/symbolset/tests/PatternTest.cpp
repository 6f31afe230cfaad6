/*
 * Checks the helpers that turn width digits into pattern characters, measure pattern widths and
 * trim text.
 */
#include "barcode/symbolset/Pattern.h"

#include <gtest/gtest.h>

using namespace symbolset;

// Digits alternate bar, space, bar; a bar of width w becomes '4'+w and a space '0'+w-1, so
// "211214" gives "605153"; the count limits the digits read, so "4444" with 2 gives "83".
TEST(Pattern, WidthDigitsBecomeBarsAndSpacesAlternately) {
    EXPECT_EQ(WidthsToPattern("211214", 6), "605153");
    EXPECT_EQ(WidthsToPattern("2331112", 7), "6270506");
    EXPECT_EQ(WidthsToPattern("4444", 2), "83");
}

TEST(Pattern, EveryCharacterHasItsWidthAndKind) {
    const ModuleWidthSet widths = {1, 2, 3, 4};
    struct Case {
        char element;
        int width;
        ElementKind kind;
    } cases[] = {{'0', 1, ElementKind::Space},    {'3', 4, ElementKind::Space},
                 {'5', 1, ElementKind::Bar},      {'8', 4, ElementKind::Bar},
                 {'A', 1, ElementKind::ShortBar}, {'D', 4, ElementKind::ShortBar},
                 {'4', 0, ElementKind::Space},    {'9', 0, ElementKind::Space}};
    // '0'-'3' are spaces, '5'-'8' bars and 'A'-'D' short bars of the four set widths in order; '4'
    // and '9' are spaces of width 0.
    for (const Case& c : cases) {
        const ElementProps props = BarProps(c.element, widths);
        EXPECT_EQ(props.width, c.width) << c.element;
        EXPECT_EQ(props.kind, c.kind) << c.element;
    }
    EXPECT_EQ(PatternWidth("5061A1D", widths), 1 + 1 + 2 + 2 + 1 + 2 + 4);
}

TEST(Pattern, TrimDropsControlsSpacesAndHighBytesAtBothEnds) {
    EXPECT_EQ(TrimText(" 1234 "), "1234");
    EXPECT_EQ(TrimText("\t\r\n12 34\x01"), "12 34");
    // Octal escapes: 0x80, 0xff, 0xa0, 0x90.
    EXPECT_EQ(TrimText("\200\37712\240"), "12");
    // Only the ends are trimmed, so the 0x90 byte between the digits stays.
    EXPECT_EQ(TrimText("1\2202"), "1\2202");
    EXPECT_EQ(TrimText("   "), "");
    EXPECT_EQ(TrimText(""), "");
}
