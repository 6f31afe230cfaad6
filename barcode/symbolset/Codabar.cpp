#include "barcode/symbolset/Encoders.h"

#include <array>

namespace symbolset {

namespace {

struct CodabarEntry {
    char character;
    std::string_view elements;
};

// The published Codabar characters, seven elements each in the Code 39 notation ('5'/'6'
// narrow/wide bar, '0'/'1' narrow/wide space). A to D are the start and stop characters.
constexpr std::array<CodabarEntry, 20> CodabarTable = {{
    {'1', "5050615"}, {'2', "5051506"}, {'3', "6150505"}, {'4', "5060515"}, {'5', "6050515"},
    {'6', "5150506"}, {'7', "5150605"}, {'8', "5160505"}, {'9', "6051505"}, {'0', "5050516"},
    {'-', "5051605"}, {'$', "5061505"}, {':', "6050606"}, {'/', "6060506"}, {'.', "6060605"},
    {'+', "5060606"}, {'A', "5061515"}, {'B', "5151506"}, {'C', "5051516"}, {'D', "5051615"},
}};

std::string_view CodabarElements(char character) {
    for (const CodabarEntry& entry : CodabarTable)
        if (entry.character == character)
            return entry.elements;
    return {};
}

bool IsStartStop(char c) {
    return c >= 'A' && c <= 'D';
}

} // namespace

Pattern EncodeCodabar(std::string_view text) {
    Pattern pattern = Pattern(CodabarElements('A')) + '0';
    for (char c : text) {
        const std::string_view elements = CodabarElements(c);
        // A start/stop letter inside the data would end the symbol early for every reader.
        if (elements.empty() || IsStartStop(c))
            return {};
        pattern += elements;
        pattern += '0';
    }
    return pattern + Pattern(CodabarElements('B'));
}

} // namespace symbolset
