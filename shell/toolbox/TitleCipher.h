#pragma once

#include <array>
#include <cstdint>

// The block cipher of the launcher's title file: DES with the tables of FIPS 46-3 in ECB mode,
// single with a key of up to 8 bytes, two-key triple (E K1, D K2, E K1) with a longer one. It
// departs from the standard in two ways that the delivered title files depend on: bits are
// numbered from the least significant bit of each byte, and the halves are not exchanged
// after the last round. It is therefore not interchangeable with a standard DES library.
//
// Bit arrays hold one bit per byte (0 or 1). Every call keeps its state in locals, so calls
// are re-entrant.
namespace toolbox {

using Bit = std::uint8_t;
using SubKey = std::array<Bit, 48>;
using SubKeys = std::array<SubKey, 16>;

enum DesMode { Encipher = 0, Decipher = 1 };

// The subkeys of a whole key: K1 from key bytes 0 to 7, K2 from bytes 8 to 15 when the key is
// longer than 8 bytes (triple mode; missing bytes are zeros, bytes after the 16th are ignored).
struct DesKey {
    SubKeys k1{};
    SubKeys k2{};
    bool triple = false;
};

// Ciphers length bytes from in to out, block by block. The last block is padded with zeros
// when length is not a multiple of 8, so out must hold length rounded up to a multiple of 8;
// out may equal in. Returns false without touching out when out, in or key is null, when
// length is not positive or when keyLength is negative.
bool DesRun(std::uint8_t* out, const std::uint8_t* in, long length, const std::uint8_t* key, int keyLength,
            DesMode mode);

DesKey DesSetKey(const std::uint8_t* key, int keyLength);

// One 8-byte block; mode Decipher undoes Encipher with the same subkeys.
void DesBlock(std::uint8_t out[8], const std::uint8_t in[8], const SubKeys& subkeys, DesMode mode);

// The 16 subkeys of one 8-byte key.
SubKeys DesSubKeys(const std::uint8_t key[8]);

// The round function f, in place on a 32-bit half.
void DesRound(Bit half[32], const SubKey& subkey);

// The S-box stage: 48 bits in, 32 bits out; each box's value is written least significant bit
// first.
void DesSBoxes(Bit out[32], const Bit in[48]);

// out[i] = in[table[i] - 1] for i < n (1-based table positions); out may equal in. n <= 64.
void PermuteBits(Bit* out, const Bit* in, const std::uint8_t* table, int n);

void XorBits(Bit* a, const Bit* b, int n);

// Rotates the first length bits of a left by n places.
void RotateBitsLeft(Bit* a, int length, int n);

// Between bytes and n bits, least significant bit of each byte first.
void BytesToBits(Bit* out, const std::uint8_t* in, int n);
void BitsToBytes(std::uint8_t* out, const Bit* in, int n);

} // namespace toolbox
