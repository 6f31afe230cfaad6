#pragma once

#include "barcode/symbolset/Pattern.h"

#include <algorithm>
#include <string>
#include <string_view>

// One encoder per symbology, text in, pattern out. An encoder gives the empty pattern when the
// text cannot be encoded as given (a character outside the symbology's set, more digits than
// the symbol holds): a symbol that reads as other data than was asked for is worse than none.
// Short texts of the fixed-length EAN/UPC types are padded with leading zeros.
namespace symbolset {

inline bool AllDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Two of five (digits only). Interleaved with an odd number of digits gets a leading "0".
Pattern EncodeInterleaved2of5(std::string_view text);
Pattern EncodeIndustrial2of5(std::string_view text);
Pattern EncodeMatrix2of5(std::string_view text);

// Code 39 without a check character; '*' is the start and stop character, not data. The
// extended form writes bytes 0-127 as pairs of the full-ASCII table.
Pattern EncodeCode39(std::string_view text);
Pattern EncodeCode39Extended(std::string_view text);

// Codabar between the start 'A' and the stop 'B'; the letters A-D are not data.
Pattern EncodeCodabar(std::string_view text);

// MSI with its modulo-10 check digit, and PostNet without one (digits only).
Pattern EncodeMsi(std::string_view text);
Pattern EncodePostNet(std::string_view text);

// The sum of the decimal digits of a number written in decimal.
int DigitSum(std::string_view decimal);

// Code 93 with its check characters C and K. '[', ']', '{' and '}' in the text are the shift
// characters ($), (%), (/) and (+) of the symbology itself.
Pattern EncodeCode93(std::string_view text);
Pattern EncodeCode93Extended(std::string_view text);

// Code 128 in one character set for the whole text; the EAN-128 form puts FNC1 after the start.
// Set C takes the digits in pairs, with a leading "0" for an odd count.
enum class Code128Set { A, B, C };
Pattern EncodeCode128(std::string_view text, Code128Set set, bool fnc1);

// EAN and UPC (digits only). EAN-8, EAN-13 and UPC-A draw the check digit the text carries;
// UPC-E draws six digits and shows its check digit through their parities; the supplements
// are the two- and five-digit add-ons on their own.
Pattern EncodeEan8(std::string_view text);
Pattern EncodeEan13(std::string_view text);
Pattern EncodeUpcA(std::string_view text);
Pattern EncodeUpcE(std::string_view text, int numberSystem);
Pattern EncodeSupplement2(std::string_view text);
Pattern EncodeSupplement5(std::string_view text);

// text with '0' put in front until it has at least n characters; a longer text stays as it is.
std::string PadLeftZeros(std::string_view text, size_t n);

// digits followed by their check digit: weights 3 and 1 from the right, the rightmost 3.
std::string Mod10CheckDigit(std::string_view digits);

// digits without their last character, followed by the five-digit supplement check digit of
// what remains: weights 3 and 9 from the right, the rightmost 3.
std::string SupplementCheck(std::string_view digits);

} // namespace symbolset
