#include "barcode/symbolset/Encoders.h"

#include <array>

namespace symbolset {

namespace {

// Which of a digit's five elements are wide, row = digit: the published two-of-five table
// (element weights 1, 2, 4, 7, 0). Exactly two of five are wide.
constexpr std::array<std::string_view, 10> TwoOfFiveTable = {
    "00110", "10001", "01001", "11000", "00101", "10100", "01100", "00011", "10010", "01010",
};

bool Wide(char digit, int element) {
    return TwoOfFiveTable[digit - '0'][element] == '1';
}

char BarOf(char digit, int element) {
    return Wide(digit, element) ? '6' : '5';
}

char SpaceOf(char digit, int element) {
    return Wide(digit, element) ? '1' : '0';
}

} // namespace

Pattern EncodeInterleaved2of5(std::string_view text) {
    if (!AllDigits(text))
        return {};
    // Digits go in pairs, one carried by the bars and one by the spaces; the leading zero keeps
    // every digit of an odd count in the symbol.
    const std::string digits = text.size() % 2 == 1 ? "0" + std::string(text) : std::string(text);
    Pattern pattern = "5050";
    for (size_t k = 0; k < digits.size(); k += 2)
        for (int j = 0; j < 5; ++j) {
            pattern += BarOf(digits[k], j);
            pattern += SpaceOf(digits[k + 1], j);
        }
    return pattern + "605";
}

Pattern EncodeIndustrial2of5(std::string_view text) {
    if (!AllDigits(text))
        return {};
    // The bars carry the digit; every space is narrow.
    Pattern pattern = "606050";
    for (char digit : text)
        for (int j = 0; j < 5; ++j) {
            pattern += BarOf(digit, j);
            pattern += '0';
        }
    return pattern + "605060";
}

Pattern EncodeMatrix2of5(std::string_view text) {
    if (!AllDigits(text))
        return {};
    // Bars and spaces alternate within a digit, which ends with a narrow gap.
    Pattern pattern = "705050";
    for (char digit : text) {
        for (int j = 0; j < 5; ++j)
            pattern += j % 2 == 0 ? BarOf(digit, j) : SpaceOf(digit, j);
        pattern += '0';
    }
    return pattern + "70505";
}

} // namespace symbolset
