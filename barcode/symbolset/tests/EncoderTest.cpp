#include "barcode/symbolset/Encoders.h"
#include "barcode/symbolset/SymbologyTable.h"

#include <gtest/gtest.h>

#include <string>

using namespace symbolset;

namespace {

// Module widths of the published tables (bar first) as pattern characters, written out here
// independently of the library.
std::string W(std::string_view widths) {
    std::string pattern;
    for (size_t i = 0; i < widths.size(); ++i)
        pattern += static_cast<char>(i % 2 == 0 ? '5' + (widths[i] - '1') : '0' + (widths[i] - '1'));
    return pattern;
}

using S = std::string;

std::string Encode(int type, std::string_view text) {
    return SymbologyTable.at(type).encode(text);
}

// Code 39 characters (published bit patterns read as narrow/wide elements).
const std::string Star = "515060605", C39A = "605051506", C39B = "506051506", C39M = "606050515",
                  C39Plus = "515051515", C39Slash = "515150515";
// Codabar start A and stop B, and the digit 1.
const std::string CbA = "5061515", CbB = "5151506", Cb1 = "5050615";
// EAN/UPC guards and digit sets.
const std::string Guard = "505", Centre = "05050", UpcEEnd = "050505";
const char* const SetA[] = {"2605", "1615", "1516", "0805", "0526", "0625", "0508", "0706", "0607", "2506"};
const char* const SetB[] = {"0517", "0616", "1606", "0535", "1705", "0715", "3505", "1525", "2515", "1507"};
const char* const SetC[] = {"7150", "6160", "6061", "5350", "5071", "5170", "5053", "5251", "5152", "7051"};
// Code 93 start and stop, Code 128 starts, FNC1 and stop.
const std::string C93Start = W("111141"), C93Stop = W("1111411");
const std::string StartA = W("211412"), StartB = W("211214"), StartC = W("211232"), Fnc1 = W("411131"),
                  C128Stop = W("2331112");

struct Case {
    int type;
    std::string text;
    std::string pattern;
};

} // namespace

TEST(Encoders, PatternsEqualTheOnesWorkedOutFromThePublishedTables) {
    const Case cases[] = {
        // Interleaved: 1 (WNNNW) in the bars with 2 (NWNNW) in the spaces, then 3 with 4.
        {0, "1234", S("5050") + "6051505061" + "6060515051" + "605"},
        // An odd count gets a leading zero: 0 with 1, then 2 with 3.
        {0, "123", S("5050") + "5150606051" + "5161505060" + "605"},
        {1, "", S("606050") + "605060"},
        {1, "7", S("606050") + "5050506060" + "605060"},
        {2, "7", S("705050") + "50516" + "0" + "70505"},
        {3, "", Star + "0" + Star},
        {3, "AB", Star + "0" + C39A + "0" + C39B + "0" + Star},
        // Full ASCII: a is +A, - is /M.
        {4, "a-", Star + "0" + C39Plus + "0" + C39A + "0" + C39Slash + "0" + C39M + "0" + Star},
        {12, "", CbA + "0" + CbB},
        {12, "1", CbA + "0" + Cb1 + "0" + CbB},
        // MSI 1234: N = 24, DigitSum(48) = 12, + 3 + 1 = 16, check digit 4.
        {10, "1234", S("60") + "51515160" + "51516051" + "51516060" + "51605151" + "51605151" + "515"},
        {11, "12", S("51") + "A1A1A15151" + "A1A151A151" + "5"},
        // TEST: C = 8, K = 22 (M).
        {8, "TEST",
         C93Start + W("211221") + W("221211") + W("211122") + W("211221") + W("131211") + W("111222") +
             C93Stop},
        {5, "A", StartA + W("111323") + W("111323") + C128Stop},
        // {} are set B values 91 and 93; check (104 + 91 + 2 x 93) mod 103 = 72.
        {6, "{}", StartB + W("412121") + W("111341") + W("122411") + C128Stop},
        {6, "", StartB + W("222122") + C128Stop},
        // 12345 as 01 23 45; check (105 + 1 + 2 x 23 + 3 x 45) mod 103 = 81.
        {7, "12345", StartC + W("222122") + W("312131") + W("113123") + W("121142") + C128Stop},
        // FNC1 at weight 1; check (105 + 102 + 2 x 12) mod 103 = 25.
        {22, "12", StartC + Fnc1 + W("112232") + W("321122") + C128Stop},
        {13, "123",
         Guard + SetA[0] + SetA[0] + SetA[0] + SetA[0] + Centre + SetC[0] + SetC[1] + SetC[2] + SetC[3] +
             Guard},
        // Leading 5 selects ABBAAB.
        {14, "5901234123457",
         Guard + SetA[9] + SetB[0] + SetB[1] + SetA[2] + SetA[3] + SetB[4] + Centre + SetC[1] + SetC[2] +
             SetC[3] + SetC[4] + SetC[5] + SetC[7] + Guard},
        // Twelve digits get a leading 0, which selects AAAAAA.
        {14, "400638133393",
         Guard + SetA[4] + SetA[0] + SetA[0] + SetA[6] + SetA[3] + SetA[8] + Centre + SetC[1] + SetC[3] +
             SetC[3] + SetC[3] + SetC[9] + SetC[3] + Guard},
        {15, "36000291452",
         Guard + SetA[0] + SetA[3] + SetA[6] + SetA[0] + SetA[0] + SetA[0] + Centre + SetC[2] + SetC[9] +
             SetC[1] + SetC[4] + SetC[5] + SetC[2] + Guard},
        // 123456 becomes 0123456; 012345 expands to 00123400005, check 7: EoEoEo.
        {16, "123456", Guard + SetB[0] + SetA[1] + SetB[2] + SetA[3] + SetB[4] + SetA[5] + UpcEEnd},
        // Number system 1: 10123400005 has the check 4, EoEEoo, drawn in the opposite sets.
        {17, "123456", Guard + SetA[0] + SetB[1] + SetA[2] + SetA[3] + SetB[4] + SetB[5] + UpcEEnd},
        // 123450 expands to 01200000345, check 5: EooEEo.
        {16, "1234500", Guard + SetB[1] + SetA[2] + SetA[3] + SetB[4] + SetB[5] + SetA[0] + UpcEEnd},
        // 34 mod 4 = 2: even, odd.
        {18, "34", "506" + std::string(SetB[3]) + "05" + SetA[4]},
        // Check (3 x 9 + 9 x 6) mod 10 = 1: EoEoo.
        {19, "12345",
         "506" + std::string(SetB[1]) + "05" + SetA[2] + "05" + SetB[3] + "05" + SetA[4] + "05" + SetA[5]},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Encode(c.type, c.text), c.pattern) << "type " << c.type << " text " << c.text;
}

TEST(Encoders, TextsThatCannotBeEncodedAsGivenGiveNoPattern) {
    struct Refused {
        int type;
        std::string text;
    } cases[] = {
        {0, "12a4"},
        {1, "1 2"},
        {2, "-1"},
        {10, "1.5"},
        {11, "12x"},
        {3, "abc"},
        {3, "A*B"},
        {3, "A\x01"},
        {4, "A\x80"},
        {4, "\xff"},
        {12, "1A2"},
        {12, "1D"},
        {12, "a"},
        {8, "test"},
        {9, "\xc3\xa9"},
        {5, "abc"},
        {5, "A\t"},
        {6, "\x7f"},
        {6, "\xe4"},
        {7, "12 3"},
        {22, "1x"},
        {20, "a"},
        {13, "123456789"},
        {14, "12345678901234"},
        {15, "1234567890123"},
        {16, "12345678"},
        {17, "1a"},
        {18, "123"},
        {19, "123456"},
        {14, "5901234x23457"},
    };
    for (const Refused& c : cases)
        EXPECT_EQ(Encode(c.type, c.text), "") << "type " << c.type << " text " << c.text;
}

TEST(Encoders, FullAsciiFormsEncodeTheirShiftPairs) {
    EXPECT_EQ(Encode(4, "abc"), Encode(3, "+A+B+C"));
    EXPECT_EQ(Encode(4, std::string("\0\x7f !", 4)), Encode(3, "%U%T /A"));
    EXPECT_EQ(Encode(9, "abc"), Encode(8, "}A}B}C"));
    EXPECT_EQ(Encode(9, std::string("\0\x01!-.", 5)), Encode(8, "]U[A{A{M{N"));
}

TEST(Encoders, Code93WeightsStartAgainAfterTwentyAndFifteen) {
    // A and twenty zeros: C = 10 x 1 = 10 (A), K = 10 x 7 + 10 = 80 mod 47 = 33 (X).
    const std::string pattern = Encode(8, "A" + std::string(20, '0'));
    EXPECT_TRUE(pattern.ends_with(W("211113") + W("112221") + C93Stop));
}

TEST(Encoders, CheckDigitHelpers) {
    EXPECT_EQ(Mod10CheckDigit("590123412345"), "5901234123457");
    EXPECT_EQ(Mod10CheckDigit("03600029145"), "036000291452");
    EXPECT_EQ(SupplementCheck("123450"), "123451");
    EXPECT_EQ(SupplementCheck("000070"), "000071");
    EXPECT_EQ(PadLeftZeros("7", 5), "00007");
    EXPECT_EQ(PadLeftZeros("123456", 5), "123456");
    EXPECT_EQ(DigitSum("48"), 12);
    EXPECT_EQ(DigitSum(""), 0);
}

TEST(Encoders, MsiCheckDigitHoldsForLongTexts) {
    // A hundred nines: 2 x (fifty nines) = 1, forty-nine nines, 8: 450; plus fifty nines: 900.
    const std::string pattern = Encode(10, std::string(100, '9'));
    ASSERT_EQ(pattern.size(), 2 + 101 * 8 + 3);
    EXPECT_EQ(pattern.substr(2 + 100 * 8, 8), "51515151");
}

TEST(Encoders, SymbologyTableNamesAndDigitsOnlyRows) {
    ASSERT_EQ(SymbologyTable.size(), 23u);
    EXPECT_EQ(SymbologyTable[0].name, "2_5_interleaved");
    EXPECT_EQ(SymbologyTable[12].name, "Codebar");
    EXPECT_EQ(SymbologyTable[22].name, "EAN128C");
    std::string digitsOnly;
    for (const Symbology& row : SymbologyTable)
        digitsOnly += row.digitsOnly ? 'y' : 'n';
    EXPECT_EQ(digitsOnly, "yyynnnnynnyynyyyyyyynny");
}
