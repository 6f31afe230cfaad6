/*
 * Turns each byte 0-127 into its Code 39 full-ASCII pair by a table lookup, then rewrites the four
 * Code 39 shift characters into whichever shift characters the caller's symbology uses, so one
 * table serves both full-ASCII forms. ExpandFullAscii walks the text once and calls FullAsciiPair
 * for each byte, after it has done the range check that FullAsciiPair itself leaves out.
 */
#include "barcode/symbolset/FullAscii.h"

#include <array>

namespace symbolset {

namespace {

// The published full-ASCII table of Code 39, byte 0 to 127, with "/M" and "/N" for '-' and '.'.
constexpr std::array<std::string_view, 128> FullAsciiTable = {
    "%U", "$A", "$B", "$C", "$D", "$E", "$F", "$G", "$H", "$I", "$J", "$K", "$L", "$M", "$N", "$O",
    "$P", "$Q", "$R", "$S", "$T", "$U", "$V", "$W", "$X", "$Y", "$Z", "%A", "%B", "%C", "%D", "%E",
    " ",  "/A", "/B", "/C", "/D", "/E", "/F", "/G", "/H", "/I", "/J", "/K", "/L", "/M", "/N", "/O",
    "0",  "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "/Z", "%F", "%G", "%H", "%I", "%J",
    "%V", "A",  "B",  "C",  "D",  "E",  "F",  "G",  "H",  "I",  "J",  "K",  "L",  "M",  "N",  "O",
    "P",  "Q",  "R",  "S",  "T",  "U",  "V",  "W",  "X",  "Y",  "Z",  "%K", "%L", "%M", "%N", "%O",
    "%W", "+A", "+B", "+C", "+D", "+E", "+F", "+G", "+H", "+I", "+J", "+K", "+L", "+M", "+N", "+O",
    "+P", "+Q", "+R", "+S", "+T", "+U", "+V", "+W", "+X", "+Y", "+Z", "%P", "%Q", "%R", "%S", "%T",
};

} // namespace

// Precondition: byte is below 128, the number of rows in the table; nothing here checks it.
std::string_view FullAsciiPair(unsigned char byte) {
    return FullAsciiTable[byte];
}

std::optional<std::string> ExpandFullAscii(std::string_view text, std::string_view shifts) {
    static constexpr std::string_view code39Shifts = "$%/+";
    std::string expanded;
    // No pair is longer than two characters, so twice the text length is always enough room.
    expanded.reserve(2 * text.size());
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // The cast to unsigned char first turns bytes from 0x80 up into 128-255 rather than
        // negative values, so this one test refuses the whole text.
        if (byte >= FullAsciiTable.size())
            return std::nullopt;
        for (char part : FullAsciiPair(byte)) {
            const size_t shift = code39Shifts.find(part);
            // The shift's position in "$%/+" selects the character at the same index of shifts,
            // which needs at least four characters. For example, with shifts "[]{}", 'a' (pair
            // "+A") becomes "}A".
            expanded += shift == std::string_view::npos ? part : shifts[shift];
        }
    }
    return expanded;
}

} // namespace symbolset
