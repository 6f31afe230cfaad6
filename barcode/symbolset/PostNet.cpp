#include "barcode/symbolset/Encoders.h"

#include <array>

namespace symbolset {

namespace {

// The published POSTNET digit codes, five bars each followed by a wide space: "51" a tall bar,
// "A1" a short one. Short bars hang from the top edge of the symbol.
constexpr std::array<std::string_view, 10> PostNetTable = {
    "5151A1A1A1", "A1A1A15151", "A1A151A151", "A1A15151A1", "A151A1A151",
    "A151A151A1", "A15151A1A1", "51A1A1A151", "51A1A151A1", "51A151A1A1",
};

} // namespace

Pattern EncodePostNet(std::string_view text) {
    if (!AllDigits(text))
        return {};
    // Tall frame bars at both ends; no check digit, a caller who wants one puts it in the text.
    Pattern pattern = "51";
    for (char digit : text)
        pattern += PostNetTable[digit - '0'];
    return pattern + "5";
}

} // namespace symbolset
