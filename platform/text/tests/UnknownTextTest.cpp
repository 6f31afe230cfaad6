#include "platform/text/UnknownText.h"

#include <gtest/gtest.h>

using zz::text::DecodeUnknownText;

// Bytes of unknown encoding read as the more plausible text, where validity alone would not
// decide (most of these are valid both as UTF-8 and as GB18030).
TEST(UnknownText, ReadsTheMorePlausibleText) {
    const struct {
        const char* what;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"GBK 图片", "\xCD\xBC\xC6\xAC", QStringLiteral("图片")},
        {"UTF-8 图片", "\xE5\x9B\xBE\xE7\x89\x87", QStringLiteral("图片")},
        {"UTF-8 Müller", "M\xC3\xBCller", QStringLiteral("Müller")},
        {"UTF-8 Łódź",
         "\xC5\x81\xC3\xB3"
         "d\xC5\xBA",
         QStringLiteral("Łódź")},
        {"GBK 张伟", "\xD5\xC5\xCE\xB0", QStringLiteral("张伟")},
        {"GBK 学校", "\xD1\xA7\xD0\xA3", QStringLiteral("学校")},
        {"GBK 小学", "\xD0\xA1\xD1\xA7", QStringLiteral("小学")},
        {"GBK 学院", "\xD1\xA7\xD4\xBA", QStringLiteral("学院")},
        {"GBK 模", "\xC4\xA3", QStringLiteral("模")},
        {"GBK 苑", "\xD4\xB7", QStringLiteral("苑")},
        {"GBK 三年级（2）班",
         "\xC8\xFD\xC4\xEA\xBC\xB6\xA3\xA8"
         "2\xA3\xA9\xB0\xE0",
         QStringLiteral("三年级（2）班")},
        {"UTF-8 张伟 Zhang", "\xE5\xBC\xA0\xE4\xBC\x9F Zhang", QStringLiteral("张伟 Zhang")},
        {"UTF-8 José", "Jos\xC3\xA9", QStringLiteral("José")},
        {"UTF-8 Иван", "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD", QStringLiteral("Иван")},
        {"ASCII", "Zhang Wei 3", QStringLiteral("Zhang Wei 3")},
        {"empty", "", QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeUnknownText(c.bytes), c.text)
            << c.what << ": " << DecodeUnknownText(c.bytes).toStdString();
}

// Bytes that are no UTF-8 and end inside a GB18030 sequence: the cut sequence shows as a
// replacement character, as in the suite's own GB18030 texts.
TEST(UnknownText, ASequenceCutOffAtTheEndIsNotDropped) {
    const QString cut = QString(QChar::ReplacementCharacter);
    const struct {
        const char* what;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"GBK 张三 and a lead byte", "\xD5\xC5\xC8\xFD\x81", QStringLiteral("张三") + cut},
        {"half of a four-byte sequence", "\x81\x30", cut},
        {"GBK 学 and a lead byte", "\xD1\xA7\xD0", QStringLiteral("学") + cut},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeUnknownText(c.bytes), c.text) << c.what;
}
