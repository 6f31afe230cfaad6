/*
 * Turns bytes into byte-compaction codewords sized so that, once error correction is added, they
 * fill whole rows of one symbol. The size is checked before any data is read or memory reserved.
 */
#include "barcode/symbolgen/Pdf417Codewords.h"

#include "barcode/symbolgen/Pdf417ErrorCorrection.h"

#include <algorithm>

namespace symbolgen {
namespace {

// Six bytes as one 48-bit big-endian number, written as five base-900 digits, most significant first.
void AppendSixBytes(const unsigned char* bytes, std::vector<std::int32_t>& codewords) {
    std::uint64_t value = 0;
    for (int i = 0; i < 6; ++i)
        value = value << 8 | bytes[i];
    std::int32_t digits[5];
    for (int i = 4; i >= 0; --i) {
        // A 48-bit value stays below 900^5, so five base-900 digits always suffice; they are
        // filled from the least significant end.
        digits[i] = static_cast<std::int32_t>(value % 900);
        value /= 900;
    }
    codewords.insert(codewords.end(), digits, digits + 5);
}

} // namespace

std::vector<std::int32_t> Pdf417DataCodewords(const unsigned char* data, int length, int columns,
                                              int ecLevel) {
    const int ecCount = Pdf417EcCount(ecLevel);
    const int wholeGroups = length / 6;
    const int remaining = length % 6;
    // Checked before anything is allocated, so a huge length costs nothing.
    const long long needed = 2LL + 5LL * wholeGroups + remaining + ecCount;
    if (needed > kMaxSymbolCodewords)
        return {};
    // Example: 21 bytes, 3 columns, level 2 need 2 + 15 + 3 + 8 = 28, giving 10 rows, 30
    // codewords, 22 before error correction.
    const int rows = std::max(kMinRows, static_cast<int>((needed + columns - 1) / columns));
    if (rows > kMaxRows || rows * columns > kMaxSymbolCodewords)
        return {};

    std::vector<std::int32_t> codewords;
    codewords.reserve(rows * columns);
    codewords.push_back(0);
    codewords.push_back(remaining == 0 ? kLatchByteSix : kLatchByte);
    for (int group = 0; group < wholeGroups; ++group)
        AppendSixBytes(data + 6 * group, codewords);
    for (int i = 6 * wholeGroups; i < length; ++i)
        codewords.push_back(data[i]);
    // rows * columns is at least needed, so this only adds pads and never cuts data.
    codewords.resize(rows * columns - ecCount, kPad);
    // Set last, once the pads make the count known.
    codewords[0] = static_cast<std::int32_t>(codewords.size());
    return codewords;
}

} // namespace symbolgen
