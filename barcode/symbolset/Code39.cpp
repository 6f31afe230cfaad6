#include "barcode/symbolset/Encoders.h"
#include "barcode/symbolset/FullAscii.h"

#include <array>

namespace symbolset {

namespace {

struct Code39Entry {
    char character;
    std::string_view elements;
};

// The published Code 39 characters, nine elements each starting with a bar: '5' narrow bar,
// '6' wide bar, '0' narrow space, '1' wide space; three of the nine are wide.
constexpr std::array<Code39Entry, 44> Code39Table = {{
    {'0', "505160605"}, {'1', "605150506"}, {'2', "506150506"}, {'3', "606150505"}, {'4', "505160506"},
    {'5', "605160505"}, {'6', "506160505"}, {'7', "505150606"}, {'8', "605150605"}, {'9', "506150605"},
    {'A', "605051506"}, {'B', "506051506"}, {'C', "606051505"}, {'D', "505061506"}, {'E', "605061505"},
    {'F', "506061505"}, {'G', "505051606"}, {'H', "605051605"}, {'I', "506051605"}, {'J', "505061605"},
    {'K', "605050516"}, {'L', "506050516"}, {'M', "606050515"}, {'N', "505060516"}, {'O', "605060515"},
    {'P', "506060515"}, {'Q', "505050616"}, {'R', "605050615"}, {'S', "506050615"}, {'T', "505060615"},
    {'U', "615050506"}, {'V', "516050506"}, {'W', "616050505"}, {'X', "515060506"}, {'Y', "615060505"},
    {'Z', "516060505"}, {'-', "515050606"}, {'.', "615050605"}, {' ', "516050605"}, {'*', "515060605"},
    {'$', "515151505"}, {'/', "515150515"}, {'+', "515051515"}, {'%', "505151515"},
}};

constexpr std::string_view StartStop = "515060605";

const Code39Entry* FindCode39(char character) {
    for (const Code39Entry& entry : Code39Table)
        if (entry.character == character)
            return &entry;
    return nullptr;
}

} // namespace

Pattern EncodeCode39(std::string_view text) {
    Pattern pattern = Pattern(StartStop) + '0';
    for (char c : text) {
        const Code39Entry* entry = FindCode39(c);
        // A '*' inside the data would end the symbol early for every reader.
        if (entry == nullptr || c == '*')
            return {};
        pattern += entry->elements;
        pattern += '0';
    }
    return pattern + Pattern(StartStop);
}

Pattern EncodeCode39Extended(std::string_view text) {
    const std::optional<std::string> expanded = ExpandFullAscii(text, "$%/+");
    return expanded ? EncodeCode39(*expanded) : Pattern();
}

} // namespace symbolset
