/*
 * Tests the helpers of Text.h: trimming, folder text, integer and float parsing that raises
 * zz::Exception on bad input, float formatting with fifteen significant digits, GB18030 encoding
 * and decoding including sequences cut off at the end, copying a raw buffer, date and time text,
 * and the short list of names.
 */
#include "platform/text/Text.h"
#include "platform/text/Exception.h"

#include <gtest/gtest.h>
#include <limits>

using namespace zz::text;

TEST(Trim, DropsEveryControlCharacterAndBlankAtBothEnds) {
    // Control characters such as \x01 and \x1f are dropped along with spaces and line ends. The
    // ideographic space U+3000 in the next case is kept.
    EXPECT_EQ(Trim(QString("\t\r\n a b \x01\x1f ")), "a b");
    EXPECT_EQ(Trim(QString::fromUtf8("\u3000张三\u3000")), QString::fromUtf8("\u3000张三\u3000"));
    EXPECT_EQ(Trim("   "), "");
}

TEST(FolderOfText, TrimsAndEndsInOneSlash) {
    const std::pair<QString, QString> cases[] = {
        {" /a/b ", "/a/b/"}, {"/a/b/", "/a/b/"}, {"\t/a b\r\n", "/a b/"}, {" ", ""}, {"", ""}};
    for (const auto& [text, folder] : cases)
        EXPECT_EQ(FolderOfText(text), folder) << text.toStdString();
}

TEST(StrToInt, AcceptsWhatThePlatformAcceptsAndRaisesOnTheRest) {
    EXPECT_EQ(StrToInt(" 42 "), 42);
    EXPECT_EQ(StrToInt("-7"), -7);
    // A leading $ marks hexadecimal, as 0x does: $1F is 1*16 + 15 = 31.
    EXPECT_EQ(StrToInt("$1F"), 31);
    EXPECT_EQ(StrToInt("0x10"), 16);
    EXPECT_EQ(StrToInt("2147483647"), 2147483647);
    // The minimum is written as -2147483647 - 1 because 2147483648 on its own does not fit an int
    // literal.
    EXPECT_EQ(StrToInt("-2147483648"), -2147483647 - 1);
    // 2147483648 is one past the int range and raises instead of wrapping. An inner blank ("1 2")
    // is rejected even though outer blanks are trimmed.
    for (const char* bad : {"", " ", "1.5", "12a", "2147483648", "-", "abc", "1 2"})
        EXPECT_THROW(StrToInt(bad), zz::Exception) << bad;
}

TEST(StrToInt64, TakesTheWholeSixtyFourBitRangeAndRaisesBeyondIt) {
    EXPECT_EQ(StrToInt64("2147483648"), 2147483648LL);
    EXPECT_EQ(StrToInt64(" 9223372036854775807 "), std::numeric_limits<qint64>::max());
    EXPECT_EQ(StrToInt64("-9223372036854775808"), std::numeric_limits<qint64>::min());
    // $7FFFFFFFFFFFFFFF is 2^63 - 1. The case $10000000000000000 below is 2^64 and raises.
    EXPECT_EQ(StrToInt64("$7FFFFFFFFFFFFFFF"), std::numeric_limits<qint64>::max());
    EXPECT_EQ(StrToInt64("-320102199001011234"), -320102199001011234LL);
    for (const char* bad : {"9223372036854775808", "-9223372036854775809", "18446744073709551616",
                            "99999999999999999999", "$10000000000000000", "12a", ""})
        EXPECT_THROW(StrToInt64(bad), zz::Exception) << bad;
}

TEST(StrToFloat, ParsesInTheCLocaleAndRaisesOnBadInput) {
    EXPECT_EQ(StrToFloat("6.66"), 6.66L);
    EXPECT_EQ(StrToFloat(" -2e3 "), -2000.0L);
    // The comma is rejected because parsing follows the C locale. 1e99999 overflows and raises
    // instead of giving infinity.
    for (const char* bad : {"", "6,66", "abc", "1.5x", "1e99999"})
        EXPECT_THROW(StrToFloat(bad), zz::Exception) << bad;
}

TEST(FloatToStr, ShortestGeneralFormWithFifteenSignificantDigits) {
    struct Case {
        long double value;
        const char* text;
    } cases[] = {{6.66L, "6.66"},
                 {130, "130"},
                 {25, "25"},
                 {0, "0"},
                 {-3.5L, "-3.5"},
                 {0.0001L, "0.0001"},
                 {0.00001L, "1E-5"},
                 {1e15L, "1E15"},
                 {123456789012345.0L, "123456789012345"},
                 {1.0L / 3, "0.333333333333333"},
                 {110101199001011234.0L, "1.10101199001011E17"},
                 {(double)6.66, "6.66"}};
    // 0.0001 stays fixed but 0.00001 turns to 1E-5. 1e15 turns to 1E15 while the fifteen-digit
    // 123456789012345 stays fixed. The eighteen-digit value rounds to fifteen significant digits,
    // 1.10101199001011E17. The (double)6.66 case shows that fifteen digits hide the double's
    // rounding error.
    for (const Case& c : cases)
        EXPECT_EQ(FloatToStr(c.value).toStdString(), c.text);
}

TEST(TextFiles, Gb18030BothWays) {
    const QString chinese = QString::fromUtf8("相片冲印版面生成系统");
    const QByteArray gb = EncodeGb18030(chinese);
    EXPECT_EQ(gb.size(), 20); // two bytes a character, as GB2312 writes them
    EXPECT_EQ(DecodeGb18030(gb), chinese);
}

// A sequence cut off by the end of the text is one replacement character, never nothing;
// the same bytes followed by more text are left to the decoder's own rules.
TEST(TextFiles, Gb18030SequenceCutOffAtTheEndReadsAsOneReplacementCharacter) {
    const QString cut = QString(QChar::ReplacementCharacter);
    const struct {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"\xD5\xC5\xC8\xFD\x81", QStringLiteral("张三") + cut}, // a lead byte alone
        {"\x81\x30", cut},                                      // half of a four-byte sequence
        {"\x81\x30\x81", cut},                                  // three quarters of one
        {"a\xD5", QStringLiteral("a") + cut},
        {"\x81\x30\x81\x30", QStringLiteral("\u0080")}, // complete
        {"\xD5\xC5", QStringLiteral("张")},
        {"", QString()},
    };
    // The hex dump of the bytes names the failing case.
    for (const auto& c : cases)
        EXPECT_EQ(DecodeGb18030(c.bytes), c.text) << c.bytes.toHex().constData();
}

TEST(BufferToString, CopiesExactlyNBytesZerosIncluded) {
    const char buffer[] = {'a', 0, 'b', 'c'};
    // The embedded zero survives because the length comes from the count, not from a terminator.
    EXPECT_EQ(BufferToString(buffer, 3), std::string("a\0b", 3));
    EXPECT_EQ(BufferToString(buffer, 0), "");
    // A null buffer gives an empty string whatever count is passed.
    EXPECT_EQ(BufferToString(nullptr, 5), "");
}

TEST(DateTimeText, LeavesOutMidnightAndKeepsEveryYear) {
    // Day and month carry no leading zero. Minutes and seconds keep two digits. A time of exactly
    // midnight is left out, as the 9999 case shows.
    EXPECT_EQ(DateTimeText(QDate(2024, 3, 5)), "2024/3/5");
    EXPECT_EQ(DateTimeText(QDate(2024, 12, 25), QTime(8, 5, 0)), "2024/12/25 8:05:00");
    EXPECT_EQ(DateTimeText(QDate(1899, 12, 30), QTime(23, 59, 59)), "1899/12/30 23:59:59");
    EXPECT_EQ(DateTimeText(QDate(9999, 12, 31), QTime(0, 0)), "9999/12/31");
    // Year 1 is padded to four digits.
    EXPECT_EQ(DateTimeText(QDate(1, 1, 1)), "0001/1/1");
}

TEST(ShortList, NamesAtMostTenThenCountsThemAll) {
    QStringList names;
    for (int i = 1; i <= 12; ++i)
        names << QStringLiteral("p%1.jpg").arg(i);
    EXPECT_EQ(zz::text::ShortList(names.mid(0, 2)), QStringLiteral("p1.jpg、p2.jpg"));
    // Ten names take nine separators and no count suffix.
    EXPECT_EQ(zz::text::ShortList(names.mid(0, 10)).count(u'、'), 9);
    EXPECT_EQ(zz::text::ShortList(names),
              QStringLiteral(
                  "p1.jpg、p2.jpg、p3.jpg、p4.jpg、p5.jpg、p6.jpg、p7.jpg、p8.jpg、p9.jpg、p10.jpg等 12 个"));
    // Twelve names with a newline separator give ten names plus the count as its own line: eleven
    // lines in all.
    EXPECT_EQ(zz::text::ShortList(names, "\n").split(u'\n').size(), 11);
    EXPECT_TRUE(zz::text::ShortList(names, "\n").endsWith(QStringLiteral("\np10.jpg\n等 12 个")));
    // An empty list gives a null QString.
    EXPECT_EQ(zz::text::ShortList({}), QString());
}
