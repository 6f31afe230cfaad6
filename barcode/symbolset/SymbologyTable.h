#pragma once

#include "barcode/symbolset/Pattern.h"

#include <array>
#include <string_view>

// The 23 symbologies, numbered by their row: the caller's type number.
namespace symbolset {

using Encoder = Pattern (*)(std::string_view text);

struct Symbology {
    std::string_view name;
    // The text is trimmed of blanks before a digits-only encoder sees it.
    bool digitsOnly;
    Encoder encode;
};

extern const std::array<Symbology, 23> SymbologyTable;

} // namespace symbolset
