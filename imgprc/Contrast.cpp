#include "imgprc/Contrast.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace imgprc {
namespace {

// What a channel byte becomes, for every value it can have.
using ChannelMap = std::array<uint8_t, 256>;

uint8_t ClampToChannel(int64_t value) {
    return static_cast<uint8_t>(std::clamp<int64_t>(value, 0, 255));
}

// Applies one map per channel position (blue, green, red) to every pixel; padding is untouched.
void MapChannels(C24BitMap& picture, const std::array<ChannelMap, 3>& maps) {
    for (int32_t y = 0; y < picture.nHeight; ++y) {
        uint8_t* pixel = picture.PixelAddress(0, y);
        for (int32_t x = 0; x < picture.nWidth; ++x, pixel += 3) {
            pixel[0] = maps[0][pixel[0]];
            pixel[1] = maps[1][pixel[1]];
            pixel[2] = maps[2][pixel[2]];
        }
    }
}

// Applies one map to every channel byte; padding is untouched. Eight bytes are read and written
// at a time, each looked up from its place in the word.
void MapBytes(C24BitMap& picture, const ChannelMap& map) {
    const size_t count = 3 * static_cast<size_t>(picture.nWidth);
    for (int32_t y = 0; y < picture.nHeight; ++y) {
        uint8_t* byte = picture.PixelAddress(0, y);
        size_t i = 0;
        for (; i + 8 <= count; i += 8) {
            uint64_t word;
            std::memcpy(&word, byte + i, 8);
            const auto at = [&](int shift) { return uint64_t{map[(word >> shift) & 255]} << shift; };
            const uint64_t mapped = at(0) | at(8) | at(16) | at(24) | at(32) | at(40) | at(48) | at(56);
            std::memcpy(byte + i, &mapped, 8);
        }
        for (; i < count; ++i)
            byte[i] = map[byte[i]];
    }
}

// The grey level 0.30 R + 0.59 G + 0.11 B with the weights as double constants, summed in
// extended precision and truncated, in 16-bit integers. The three doubles are A / 2^54,
// B / 2^53 and C / 2^56 (A = 5404319552844595, B = 5314247560297185, C = 7926335344172073);
// each product with a byte and their sum are exact in the 64-bit mantissa. Against the
// decimals, 100 times the sum differs from n = 30 R + 59 G + 11 B by (B' - 20 R - 56 G) / 2^54
// with B' the blue byte: the difference is far too small to reach another hundredth, so the
// level is n / 100, one less when n is a whole hundred and the sum lands below it, which is
// when 20 R + 56 G exceeds blue.
inline uint8_t GreyLevel(unsigned blue, unsigned green, unsigned red) {
    const auto below = static_cast<unsigned>(20 * red + 56 * green > blue);
    return static_cast<uint8_t>(static_cast<uint16_t>(30 * red + 59 * green + 11 * blue - below) / 100);
}

// The grey levels of one row of count pixels.
void GreyRowPlain(const uint8_t* pixel, uint8_t* grey, int32_t count) {
    for (int32_t x = 0; x < count; ++x)
        grey[x] = GreyLevel(pixel[3 * x], pixel[3 * x + 1], pixel[3 * x + 2]);
}

#if defined(__x86_64__)
// The same sixteen pixels at a time with SSSE3: each pixel spread to four bytes, the weighted
// sums n = 30 R + 59 G + 11 B and 20 R + 56 G - B by byte multiply-adds and pairwise adds in
// 16-bit lanes, n lowered by one where the second is positive, and the division by 100 as a
// high multiply by 41944 and a shift by 6 (the same quotient for every n up to 25500).
__attribute__((target("ssse3"))) inline __m128i EightLevels(__m128i first, __m128i second) {
    const __m128i levelWeights = _mm_setr_epi8(11, 59, 30, 0, 11, 59, 30, 0, 11, 59, 30, 0, 11, 59, 30, 0);
    const __m128i belowWeights = _mm_setr_epi8(-1, 56, 20, 0, -1, 56, 20, 0, -1, 56, 20, 0, -1, 56, 20, 0);
    const __m128i n =
        _mm_hadd_epi16(_mm_maddubs_epi16(first, levelWeights), _mm_maddubs_epi16(second, levelWeights));
    const __m128i above =
        _mm_hadd_epi16(_mm_maddubs_epi16(first, belowWeights), _mm_maddubs_epi16(second, belowWeights));
    const __m128i lowered = _mm_add_epi16(n, _mm_cmpgt_epi16(above, _mm_setzero_si128()));
    return _mm_srli_epi16(_mm_mulhi_epu16(lowered, _mm_set1_epi16(static_cast<int16_t>(41944))), 6);
}

__attribute__((target("ssse3"))) void GreyRowSsse3(const uint8_t* pixel, uint8_t* grey, int32_t count) {
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i spreadLast = _mm_setr_epi8(4, 5, 6, -1, 7, 8, 9, -1, 10, 11, 12, -1, 13, 14, 15, -1);
    int32_t x = 0;
    for (; x + 16 <= count; x += 16) {
        const uint8_t* p = pixel + 3 * static_cast<ptrdiff_t>(x);
        const auto load = [](const uint8_t* at) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        };
        // Sixteen pixels are 48 bytes: the fourth quarter is read from byte 32, which ends on the last.
        const __m128i q0 = _mm_shuffle_epi8(load(p), spread);
        const __m128i q1 = _mm_shuffle_epi8(load(p + 12), spread);
        const __m128i q2 = _mm_shuffle_epi8(load(p + 24), spread);
        const __m128i q3 = _mm_shuffle_epi8(load(p + 32), spreadLast);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(grey + x),
                         _mm_packus_epi16(EightLevels(q0, q1), EightLevels(q2, q3)));
    }
    GreyRowPlain(pixel + 3 * static_cast<ptrdiff_t>(x), grey + x, count - x);
}

// The same with AVX2, thirty-two pixels at a time: each 128-bit half does what the SSSE3 loop
// does, the low half for pixels 0 to 15 and the high half for pixels 16 to 31, so the packed
// levels come out in order.
__attribute__((target("avx2"))) inline __m256i SixteenLevels(__m256i first, __m256i second) {
    const __m256i levelWeights = _mm256_setr_epi8(11, 59, 30, 0, 11, 59, 30, 0, 11, 59, 30, 0, 11, 59, 30, 0,
                                                  11, 59, 30, 0, 11, 59, 30, 0, 11, 59, 30, 0, 11, 59, 30, 0);
    const __m256i belowWeights = _mm256_setr_epi8(-1, 56, 20, 0, -1, 56, 20, 0, -1, 56, 20, 0, -1, 56, 20, 0,
                                                  -1, 56, 20, 0, -1, 56, 20, 0, -1, 56, 20, 0, -1, 56, 20, 0);
    const __m256i n = _mm256_hadd_epi16(_mm256_maddubs_epi16(first, levelWeights),
                                        _mm256_maddubs_epi16(second, levelWeights));
    const __m256i above = _mm256_hadd_epi16(_mm256_maddubs_epi16(first, belowWeights),
                                            _mm256_maddubs_epi16(second, belowWeights));
    const __m256i lowered = _mm256_add_epi16(n, _mm256_cmpgt_epi16(above, _mm256_setzero_si256()));
    return _mm256_srli_epi16(_mm256_mulhi_epu16(lowered, _mm256_set1_epi16(static_cast<int16_t>(41944))), 6);
}

// Sixteen bytes from low in the low half, sixteen from high in the high half.
__attribute__((target("avx2"))) inline __m256i LoadHalves(const uint8_t* low, const uint8_t* high) {
    return _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(high), reinterpret_cast<const __m128i*>(low));
}

__attribute__((target("avx2"))) void GreyRowAvx2(const uint8_t* pixel, uint8_t* grey, int32_t count) {
    const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 0, 1, 2, -1,
                                            3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    // The last quarter's high half is read from byte 80, which ends on the last of 96.
    const __m256i spreadLast = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 4, 5, 6,
                                                -1, 7, 8, 9, -1, 10, 11, 12, -1, 13, 14, 15, -1);
    int32_t x = 0;
    for (; x + 32 <= count; x += 32) {
        const uint8_t* p = pixel + 3 * static_cast<ptrdiff_t>(x);
        const __m256i q0 = _mm256_shuffle_epi8(LoadHalves(p, p + 48), spread);
        const __m256i q1 = _mm256_shuffle_epi8(LoadHalves(p + 12, p + 60), spread);
        const __m256i q2 = _mm256_shuffle_epi8(LoadHalves(p + 24, p + 72), spread);
        const __m256i q3 = _mm256_shuffle_epi8(LoadHalves(p + 36, p + 80), spreadLast);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(grey + x),
                            _mm256_packus_epi16(SixteenLevels(q0, q1), SixteenLevels(q2, q3)));
    }
    GreyRowSsse3(pixel + 3 * static_cast<ptrdiff_t>(x), grey + x, count - x);
}
#endif

// The row function for this processor, chosen once.
void GreyRow(const uint8_t* pixel, uint8_t* grey, int32_t count) {
#if defined(__x86_64__)
    static const auto row = __builtin_cpu_supports("avx2")    ? GreyRowAvx2
                            : __builtin_cpu_supports("ssse3") ? GreyRowSsse3
                                                              : GreyRowPlain;
#else
    static const auto row = GreyRowPlain;
#endif
    row(pixel, grey, count);
}

// Counts levels into four histograms in turn, so that a run of equal levels does not wait on
// its own last increment.
void CountLevels(const uint8_t* level, int32_t count, std::array<std::array<int64_t, 256>, 4>& histograms) {
    int32_t x = 0;
    for (; x + 4 <= count; x += 4) {
        ++histograms[0][level[x]];
        ++histograms[1][level[x + 1]];
        ++histograms[2][level[x + 2]];
        ++histograms[3][level[x + 3]];
    }
    for (; x < count; ++x)
        ++histograms[0][level[x]];
}

} // namespace

void ToGray(const C24BitMap& source, C256BitMap& destination) {
    if (!destination.Create(source.nWidth, source.nHeight))
        return;
    for (int32_t y = 0; y < source.nHeight; ++y)
        GreyRow(source.PixelAddress(0, y), destination.PixelAddress(0, y), source.nWidth);
}

ContrastLevels FindContrastLevels(const C24BitMap& picture) {
    // The grey levels go row by row through a small buffer into the histogram: the grey
    // picture itself is never needed.
    std::array<std::array<int64_t, 256>, 4> histograms{};
    std::vector<uint8_t> levels(static_cast<size_t>(std::max(picture.nWidth, 0)));
    for (int32_t y = 0; y < picture.nHeight; ++y) {
        GreyRow(picture.PixelAddress(0, y), levels.data(), picture.nWidth);
        CountLevels(levels.data(), picture.nWidth, histograms);
    }
    std::array<int64_t, 256> histogram{};
    for (const auto& part : histograms)
        for (int level = 0; level < 256; ++level)
            histogram[level] += part[level];
    const int64_t limit = int64_t{picture.nWidth} * picture.nHeight / 300;
    ContrastLevels result;
    int64_t counted = 0;
    for (result.lo = 0; result.lo < 255; ++result.lo)
        if ((counted += histogram[result.lo]) > limit)
            break;
    counted = 0;
    for (result.hi = 255; result.hi > 0; --result.hi)
        if ((counted += histogram[result.hi]) > limit)
            break;
    return result;
}

void AutoContrast(C24BitMap& picture, int32_t a, int32_t b) {
    if (picture.IsEmpty())
        return;
    const auto [lo, hi] = FindContrastLevels(picture);
    if (lo == hi)
        return;
    ChannelMap map;
    for (int v = 0; v < 256; ++v) {
        // The product comes first and the quotient truncates towards zero, also below lo.
        const int64_t stretched = (255 - 2 * int64_t{b}) * (v - lo) / (hi - lo);
        map[v] = ClampToChannel(stretched + b - a);
    }
    MapBytes(picture, map);
}

bool AutoContrast(const std::string& sourcePath, const std::string& destinationPath, int32_t a, int32_t b) {
    C24BitMap picture;
    if (!picture.Load(sourcePath))
        return false;
    AutoContrast(picture, a, b);
    return picture.Save(destinationPath);
}

C24BitMap& AdjustContrast(C24BitMap& picture, int32_t a, int32_t b) {
    if (picture.IsEmpty())
        return picture;
    std::array<int, 3> minimum{999, 999, 999};
    std::array<int, 3> maximum{-1, -1, -1};
    for (int32_t y = 0; y < picture.nHeight; ++y) {
        const uint8_t* pixel = picture.PixelAddress(0, y);
        for (int32_t x = 0; x < picture.nWidth; ++x, pixel += 3)
            for (int c = 0; c < 3; ++c) {
                minimum[c] = std::min<int>(minimum[c], pixel[c]);
                maximum[c] = std::max<int>(maximum[c], pixel[c]);
            }
    }
    std::array<ChannelMap, 3> maps;
    for (int c = 0; c < 3; ++c) {
        const int range = maximum[c] - minimum[c];
        const int middle = (minimum[c] + maximum[c]) / 2;
        if (range == 0) {
            for (int v = 0; v < 256; ++v)
                maps[c][v] = static_cast<uint8_t>(v);
            continue;
        }
        const auto factor = static_cast<float>(static_cast<long double>(range + 2 * int64_t{a}) / range);
        for (int v = 0; v < 256; ++v) {
            const long double scaled = factor * static_cast<long double>(v - middle) + middle + b;
            maps[c][v] = scaled < 0 ? 0 : scaled > 255 ? 255 : static_cast<uint8_t>(scaled);
        }
    }
    MapChannels(picture, maps);
    return picture;
}

} // namespace imgprc
