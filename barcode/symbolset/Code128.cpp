#include "barcode/symbolset/Encoders.h"

#include <array>
#include <optional>
#include <vector>

namespace symbolset {

namespace {

// The published Code 128 widths in value order 0-102: six elements in modules, bar first.
// The character columns follow from the value: set A holds the bytes 32-95 at values 0-63,
// set B the bytes 32-126 at values 0-94, set C the pairs "00"-"99" at values 0-99.
constexpr std::array<std::string_view, 103> Code128Table = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
    "114131", "311141", "411131",
};

constexpr int Fnc1 = 102;
constexpr std::array<int, 3> StartValue = {103, 104, 105};
constexpr std::array<std::string_view, 3> StartWidths = {"211412", "211214", "211232"};
// The seventh element is the termination bar.
constexpr std::string_view Stop = "2331112";

std::optional<int> CharacterValue(char c, Code128Set set) {
    const int last = set == Code128Set::A ? 95 : 126;
    if (c < 32 || c > last)
        return std::nullopt;
    return c - 32;
}

// The values of the text's characters, or nothing when the set cannot write one of them.
std::optional<std::vector<int>> DataValues(std::string_view text, Code128Set set) {
    std::vector<int> values;
    if (set == Code128Set::C) {
        if (!AllDigits(text))
            return std::nullopt;
        const std::string digits = text.size() % 2 == 1 ? "0" + std::string(text) : std::string(text);
        for (size_t i = 0; i < digits.size(); i += 2)
            values.push_back(10 * (digits[i] - '0') + (digits[i + 1] - '0'));
        return values;
    }
    for (char c : text) {
        const std::optional<int> value = CharacterValue(c, set);
        if (!value)
            return std::nullopt;
        values.push_back(*value);
    }
    return values;
}

} // namespace

Pattern EncodeCode128(std::string_view text, Code128Set set, bool fnc1) {
    std::optional<std::vector<int>> values = DataValues(text, set);
    if (!values)
        return {};
    if (fnc1)
        values->insert(values->begin(), Fnc1);

    const auto setIndex = static_cast<size_t>(set);
    Pattern pattern = WidthsToPattern(StartWidths[setIndex], 6);
    // The check value weighs the start 1 and every later value by its position.
    int sum = StartValue[setIndex];
    int weight = 1;
    for (int value : *values) {
        pattern += WidthsToPattern(Code128Table[value], 6);
        sum += value * weight++;
    }
    pattern += WidthsToPattern(Code128Table[sum % 103], 6);
    return pattern + WidthsToPattern(Stop, 7);
}

} // namespace symbolset
