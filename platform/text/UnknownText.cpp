/*
 * Decodes bytes of unknown encoding as either UTF-8 or GB18030. Bytes that are not valid UTF-8 go
 * straight to GB18030. Otherwise both readings are scored for how plausible their characters are.
 * UTF-8 is kept only when the bytes are not valid GB18030 or its score is strictly higher, so a
 * tie, such as pure ASCII, goes to GB18030.
 */
#include "platform/text/UnknownText.h"

#include "platform/text/Text.h"

#include <QStringDecoder>
#include <optional>

namespace zz::text {
namespace {

enum class Script { Ascii, Latin, Greek, Cyrillic, Other };

bool IsAsciiLetter(unsigned c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

Script ScriptOf(char16_t c) {
    if (c < 0x80)
        return IsAsciiLetter(c) ? Script::Ascii : Script::Other;
    // The Latin range excludes 0xD7 and 0xF7, the multiplication and division signs.
    if (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7)
        return Script::Latin;
    if (c >= 0x370 && c <= 0x3FF)
        return Script::Greek;
    if (c >= 0x400 && c <= 0x4FF)
        return Script::Cyrillic;
    return Script::Other;
}

// Letters of the common blocks: Latin-1 and Latin Extended-A/B, basic Greek, basic Cyrillic.
bool IsCommonLetter(char16_t c) {
    return (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || (c >= 0x386 && c <= 0x3CE) ||
           (c >= 0x400 && c <= 0x45F);
}

bool IsCjk(char16_t c) {
    return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3000 && c <= 0x303F) ||
           (c >= 0xFF00 && c <= 0xFFEF);
}

bool SameScript(Script letter, Script neighbour) {
    // A Latin letter also joins an ASCII letter, as in accented words, while Greek and Cyrillic
    // letters need a neighbour of their own script.
    return neighbour == letter || (letter == Script::Latin && neighbour == Script::Ascii);
}

int Utf8Plausibility(const QString& text) {
    int score = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80)
            continue;
        if (IsCjk(c)) {
            ++score;
            continue;
        }
        const Script script = ScriptOf(c);
        const bool joined = (i > 0 && SameScript(script, ScriptOf(text[i - 1].unicode()))) ||
                            (i + 1 < text.size() && SameScript(script, ScriptOf(text[i + 1].unicode())));
        // A non-CJK character scores only when it is a common letter next to a letter of its
        // script. So "café" read as UTF-8 scores 1, while a lone "é" scores -1.
        score += IsCommonLetter(c) && script != Script::Other && joined ? 1 : -1;
    }
    return score;
}

bool InRange(unsigned char c, unsigned low, unsigned high) {
    return c >= low && c <= high;
}

// The GB18030 reading's score, or nothing when the bytes are not valid GB18030.
std::optional<int> Gb18030Plausibility(const QByteArray& bytes) {
    // Bytes past the end read as 0, which fails every range check, so a sequence cut off at the
    // end makes the bytes invalid.
    const auto at = [&](qsizetype i) { return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0u; };
    int score = 0;
    for (qsizetype i = 0; i < bytes.size();) {
        const unsigned char lead = at(i);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        const unsigned char second = at(i + 1);
        if (!InRange(lead, 0x81, 0xFE))
            return std::nullopt;
        if (InRange(second, 0x30, 0x39)) {
            if (!InRange(at(i + 2), 0x81, 0xFE) || !InRange(at(i + 3), 0x30, 0x39))
                return std::nullopt;
            // Each four-byte sequence costs one point.
            --score;
            i += 4;
            continue;
        }
        if (!InRange(second, 0x40, 0xFE) || second == 0x7F)
            return std::nullopt;
        const bool symbol = InRange(lead, 0xA1, 0xA9) && InRange(second, 0xA1, 0xFE);
        const bool hanzi = InRange(lead, 0xB0, 0xF7) && InRange(second, 0xA1, 0xFE);
        const bool touchesLetter = (i > 0 && IsAsciiLetter(at(i - 1))) || IsAsciiLetter(at(i + 2));
        // A hanzi pair touching an ASCII letter scores -1. The bytes C3 A9, which UTF-8 reads as
        // "é", score +1 here on their own but -1 after "caf". So "café" stays UTF-8, while a lone
        // "é" goes to GB18030.
        score += symbol || (hanzi && !touchesLetter) ? 1 : -1;
        i += 2;
    }
    return score;
}

} // namespace

QString DecodeUnknownText(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString asUtf8 = utf8.decode(bytes);
    if (utf8.hasError())
        return DecodeGb18030(bytes);
    const std::optional<int> gb = Gb18030Plausibility(bytes);
    if (!gb || Utf8Plausibility(asUtf8) > *gb)
        return asUtf8;
    return DecodeGb18030(bytes);
}

} // namespace zz::text
