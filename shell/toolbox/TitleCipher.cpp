/*
 * DesRun expands the key once with DesSetKey, then walks the input in 8-byte blocks, copying each
 * into a zeroed local block and passing it through DesBlock once or, in triple mode, three times
 * in place on the output. DesBlock spreads a block into 64 one-bit entries, applies kIp, runs 16
 * Feistel rounds with DesRound and packs the bits back after kIpInverse. DesRound chains the
 * expansion, the subkey XOR, the S-boxes and kPermutation, all built on the small bit helpers.
 * Nothing but the constant tables is shared between calls.
 */
#include "shell/toolbox/TitleCipher.h"

#include <algorithm>
#include <cstring>

namespace toolbox {
namespace {

// The tables of FIPS 46-3, 1-based bit positions.
constexpr std::uint8_t kIp[64] = {58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
                                  62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
                                  57, 49, 41, 33, 25, 17, 9,  1, 59, 51, 43, 35, 27, 19, 11, 3,
                                  61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};

// Applied after the rounds to return the bits to their byte positions before BitsToBytes packs
// them.
constexpr std::uint8_t kIpInverse[64] = {40, 8, 48, 16, 56, 24, 64, 32, 39, 7, 47, 15, 55, 23, 63, 31,
                                         38, 6, 46, 14, 54, 22, 62, 30, 37, 5, 45, 13, 53, 21, 61, 29,
                                         36, 4, 44, 12, 52, 20, 60, 28, 35, 3, 43, 11, 51, 19, 59, 27,
                                         34, 2, 42, 10, 50, 18, 58, 26, 33, 1, 41, 9,  49, 17, 57, 25};

// Spreads a 32-bit half to 48 bits so it can be XORed with a 48-bit subkey; some positions are
// taken twice.
constexpr std::uint8_t kExpansion[48] = {32, 1,  2,  3,  4,  5,  4,  5,  6,  7,  8,  9,  8,  9,  10, 11,
                                         12, 13, 12, 13, 14, 15, 16, 17, 16, 17, 18, 19, 20, 21, 20, 21,
                                         22, 23, 24, 25, 24, 25, 26, 27, 28, 29, 28, 29, 30, 31, 32, 1};

// Applied to the 32 S-box output bits at the end of each round.
constexpr std::uint8_t kPermutation[32] = {16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
                                           2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};

// Selects 56 of the key's 64 bits; under this bit numbering the positions it leaves out are the
// top bit of each byte, so that bit has no effect on the result.
constexpr std::uint8_t kPc1[56] = {57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18, 10, 2,  59, 51, 43,
                                   35, 27, 19, 11, 3,  60, 52, 44, 36, 63, 55, 47, 39, 31, 23, 15, 7,  62, 54,
                                   46, 38, 30, 22, 14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};

// Picks the 48 subkey bits from the 56 rotated key bits; its indices stop at 56, so it reads only
// the two 28-bit halves.
constexpr std::uint8_t kPc2[48] = {14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,
                                   26, 8,  16, 7,  27, 20, 13, 2,  41, 52, 31, 37, 47, 55, 30, 40,
                                   51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};

// How far both 28-bit key halves rotate before each of the 16 subkeys is taken; the rotations add
// up because the halves are rotated in place.
constexpr std::uint8_t kShifts[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};

// Eight boxes of 4 rows by 16 columns.
constexpr std::uint8_t kSBoxes[8][4][16] = {{{14, 4, 13, 1, 2, 15, 11, 8, 3, 10, 6, 12, 5, 9, 0, 7},
                                             {0, 15, 7, 4, 14, 2, 13, 1, 10, 6, 12, 11, 9, 5, 3, 8},
                                             {4, 1, 14, 8, 13, 6, 2, 11, 15, 12, 9, 7, 3, 10, 5, 0},
                                             {15, 12, 8, 2, 4, 9, 1, 7, 5, 11, 3, 14, 10, 0, 6, 13}},
                                            {{15, 1, 8, 14, 6, 11, 3, 4, 9, 7, 2, 13, 12, 0, 5, 10},
                                             {3, 13, 4, 7, 15, 2, 8, 14, 12, 0, 1, 10, 6, 9, 11, 5},
                                             {0, 14, 7, 11, 10, 4, 13, 1, 5, 8, 12, 6, 9, 3, 2, 15},
                                             {13, 8, 10, 1, 3, 15, 4, 2, 11, 6, 7, 12, 0, 5, 14, 9}},
                                            {{10, 0, 9, 14, 6, 3, 15, 5, 1, 13, 12, 7, 11, 4, 2, 8},
                                             {13, 7, 0, 9, 3, 4, 6, 10, 2, 8, 5, 14, 12, 11, 15, 1},
                                             {13, 6, 4, 9, 8, 15, 3, 0, 11, 1, 2, 12, 5, 10, 14, 7},
                                             {1, 10, 13, 0, 6, 9, 8, 7, 4, 15, 14, 3, 11, 5, 2, 12}},
                                            {{7, 13, 14, 3, 0, 6, 9, 10, 1, 2, 8, 5, 11, 12, 4, 15},
                                             {13, 8, 11, 5, 6, 15, 0, 3, 4, 7, 2, 12, 1, 10, 14, 9},
                                             {10, 6, 9, 0, 12, 11, 7, 13, 15, 1, 3, 14, 5, 2, 8, 4},
                                             {3, 15, 0, 6, 10, 1, 13, 8, 9, 4, 5, 11, 12, 7, 2, 14}},
                                            {{2, 12, 4, 1, 7, 10, 11, 6, 8, 5, 3, 15, 13, 0, 14, 9},
                                             {14, 11, 2, 12, 4, 7, 13, 1, 5, 0, 15, 10, 3, 9, 8, 6},
                                             {4, 2, 1, 11, 10, 13, 7, 8, 15, 9, 12, 5, 6, 3, 0, 14},
                                             {11, 8, 12, 7, 1, 14, 2, 13, 6, 15, 0, 9, 10, 4, 5, 3}},
                                            {{12, 1, 10, 15, 9, 2, 6, 8, 0, 13, 3, 4, 14, 7, 5, 11},
                                             {10, 15, 4, 2, 7, 12, 9, 5, 6, 1, 13, 14, 0, 11, 3, 8},
                                             {9, 14, 15, 5, 2, 8, 12, 3, 7, 0, 4, 10, 1, 13, 11, 6},
                                             {4, 3, 2, 12, 9, 5, 15, 10, 11, 14, 1, 7, 6, 0, 8, 13}},
                                            {{4, 11, 2, 14, 15, 0, 8, 13, 3, 12, 9, 7, 5, 10, 6, 1},
                                             {13, 0, 11, 7, 4, 9, 1, 10, 14, 3, 5, 12, 2, 15, 8, 6},
                                             {1, 4, 11, 13, 12, 3, 7, 14, 10, 15, 6, 8, 0, 5, 9, 2},
                                             {6, 11, 13, 8, 1, 4, 10, 7, 9, 5, 0, 15, 14, 2, 3, 12}},
                                            {{13, 2, 8, 4, 6, 15, 11, 1, 10, 9, 3, 14, 5, 0, 12, 7},
                                             {1, 15, 13, 8, 10, 3, 7, 4, 12, 5, 6, 11, 0, 14, 9, 2},
                                             {7, 11, 4, 1, 9, 12, 14, 2, 0, 6, 10, 13, 15, 3, 5, 8},
                                             {2, 1, 14, 7, 4, 10, 8, 13, 15, 12, 9, 0, 3, 5, 6, 11}}};

// Bytes per cipher block; DesRun advances by this and pads the last block to it.
constexpr int kBlock = 8;

// Flips the mode for the middle stage of triple mode, so Encipher runs E K1, D K2, E K1 and
// Decipher runs D K1, E K2, D K1, its exact inverse.
DesMode Other(DesMode mode) {
    return mode == Encipher ? Decipher : Encipher;
}

} // namespace

// Bit k comes from byte k / 8 at shift k % 8, so bit 0 is the least significant bit of the first
// byte; 0x82 gives the entries 0,1,0,0,0,0,0,1.
void BytesToBits(Bit* out, const std::uint8_t* in, int n) {
    for (int k = 0; k < n; ++k)
        out[k] = (in[k / 8] >> (k % 8)) & 1;
}

void BitsToBytes(std::uint8_t* out, const Bit* in, int n) {
    // The n / 8 bytes are cleared first because the loop only ORs bits in; every call in this file
    // passes 64.
    std::memset(out, 0, static_cast<std::size_t>(n / 8));
    for (int k = 0; k < n; ++k)
        out[k / 8] |= static_cast<std::uint8_t>(in[k] << (k % 8));
}

void PermuteBits(Bit* out, const Bit* in, const std::uint8_t* table, int n) {
    // A scratch copy lets out alias in: writing in place would overwrite bits that later table
    // entries still read. Its size of 64 bounds n.
    Bit scratch[64];
    for (int i = 0; i < n; ++i)
        scratch[i] = in[table[i] - 1];
    // Only the first n entries of out change; after PermuteBits(k, k, kPc1, 56) the last 8 entries
    // of k keep old key bits that neither the rotations nor kPc2 read.
    std::memcpy(out, scratch, static_cast<std::size_t>(n));
}

void XorBits(Bit* a, const Bit* b, int n) {
    for (int i = 0; i < n; ++i)
        a[i] ^= b[i];
}

void RotateBitsLeft(Bit* a, int length, int n) {
    // std::rotate makes the entry at n % length the first one, so 11001 rotated by 2 becomes
    // 00111; the modulo keeps a shift of length or more inside the range.
    std::rotate(a, a + n % length, a + length);
}

// Each box reads 6 consecutive input bits: the outer two choose one of 4 rows, the inner four one
// of 16 columns.
void DesSBoxes(Bit out[32], const Bit in[48]) {
    for (int j = 0; j < 8; ++j) {
        const Bit* b = in + 6 * j;
        // For the first box's bits 011000, row is 2*0+0 = 0 and column is 8+4 = 12, so the value
        // is kSBoxes[0][0][12] = 5.
        const int row = 2 * b[0] + b[5];
        const int column = 8 * b[1] + 4 * b[2] + 2 * b[3] + b[4];
        const int value = kSBoxes[j][row][column];
        // The 4-bit value goes out least significant bit first, so 5 becomes 1,0,1,0, the same
        // order used for bytes.
        for (int k = 0; k < 4; ++k)
            out[4 * j + k] = (value >> k) & 1;
    }
}

// Works in place on half: the expansion lives in a local, so the S-boxes may overwrite half, and
// the last step relies on PermuteBits allowing out to equal in.
void DesRound(Bit half[32], const SubKey& subkey) {
    Bit expanded[48];
    PermuteBits(expanded, half, kExpansion, 48);
    XorBits(expanded, subkey.data(), 48);
    DesSBoxes(half, expanded);
    PermuteBits(half, half, kPermutation, 32);
}

// The 64 key bits pass through kPc1 into a 56-bit register held as two 28-bit halves at k and k +
// 28; before each round both halves rotate and kPc2 of the result becomes that round's subkey.
SubKeys DesSubKeys(const std::uint8_t key[8]) {
    Bit k[64];
    BytesToBits(k, key, 64);
    PermuteBits(k, k, kPc1, 56);
    SubKeys subkeys;
    for (int i = 0; i < 16; ++i) {
        RotateBitsLeft(k, 28, kShifts[i]);
        RotateBitsLeft(k + 28, 28, kShifts[i]);
        // subkeys[i] belongs to round i; DesBlock walks them from 15 down to 0 to decipher.
        PermuteBits(subkeys[i].data(), k, kPc2, 48);
    }
    return subkeys;
}

// left and right point into one 64-entry array, entries 0 to 31 and 32 to 63, so changing roles
// between modes moves no data.
void DesBlock(std::uint8_t out[8], const std::uint8_t in[8], const SubKeys& subkeys, DesMode mode) {
    Bit m[64];
    BytesToBits(m, in, 64);
    PermuteBits(m, m, kIp, 64);
    Bit* left = m;
    Bit* right = m + 32;
    Bit f[32];
    for (int step = 0; step < 16; ++step) {
        // Enciphering feeds R forward; deciphering runs the rounds backwards through L, so the
        // halves come out in the order they went in and no exchange follows the last round.
        const int i = mode == Encipher ? step : 15 - step;
        // Enciphering computes L' = R, R' = L xor f(R); deciphering computes L' = R xor f(L), R' =
        // L, which inverts one enciphering round, so subkeys 15 down to 0 bring back the halves
        // that went in.
        Bit* fed = mode == Encipher ? right : left;
        Bit* other = mode == Encipher ? left : right;
        // f works on a copy because the old value of fed is still needed: it becomes the other
        // half.
        std::memcpy(f, fed, sizeof f);
        DesRound(f, subkeys[i]);
        XorBits(f, other, 32);
        // The order matters: other must take the old value of fed before fed receives the new one,
        // or the old half is lost.
        std::memcpy(other, fed, sizeof f);
        std::memcpy(fed, f, sizeof f);
    }
    // No exchange precedes this, so the halves are permuted back exactly as the last round left
    // them.
    PermuteBits(m, m, kIpInverse, 64);
    BitsToBytes(out, m, 64);
}

DesKey DesSetKey(const std::uint8_t* key, int keyLength) {
    // Room for two 8-byte keys, zeroed: a 12-byte key fills bytes 0 to 11 and leaves 12 to 15 at
    // zero, so it acts as the same key padded to 16 bytes.
    std::uint8_t buffer[16] = {};
    // Skips the copy for zero or negative lengths; DesRun already refuses negative ones.
    if (keyLength > 0)
        std::memcpy(buffer, key, static_cast<std::size_t>(std::min(keyLength, 16)));
    DesKey result;
    result.k1 = DesSubKeys(buffer);
    // Any length above 8 selects triple mode; a 16-byte key with equal halves gives the same
    // result as its first 8 bytes, since D K2 undoes the first E K1.
    result.triple = keyLength > 8;
    if (result.triple)
        result.k2 = DesSubKeys(buffer + 8);
    return result;
}

bool DesRun(std::uint8_t* out, const std::uint8_t* in, long length, const std::uint8_t* key, int keyLength,
            DesMode mode) {
    // All checks come before anything is written, so a refused call leaves out as it was.
    if (out == nullptr || in == nullptr || key == nullptr || length <= 0 || keyLength < 0)
        return false;
    // The schedule is built once per call and reused for every block.
    const DesKey k = DesSetKey(key, keyLength);
    for (long offset = 0; offset < length; offset += kBlock) {
        // Zero-initialised, so a short final block is padded: 9 input bytes give 16 output bytes,
        // the second block holding byte 8 followed by seven zeros.
        std::uint8_t block[kBlock] = {};
        std::memcpy(block, in + offset, static_cast<std::size_t>(std::min<long>(kBlock, length - offset)));
        // Reads from the local copy, so out may equal in without an output block overwriting input
        // still to be read.
        DesBlock(out + offset, block, k.k1, mode);
        if (k.triple) {
            // The second and third stages run in place on out, which works because DesBlock turns
            // its input into bits before it writes.
            DesBlock(out + offset, out + offset, k.k2, Other(mode));
            DesBlock(out + offset, out + offset, k.k1, mode);
        }
    }
    return true;
}

} // namespace toolbox
