/*
 * Tests the title cipher through DesRun and its building blocks: round trips, fixed reference
 * results, how the key length selects single or triple mode, known DES properties, and traced
 * values for the S-boxes and bit helpers. The helpers convert between hex text, byte vectors and
 * strings of 0 and 1, so expected values can be written out directly.
 */
#include "shell/toolbox/TitleCipher.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using namespace toolbox;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes FromHex(const std::string& hex) {
    Bytes bytes;
    // Reads two hex digits at a time; a trailing odd digit is dropped.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

Bytes Cipher(const Bytes& in, const Bytes& key, DesMode mode) {
    // Rounded up to whole blocks and filled with 0xEE, so a byte DesRun left unwritten would show.
    Bytes out((in.size() + 7) / 8 * 8, 0xEE);
    EXPECT_TRUE(DesRun(out.data(), in.data(), static_cast<long>(in.size()), key.data(),
                       static_cast<int>(key.size()), mode));
    return out;
}

Bytes Sample(std::size_t n) {
    Bytes bytes(n);
    // Wraps modulo 256; since 37 is odd the values run through all 256 bytes before repeating.
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
    return bytes;
}

Bytes Complement(Bytes bytes) {
    for (auto& b : bytes)
        b = static_cast<std::uint8_t>(~b);
    return bytes;
}

std::string BitText(const Bit* bits, int n) {
    std::string text;
    for (int i = 0; i < n; ++i)
        text += static_cast<char>('0' + bits[i]);
    return text;
}

std::vector<Bit> BitsOf(const std::string& text) {
    std::vector<Bit> bits;
    for (char c : text)
        bits.push_back(static_cast<Bit>(c - '0'));
    return bits;
}

// The key 13 34 57 79 9B BC DF F1 of the classic worked example, each byte's bits reversed,
// since this cipher numbers bits from the least significant one.
const Bytes kExampleKey = FromHex("c82cea9ed93dfb8f");

} // namespace

TEST(TitleCipher, DecipheringUndoesEnciphering) {
    const Bytes plain = Sample(400);
    // One 8-byte key for single mode and one 12-byte key for triple mode, the title file's key
    // length.
    for (const Bytes& key :
         {FromHex("0123456789abcdef"), Bytes{'i', 'd', 'p', 'h', 'o', 't', 'o', 't', 'o', 'o', 'l', 's'}}) {
        const Bytes enciphered = Cipher(plain, key, Encipher);
        EXPECT_NE(enciphered, plain) << key.size();
        EXPECT_EQ(Cipher(enciphered, key, Decipher), plain) << key.size();
    }
}

// Reference values from a separate script of the same variant, whose tables were first checked
// by reproducing a standard DES library's result for the classic example in standard bit order.
TEST(TitleCipher, MatchesAnIndependentScriptOfTheVariant) {
    const Bytes plain = FromHex("80c4a2e691d5b3f7");
    EXPECT_EQ(Cipher(plain, kExampleKey, Encipher), FromHex("dd380178fee84a1c"));
    EXPECT_EQ(Cipher(plain, FromHex("c82cea9ed93dfb8f704c494c57b6b0ce"), Encipher),
              FromHex("21ac6d28805d40ee"));
}

TEST(TitleCipher, KeyLengthsSelectTheModes) {
    const Bytes plain = Sample(64);
    const Bytes twelve = FromHex("0123456789abcdeffedcba98");
    // A 12-byte key acts as itself padded with zeros to 16 bytes.
    EXPECT_EQ(Cipher(plain, twelve, Encipher),
              Cipher(plain, FromHex("0123456789abcdeffedcba9800000000"), Encipher));
    // Equal halves reduce triple to single mode: D K1 undoes the first E K1, leaving one E K1.
    EXPECT_EQ(Cipher(plain, FromHex("0123456789abcdef0123456789abcdef"), Encipher),
              Cipher(plain, FromHex("0123456789abcdef"), Encipher));
    // A 17th key byte is ignored.
    EXPECT_EQ(Cipher(plain, FromHex("0123456789abcdeffedcba9876543210aa"), Encipher),
              Cipher(plain, FromHex("0123456789abcdeffedcba9876543210"), Encipher));
    // Twelve bytes really switch to triple mode instead of using only the first eight.
    EXPECT_NE(Cipher(plain, twelve, Encipher), Cipher(plain, FromHex("0123456789abcdef"), Encipher));
}

// The complementation property of DES; it carries through triple mode because each of the three
// stages keeps it.
TEST(TitleCipher, ComplementingPlainAndKeyComplementsTheResult) {
    const Bytes plain = Sample(40);
    for (const Bytes& key : {FromHex("0123456789abcdef"), FromHex("0123456789abcdeffedcba9876543210")})
        EXPECT_EQ(Cipher(Complement(plain), Complement(key), Encipher),
                  Complement(Cipher(plain, key, Encipher)))
            << key.size();
}

TEST(TitleCipher, TheTopBitOfEachKeyByteIsIgnored) {
    const Bytes plain = Sample(16);
    const Bytes reference = Cipher(plain, kExampleKey, Encipher);
    for (std::size_t i = 0; i < kExampleKey.size(); ++i) {
        Bytes key = kExampleKey;
        // Under this bit numbering the top bit is the one kPc1 leaves out.
        key[i] ^= 0x80;
        EXPECT_EQ(Cipher(plain, key, Encipher), reference) << i;
        // XOR with 0x81 after 0x80 leaves only the lowest bit changed from the original, a bit the
        // key schedule does use.
        key[i] ^= 0x81;
        EXPECT_NE(Cipher(plain, key, Encipher), reference) << i;
    }
}

TEST(TitleCipher, KeyScheduleOfTheWorkedExample) {
    const SubKeys subkeys = DesSubKeys(kExampleKey.data());
    EXPECT_EQ(BitText(subkeys[0].data(), 48), "000110110000001011101111111111000111000001110010");
    EXPECT_EQ(BitText(subkeys[15].data(), 48), "110010110011110110001011000011100001011111110101");
}

TEST(TitleCipher, SBoxValuesComeOutLeastSignificantBitFirst) {
    // The first box reads 011000: row 0, column 12, value 5, written as 1010, the first four
    // output bits.
    const std::vector<Bit> in = BitsOf("011000010001011110111010100001100110010100100111");
    Bit out[32];
    DesSBoxes(out, in.data());
    EXPECT_EQ(BitText(out, 32), "10100011000101001101101010011110");
}

TEST(TitleCipher, BitHelpers) {
    const std::uint8_t bytes[2] = {0x01, 0x82};
    Bit bits[16];
    BytesToBits(bits, bytes, 16);
    // 0x01 spreads to 10000000 and 0x82 to 01000001, least significant bit first.
    EXPECT_EQ(BitText(bits, 16), "1000000001000001");
    // Starting from 0xFF checks that BitsToBytes clears each byte instead of only setting bits.
    std::uint8_t back[2] = {0xFF, 0xFF};
    BitsToBytes(back, bits, 16);
    EXPECT_EQ(back[0], 0x01);
    EXPECT_EQ(back[1], 0x82);

    std::vector<Bit> a = BitsOf("1100100");
    // Only the first five bits rotate: 11001 becomes 00111, and the trailing 00 stays.
    RotateBitsLeft(a.data(), 5, 2);
    EXPECT_EQ(BitText(a.data(), 7), "0011100");

    const std::uint8_t reverse[4] = {4, 3, 2, 1};
    std::vector<Bit> p = BitsOf("1000");
    // In place: entry 0 reads input position 4, so 1000 turns into 0001.
    PermuteBits(p.data(), p.data(), reverse, 4);
    EXPECT_EQ(BitText(p.data(), 4), "0001");

    std::vector<Bit> x = BitsOf("1100");
    const std::vector<Bit> y = BitsOf("1010");
    XorBits(x.data(), y.data(), 4);
    EXPECT_EQ(BitText(x.data(), 4), "0110");
}

TEST(TitleCipher, ShortInputsArePaddedWithZeros) {
    const Bytes key = FromHex("0123456789abcdef");
    Bytes nine = Sample(9);
    Bytes padded = nine;
    padded.resize(16, 0);
    // Nine bytes are ciphered as two blocks, the second holding byte 8 followed by seven zeros.
    EXPECT_EQ(Cipher(nine, key, Encipher), Cipher(padded, key, Encipher));
}

TEST(TitleCipher, RefusesNullBuffersAndEmptyOrNegativeLengths) {
    const Bytes key = FromHex("0123456789abcdef");
    const Bytes in = Sample(8);
    Bytes out(8, 0xEE);
    EXPECT_FALSE(DesRun(nullptr, in.data(), 8, key.data(), 8, Encipher));
    EXPECT_FALSE(DesRun(out.data(), nullptr, 8, key.data(), 8, Encipher));
    EXPECT_FALSE(DesRun(out.data(), in.data(), 8, nullptr, 8, Encipher));
    EXPECT_FALSE(DesRun(out.data(), in.data(), 0, key.data(), 8, Encipher));
    EXPECT_FALSE(DesRun(out.data(), in.data(), -8, key.data(), 8, Encipher));
    EXPECT_FALSE(DesRun(out.data(), in.data(), 8, key.data(), -1, Encipher));
    // None of the refused calls wrote into out.
    EXPECT_EQ(out, Bytes(8, 0xEE));
}

TEST(TitleCipher, OutputMayBeTheInput) {
    const Bytes key = FromHex("0123456789abcdeffedcba98");
    Bytes data = Sample(24);
    const Bytes expected = Cipher(data, key, Encipher);
    // In place with a 12-byte key, so the two in-place triple stages also run on aliased buffers.
    ASSERT_TRUE(DesRun(data.data(), data.data(), 24, key.data(), 12, Encipher));
    EXPECT_EQ(data, expected);
}
