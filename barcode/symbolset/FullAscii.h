#pragma once

#include <optional>
#include <string>
#include <string_view>

// The full-ASCII forms of Code 39 and Code 93 write each byte 0-127 as one or two characters of
// the base symbology: digits, capital letters and the space as themselves, everything else as a
// shift character followed by a capital letter.
namespace symbolset {

// The pair of one byte 0-127 as Code 39 writes it, with the shift characters '$', '%', '/', '+'.
std::string_view FullAsciiPair(unsigned char byte);

// text written as full-ASCII pairs, the four shift characters '$', '%', '/', '+' given as the
// base symbology writes them; nothing when a byte is 128 or above.
std::optional<std::string> ExpandFullAscii(std::string_view text, std::string_view shifts);

} // namespace symbolset
