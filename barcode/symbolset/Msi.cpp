#include "barcode/symbolset/Encoders.h"

#include <array>

namespace symbolset {

namespace {

// The four bits of a digit from the most significant: 0 as narrow bar and wide space, 1 as
// wide bar and narrow space.
constexpr std::array<std::string_view, 10> MsiTable = {
    "51515151", "51515160", "51516051", "51516060", "51605151",
    "51605160", "51606051", "51606060", "60515151", "60515160",
};

// Twice a decimal number, written in decimal.
std::string Doubled(std::string_view decimal) {
    std::string result(decimal.size() + 1, '0');
    int carry = 0;
    for (size_t i = decimal.size(); i-- > 0;) {
        const int twice = 2 * (decimal[i] - '0') + carry;
        result[i + 1] = static_cast<char>('0' + twice % 10);
        carry = twice / 10;
    }
    result[0] = static_cast<char>('0' + carry);
    return result;
}

// The modulo-10 check digit: the digits in the odd places from the right (the rightmost is
// place 1), read as one number and doubled, give the sum of their digits; the digits in the
// even places are added. Kept in decimal text so that any length works.
char MsiCheckDigit(std::string_view digits) {
    std::string odd;
    int evenSum = 0;
    for (size_t i = 0; i < digits.size(); ++i) {
        const size_t placeFromRight = digits.size() - i;
        if (placeFromRight % 2 == 1)
            odd += digits[i];
        else
            evenSum += digits[i] - '0';
    }
    const int s = DigitSum(Doubled(odd)) + evenSum;
    return static_cast<char>('0' + (10 - s % 10) % 10);
}

} // namespace

int DigitSum(std::string_view decimal) {
    int sum = 0;
    for (char c : decimal)
        sum += c - '0';
    return sum;
}

Pattern EncodeMsi(std::string_view text) {
    if (!AllDigits(text))
        return {};
    Pattern pattern = "60";
    for (char digit : text)
        pattern += MsiTable[digit - '0'];
    pattern += MsiTable[MsiCheckDigit(text) - '0'];
    return pattern + "515";
}

} // namespace symbolset
