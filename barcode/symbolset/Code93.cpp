#include "barcode/symbolset/Encoders.h"
#include "barcode/symbolset/FullAscii.h"

#include <array>
#include <vector>

namespace symbolset {

namespace {

// Code 93 characters in value order; values 43-46 are the shift characters ($), (%), (/), (+),
// which a text writes as '[', ']', '{' and '}'.
constexpr std::string_view Code93Characters = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%[]{}";

// The published Code 93 widths in value order: six elements in modules, bar first.
constexpr std::array<std::string_view, 47> Code93Table = {
    "131112", "111213", "111312", "111411", "121113", "121212", "121311", "111114", "131211", "141111",
    "211113", "211212", "211311", "221112", "221211", "231111", "112113", "112212", "112311", "122112",
    "132111", "111123", "111222", "111321", "121122", "131121", "212112", "212211", "211122", "211221",
    "221121", "222111", "112122", "112221", "122121", "123111", "121131", "311112", "311211", "321111",
    "112131", "113121", "211131", "121221", "312111", "311121", "122211",
};
static_assert(Code93Characters.size() == Code93Table.size());

constexpr std::string_view Start = "111141";
// The seventh element is the termination bar.
constexpr std::string_view Stop = "1111411";

Pattern ValuePattern(size_t value) {
    return WidthsToPattern(Code93Table[value], 6);
}

// A check character: the values weighted from the right, 1 up to maxWeight and round again.
size_t CheckValue(const std::vector<size_t>& values, size_t maxWeight) {
    size_t sum = 0;
    for (size_t i = 0; i < values.size(); ++i)
        sum += values[values.size() - 1 - i] * (i % maxWeight + 1);
    return sum % 47;
}

} // namespace

Pattern EncodeCode93(std::string_view text) {
    std::vector<size_t> values;
    for (char c : text) {
        const size_t value = Code93Characters.find(c);
        if (value == std::string_view::npos)
            return {};
        values.push_back(value);
    }
    // C weighs the data from the right 1 … 20; K weighs C as 1 and the data from 2 … 15.
    values.push_back(CheckValue(values, 20));
    values.push_back(CheckValue(values, 15));

    Pattern pattern = WidthsToPattern(Start, 6);
    for (size_t value : values)
        pattern += ValuePattern(value);
    return pattern + WidthsToPattern(Stop, 7);
}

Pattern EncodeCode93Extended(std::string_view text) {
    const std::optional<std::string> expanded = ExpandFullAscii(text, "[]{}");
    return expanded ? EncodeCode93(*expanded) : Pattern();
}

} // namespace symbolset
