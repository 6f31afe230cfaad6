#include "barcode/symbolset/Encoders.h"

#include <array>
#include <optional>

namespace symbolset {

namespace {

using DigitSet = std::array<std::string_view, 10>;

// The published EAN/UPC number sets, four elements a digit. Sets A (odd parity) and B (even
// parity) start with a space and form the left half; set C starts with a bar and forms the
// right half.
constexpr DigitSet SetA = {"2605", "1615", "1516", "0805", "0526", "0625", "0508", "0706", "0607", "2506"};
constexpr DigitSet SetB = {"0517", "0616", "1606", "0535", "1705", "0715", "3505", "1525", "2515", "1507"};
constexpr DigitSet SetC = {"7150", "6160", "6061", "5350", "5071", "5170", "5053", "5251", "5152", "7051"};

// The sets of the six left digits of EAN-13, selected by the leading digit.
constexpr std::array<std::string_view, 10> Ean13Parity = {
    "AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB", "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA",
};

// The parities of UPC-E number system 0 selected by the check digit ('E' even, 'o' odd);
// letters 2 to 6 of the same rows give the five-digit supplement's parities.
constexpr std::array<std::string_view, 10> UpcEParity = {
    "EEEooo", "EEoEoo", "EEooEo", "EEoooE", "EoEEoo", "EooEEo", "EoooEE", "EoEoEo", "EoEooE", "EooEoE",
};

constexpr std::string_view NormalGuard = "505";
constexpr std::string_view CentreGuard = "05050";
constexpr std::string_view UpcEEndGuard = "050505";
constexpr std::string_view SupplementStart = "506";
constexpr std::string_view SupplementDelineator = "05";

std::string_view Elements(const DigitSet& set, char digit) {
    return set[digit - '0'];
}

// The text padded to length digits, or nothing when it is not all digits or too long.
std::optional<std::string> FixedDigits(std::string_view text, size_t length) {
    if (!AllDigits(text) || text.size() > length)
        return std::nullopt;
    return PadLeftZeros(text, length);
}

// "505", the left digits in the given sets, the centre guard, the right digits in set C, "505".
Pattern TwoHalves(std::string_view left, std::string_view leftSets, std::string_view right) {
    Pattern pattern(NormalGuard);
    for (size_t i = 0; i < left.size(); ++i)
        pattern += Elements(leftSets[i] == 'A' ? SetA : SetB, left[i]);
    pattern += CentreGuard;
    for (char digit : right)
        pattern += Elements(SetC, digit);
    return pattern + Pattern(NormalGuard);
}

// The UPC-A number (without its check digit) that six UPC-E digits stand for.
std::string ExpandUpcE(std::string_view six, int numberSystem) {
    const std::string ns(1, static_cast<char>('0' + numberSystem));
    const std::string d(six);
    switch (d[5]) {
    case '0':
    case '1':
    case '2':
        return ns + d.substr(0, 2) + d[5] + "0000" + d.substr(2, 3);
    case '3':
        return ns + d.substr(0, 3) + "00000" + d.substr(3, 2);
    case '4':
        return ns + d.substr(0, 4) + "00000" + d[4];
    default:
        return ns + d.substr(0, 5) + "0000" + d[5];
    }
}

// The sets of the supplement's digits from its parity letters.
Pattern Supplement(std::string_view digits, std::string_view parities) {
    Pattern pattern(SupplementStart);
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0)
            pattern += SupplementDelineator;
        pattern += Elements(parities[i] == 'E' ? SetB : SetA, digits[i]);
    }
    return pattern;
}

} // namespace

std::string PadLeftZeros(std::string_view text, size_t n) {
    return text.size() >= n ? std::string(text) : std::string(n - text.size(), '0') + std::string(text);
}

std::string Mod10CheckDigit(std::string_view digits) {
    int sum = 0;
    for (size_t i = 0; i < digits.size(); ++i)
        sum += (digits[digits.size() - 1 - i] - '0') * (i % 2 == 0 ? 3 : 1);
    return std::string(digits) + static_cast<char>('0' + (10 - sum % 10) % 10);
}

std::string SupplementCheck(std::string_view digits) {
    const std::string_view rest = digits.substr(0, digits.empty() ? 0 : digits.size() - 1);
    int sum = 0;
    for (size_t i = 0; i < rest.size(); ++i)
        sum += (rest[rest.size() - 1 - i] - '0') * (i % 2 == 0 ? 3 : 9);
    return std::string(rest) + static_cast<char>('0' + sum % 10);
}

Pattern EncodeEan8(std::string_view text) {
    const std::optional<std::string> t = FixedDigits(text, 8);
    if (!t)
        return {};
    return TwoHalves(std::string_view(*t).substr(0, 4), "AAAA", std::string_view(*t).substr(4));
}

Pattern EncodeEan13(std::string_view text) {
    const std::optional<std::string> t = FixedDigits(text, 13);
    if (!t)
        return {};
    // The leading digit is not drawn: it shows through the sets of the next six.
    const std::string_view r = std::string_view(*t).substr(1);
    return TwoHalves(r.substr(0, 6), Ean13Parity[(*t)[0] - '0'], r.substr(6));
}

Pattern EncodeUpcA(std::string_view text) {
    const std::optional<std::string> t = FixedDigits(text, 12);
    if (!t)
        return {};
    return TwoHalves(std::string_view(*t).substr(0, 6), "AAAAAA", std::string_view(*t).substr(6));
}

Pattern EncodeUpcE(std::string_view text, int numberSystem) {
    const std::optional<std::string> t = FixedDigits(text, 7);
    if (!t)
        return {};
    // Six digits are drawn; the seventh character is not. The check digit is that of the UPC-A
    // number the six digits expand to, and shows only through their parities, which number
    // system 1 inverts.
    const std::string_view six = std::string_view(*t).substr(0, 6);
    const char check = Mod10CheckDigit(ExpandUpcE(six, numberSystem)).back();
    const std::string_view parities = UpcEParity[check - '0'];
    Pattern pattern(NormalGuard);
    for (size_t i = 0; i < six.size(); ++i) {
        const bool even = (parities[i] == 'E') == (numberSystem == 0);
        pattern += Elements(even ? SetB : SetA, six[i]);
    }
    return pattern + Pattern(UpcEEndGuard);
}

Pattern EncodeSupplement2(std::string_view text) {
    const std::optional<std::string> t = FixedDigits(text, 2);
    if (!t)
        return {};
    static constexpr std::array<std::string_view, 4> parities = {"oo", "oE", "Eo", "EE"};
    const int value = 10 * ((*t)[0] - '0') + ((*t)[1] - '0');
    return Supplement(*t, parities[value % 4]);
}

Pattern EncodeSupplement5(std::string_view text) {
    const std::optional<std::string> t = FixedDigits(text, 5);
    if (!t)
        return {};
    const char check = SupplementCheck(*t + "0").back();
    return Supplement(*t, UpcEParity[check - '0'].substr(1));
}

} // namespace symbolset
