/*
 * Fills the table that maps a type number to a name, a digits-only flag and one encoder. Two of
 * the encoders need more than the text. The two templates fix the Code 128 set and FNC1 flag, or
 * the UPC-E number system, at compile time, so every row fits the one-argument Encoder pointer.
 */
#include "barcode/symbolset/SymbologyTable.h"

#include "barcode/symbolset/Encoders.h"

namespace symbolset {

namespace {

template <Code128Set set, bool fnc1> Pattern Code128(std::string_view text) {
    return EncodeCode128(text, set, fnc1);
}

template <int numberSystem> Pattern UpcE(std::string_view text) {
    return EncodeUpcE(text, numberSystem);
}

} // namespace

// The row index is the type number that callers pass, so moving a row renumbers that symbology for
// every caller.
constexpr std::array<Symbology, 23> SymbologyTable = {{
    {"2_5_interleaved", true, EncodeInterleaved2of5},
    {"2_5_industrial", true, EncodeIndustrial2of5},
    {"2_5_matrix", true, EncodeMatrix2of5},
    {"Code39", false, EncodeCode39},
    {"Code39 Extended", false, EncodeCode39Extended},
    {"Code128A", false, Code128<Code128Set::A, false>},
    {"Code128B", false, Code128<Code128Set::B, false>},
    {"Code128C", true, Code128<Code128Set::C, false>},
    {"Code93", false, EncodeCode93},
    {"Code93 Extended", false, EncodeCode93Extended},
    {"MSI", true, EncodeMsi},
    {"PostNet", true, EncodePostNet},
    {"Codebar", false, EncodeCodabar},
    {"EAN8", true, EncodeEan8},
    {"EAN13", true, EncodeEan13},
    {"UPC_A", true, EncodeUpcA},
    {"UPC_E0", true, UpcE<0>},
    {"UPC_E1", true, UpcE<1>},
    {"UPC Supp2", true, EncodeSupplement2},
    {"UPC Supp5", true, EncodeSupplement5},
    {"EAN128A", false, Code128<Code128Set::A, true>},
    {"EAN128B", false, Code128<Code128Set::B, true>},
    {"EAN128C", true, Code128<Code128Set::C, true>},
}};

} // namespace symbolset
