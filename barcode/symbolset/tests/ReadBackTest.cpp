#include "Readers.h"
#include "barcode/symbolset/Make.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <random>
#include <string>

using namespace symbolset::test;

namespace {

enum class Reader { Zbar, Zxing };

// zbar has no UPC-E with number system 1; ZXing reads the supplements only beside a main symbol.
bool Reads(Reader reader, int type) {
    if (reader == Reader::Zbar)
        return type != 17;
    return type != 18 && type != 19;
}

// The check digit of the EAN/UPC family: weights 3 and 1 from the right, the rightmost 3.
char CheckDigit(const std::string& digits) {
    int sum = 0;
    for (size_t i = 0; i < digits.size(); ++i)
        sum += (digits[digits.size() - 1 - i] - '0') * (i % 2 == 0 ? 3 : 1);
    return static_cast<char>('0' + (10 - sum % 10) % 10);
}

// A UPC-E symbol reads as its number system, its six digits and the check digit of the UPC-A
// number they stand for (the published zero-suppression rules).
std::string UpcEReading(const std::string& d, char numberSystem) {
    std::string upcA(1, numberSystem);
    if (d[5] <= '2')
        upcA += d.substr(0, 2) + d[5] + "0000" + d.substr(2, 3);
    else if (d[5] == '3')
        upcA += d.substr(0, 3) + "00000" + d.substr(3, 2);
    else if (d[5] == '4')
        upcA += d.substr(0, 4) + "00000" + d[4];
    else
        upcA += d.substr(0, 5) + "0000" + d[5];
    return numberSystem + d + CheckDigit(upcA);
}

std::string WithCheckDigit(const std::string& digits) {
    return digits + CheckDigit(digits);
}

std::string PaddedToEven(const std::string& digits) {
    return digits.size() % 2 == 1 ? "0" + digits : digits;
}

// What a reader reports for a symbol of the text, given as Make draws it: trimmed, and padded
// to the full length for the EAN/UPC types.
std::string Expected(Reader reader, int type, const std::string& text) {
    switch (type) {
    case 0:
    case 7:
    case 22:
        return PaddedToEven(text);
    case 14:
        // An EAN-13 number with a leading 0 is a UPC-A number, and both readers say so.
        return text[0] == '0' ? text.substr(1) : text;
    case 12:
        return reader == Reader::Zbar ? "A" + text + "B" : text;
    case 16:
    case 17:
        return UpcEReading(text.substr(0, 6), type == 16 ? '0' : '1');
    default:
        return text;
    }
}

std::string RandomText(int type, std::mt19937& random) {
    auto pick = [&](std::string_view alphabet, int low, int high) {
        std::string text(std::uniform_int_distribution(low, high)(random), ' ');
        for (char& c : text)
            c = alphabet[std::uniform_int_distribution<size_t>(0, alphabet.size() - 1)(random)];
        return text;
    };
    std::string printable;
    for (char c = 32; c < 127; ++c)
        printable += c;
    const std::string code39 = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
    const std::string digits = "0123456789";
    switch (type) {
    case 0:
        return pick(digits, 3, 12) + pick(digits, 3, 12);
    case 3:
    case 8:
        return pick(code39, 1, 20);
    case 4:
    case 6:
    case 21:
        return pick(printable, 1, 20);
    case 9: {
        std::string ascii;
        for (char c = 1; c < 127; ++c)
            if (c != '\n' && c != '\r')
                ascii += c;
        return pick(ascii, 1, 20);
    }
    case 5:
    case 20:
        return pick(printable.substr(0, 64), 1, 20);
    case 7:
    case 22:
        return pick(digits, 1, 30);
    case 12:
        return pick("0123456789-$:/.+", 2, 16);
    case 13:
        return WithCheckDigit(pick(digits, 7, 7));
    case 14:
        return WithCheckDigit(pick(digits, 12, 12));
    case 15:
        return WithCheckDigit(pick(digits, 11, 11));
    case 16:
    case 17:
        return pick(digits, 7, 7);
    case 18:
        return pick(digits, 2, 2);
    default:
        return pick(digits, 5, 5);
    }
}

class ReadBackTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    int count = 0;

    // Makes the symbol of text and reads it back; asked is the text as Make draws it.
    void ExpectReadable(int type, const std::string& text, const std::string& asked) {
        const QString path = dir.filePath(QString("symbol%1.bmp").arg(++count));
        Make(text.c_str(), type, 60, path.toLocal8Bit().constData());
        ASSERT_TRUE(QFile::exists(path)) << "type " << type << " text " << text;
        const QString picture = ReadablePicture(path);
        for (Reader reader : {Reader::Zbar, Reader::Zxing}) {
            if (!Reads(reader, type))
                continue;
            const QByteArray read = reader == Reader::Zbar ? ReadWithZbar(picture) : ReadWithZxing(picture);
            std::string got = read.toStdString();
            if (type == 4)
                got = DecodeFullAscii(got);
            EXPECT_EQ(got, Expected(reader, type, asked))
                << (reader == Reader::Zbar ? "zbar" : "ZXing") << " type " << type << " text " << text;
        }
    }
};

constexpr int ReadableTypes[] = {0, 3, 4, 5, 6, 7, 8, 9, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22};

} // namespace

TEST_F(ReadBackTest, ChosenTextsReadAsAsked) {
    struct Case {
        int type;
        std::string text;
        std::string asked;
    } cases[] = {
        {0, "123456", "123456"},
        {0, "1234567", "1234567"},
        {0, " 0123456789 ", "0123456789"},
        {3, "CODE 39-$/+%.", "CODE 39-$/+%."},
        {3, " 1234 ", " 1234 "},
        {4, "Hello, World! {~}", "Hello, World! {~}"},
        {4, std::string("a\x01\x1f@`\x7f", 6), std::string("a\x01\x1f@`\x7f", 6)},
        {5, "ABC 123 [\\]^_", "ABC 123 [\\]^_"},
        {6, "Hello {world} ~", "Hello {world} ~"},
        // Wider than 1200 pixels (zbar reads no longer Code 128 symbols than this).
        {6, std::string(250, 'z'), std::string(250, 'z')},
        {7, "123456", "123456"},
        {7, "12345", "12345"},
        {8, "TEST", "TEST"},
        {8, "A" + std::string(20, '0'), "A" + std::string(20, '0')},
        {9, "Hi there! a-b.c", "Hi there! a-b.c"},
        {12, "1234", "1234"},
        {12, "$-:/.+0", "$-:/.+0"},
        {13, "12345670", "12345670"},
        {13, "123", "00000123"},
        {14, "5901234123457", "5901234123457"},
        {14, " 4006381333931\377", "4006381333931"},
        {15, "036000291452", "036000291452"},
        {16, "123456", "0123456"},
        {16, "1234500", "1234500"},
        {16, "0123450", "0123450"},
        {17, "123456", "0123456"},
        {18, "34", "34"},
        {18, "7", "07"},
        {19, "12345", "12345"},
        {19, "7", "00007"},
        {20, "ABC", "ABC"},
        {21, "abc", "abc"},
        {22, "12", "12"},
        {22, "123", "123"},
    };
    for (const Case& c : cases)
        ExpectReadable(c.type, c.text, c.asked);
}

TEST_F(ReadBackTest, RandomTextsReadAsAsked) {
    std::mt19937 random(20261217);
    for (int type : ReadableTypes)
        for (int i = 0; i < 8; ++i) {
            const std::string text = RandomText(type, random);
            ExpectReadable(type, text, text);
        }
}
