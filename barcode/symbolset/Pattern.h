#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The pattern alphabet that the encoders write and the drawing reads: one character per bar or
// space, left to right. '0'-'3' are spaces, '5'-'8' full-height bars and 'A'-'D' short bars (two
// fifths of the height), each of the widths m0 … m3.
namespace symbolset {

using Pattern = std::string;

// The four element widths m0 … m3 in pixels, one byte each.
using ModuleWidthSet = std::array<uint8_t, 4>;

enum class ElementKind { Space, Bar, ShortBar };

struct ElementProps {
    int width;
    ElementKind kind;
};

// Width and kind of one pattern character. A character outside the alphabet (none of the
// encoders writes one) is a space of width 0 and so draws nothing.
ElementProps BarProps(char element, const ModuleWidthSet& widths);

// Total width in pixels of a pattern.
int PatternWidth(std::string_view pattern, const ModuleWidthSet& widths);

// Width digits '1'-'4' in modules, bar and space alternating and starting with a bar, as
// pattern characters: a bar digit becomes the character four higher, a space digit the one
// below. Exactly count digits are read.
Pattern WidthsToPattern(std::string_view digits, int count);

// text without the blanks at either end; a blank is a byte of at most 32 taken as signed,
// which makes every byte from 0x80 up blank too.
std::string TrimText(std::string_view text);

} // namespace symbolset
