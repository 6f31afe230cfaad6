/*
 * Reads and builds strings in the pattern alphabet. BarProps maps one character to a width from
 * the ModuleWidthSet and to a kind, PatternWidth adds those widths up, WidthsToPattern turns
 * module-count digits into pattern characters, and TrimText strips blanks from both ends.
 */
#include "barcode/symbolset/Pattern.h"

namespace symbolset {

ElementProps BarProps(char element, const ModuleWidthSet& widths) {
    if (element >= '0' && element <= '3')
        return {widths[element - '0'], ElementKind::Space};
    if (element >= '5' && element <= '8')
        return {widths[element - '5'], ElementKind::Bar};
    if (element >= 'A' && element <= 'D')
        return {widths[element - 'A'], ElementKind::ShortBar};
    return {0, ElementKind::Space};
}

int PatternWidth(std::string_view pattern, const ModuleWidthSet& widths) {
    int width = 0;
    for (char element : pattern)
        width += BarProps(element, widths).width;
    return width;
}

Pattern WidthsToPattern(std::string_view digits, int count) {
    Pattern pattern;
    pattern.reserve(count);
    for (int i = 0; i < count; ++i)
        pattern += static_cast<char>(i % 2 == 0 ? digits[i] + 4 : digits[i] - 1);
    return pattern;
}

std::string TrimText(std::string_view text) {
    auto blank = [](char c) { return static_cast<signed char>(c) <= 32; };
    size_t first = 0;
    size_t last = text.size();
    while (first < last && blank(text[first]))
        ++first;
    while (last > first && blank(text[last - 1]))
        --last;
    return std::string(text.substr(first, last - first));
}

} // namespace symbolset
