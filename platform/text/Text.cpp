/*
 * Implements the platform's text rules: trimming that also drops control characters, integer and
 * float parsing that raise zz::Exception, float formatting in the C locale, and GB18030
 * conversion. It also holds small formatting helpers for lists, buffers and dates. StrToInt builds
 * on StrToInt64, and both use NotAnIntegerMessage.
 */
#include "platform/text/Text.h"

#include "platform/fs/Folders.h"
#include "platform/text/Exception.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <cctype>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace zz::text {

QString Trim(const QString& s) {
    qsizetype first = 0;
    qsizetype last = s.size();
    while (first < last && s.at(first).unicode() <= 0x20)
        ++first;
    while (last > first && s.at(last - 1).unicode() <= 0x20)
        --last;
    return s.mid(first, last - first);
}

QString FolderOfText(const QString& text) {
    return fs::WithSlash(Trim(text));
}

qint64 StrToInt64(const QString& s) {
    const QString t = Trim(s);
    // Typed to return qint64 so that "return fail();" compiles in every branch, even though it
    // always throws.
    const auto fail = [&]() -> qint64 { throw Exception(NotAnIntegerMessage(s)); };
    if (t.isEmpty())
        return fail();
    qsizetype i = 0;
    bool negative = false;
    // The sign comes before the hex prefix, so "-$FF" gives -255 while "$-FF" fails.
    if (t[i] == u'+' || t[i] == u'-') {
        negative = t[i] == u'-';
        ++i;
    }
    unsigned base = 10;
    if (i < t.size() && t[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < t.size() && t[i] == u'0' && (t[i + 1] == u'x' || t[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    // A sign or prefix with no digits after it, such as "+" or "0x", is refused.
    if (i >= t.size())
        return fail();
    // The magnitude of the most negative value, one above the largest positive one.
    constexpr quint64 limit = quint64(std::numeric_limits<qint64>::max()) + 1;
    quint64 magnitude = 0;
    for (; i < t.size(); ++i) {
        // Only ASCII digits count, since isDigit also accepts digits from other scripts; a blank
        // inside the number fails too.
        const int digit = QChar(t[i]).isDigit() && t[i].unicode() < 128 ? t[i].unicode() - '0'
                          : base == 16 && t[i].toLower() >= u'a' && t[i].toLower() <= u'f'
                              ? t[i].toLower().unicode() - 'a' + 10
                              : -1;
        // Checked before multiplying, so magnitude never goes past 2^63 and cannot wrap.
        if (digit < 0 || magnitude > (limit - unsigned(digit)) / base)
            return fail();
        magnitude = magnitude * base + unsigned(digit);
    }
    // 2^63 is allowed only with a minus sign: "-9223372036854775808" gives the minimum, and the
    // same digits without the sign fail.
    if (!negative && magnitude == limit)
        return fail();
    return negative ? qint64(0 - magnitude) : qint64(magnitude);
}

int StrToInt(const QString& s) {
    const qint64 value = StrToInt64(s);
    // "2147483648" passes StrToInt64 but is refused here, with the same message.
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        throw Exception(NotAnIntegerMessage(s));
    return static_cast<int>(value);
}

QString NotAnIntegerMessage(const QString& s) {
    return QStringLiteral("“%1”不是有效的整数。").arg(s);
}

long double StrToFloat(const QString& s) {
    const QByteArray t = Trim(s).toLatin1();
    const auto fail = [&]() -> long double {
        throw Exception(QStringLiteral("“%1”不是有效的数字。").arg(s));
    };
    // toLatin1 turns characters outside Latin-1 into "?", which the filter below refuses.
    if (t.isEmpty() || Trim(s).size() != t.size())
        return fail();
    // Only digits, ".", signs and "e" pass, so strtold never sees "inf", "nan" or the hex forms it
    // would otherwise accept.
    for (char c : t)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '+' || c == '-' || c == 'e' ||
              c == 'E'))
            return fail();
    // strtold follows LC_NUMERIC; the suite's numbers always use ".", so parse in the C locale.
    locale_t c = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    // uselocale changes only this thread's locale, and the old one is restored before fail can
    // throw.
    locale_t old = uselocale(c);
    char* end = nullptr;
    errno = 0;
    const long double value = std::strtold(t.constData(), &end);
    // The whole of t must be consumed, so "1.5.2" or "1e" is refused.
    const bool ok = end == t.constData() + t.size() && errno != ERANGE;
    uselocale(old);
    freelocale(c);
    if (!ok || !std::isfinite(value))
        return fail();
    return value;
}

QString FloatToStr(long double value) {
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // This also prints negative zero as "0" rather than "-0".
    if (value == 0)
        return QStringLiteral("0");
    char digits[64];
    // d.dddddddddddddde±x: 15 significant digits, then the general-format choice by hand.
    std::snprintf(digits, sizeof digits, "%.14Le", value);
    QString text = QString::fromLatin1(digits);
    const qsizetype e = text.indexOf(u'e');
    int exponent = text.mid(e + 1).toInt();
    QString mantissa = text.left(e);
    const bool negative = mantissa.startsWith(u'-');
    if (negative)
        mantissa.remove(0, 1);
    QString allDigits = mantissa;
    allDigits.remove(u'.');
    while (allDigits.size() > 1 && allDigits.endsWith(u'0'))
        allDigits.chop(1);
    QString out;
    if (exponent >= 15 || exponent < -4) {
        out = allDigits.left(1);
        if (allDigits.size() > 1)
            out += u'.' + allDigits.mid(1);
        out += u'E' + QString::number(exponent);
    } else if (exponent < 0) {
        // For 0.0015: exponent -3 and digits "15", giving "0.", then two zeros, then "15".
        out = QStringLiteral("0.") + QString(-exponent - 1, u'0') + allDigits;
    } else if (allDigits.size() <= exponent + 1) {
        // Digits that run out before the decimal point are padded with zeros.
        out = allDigits + QString(exponent + 1 - allDigits.size(), u'0');
    } else {
        out = allDigits.left(exponent + 1) + u'.' + allDigits.mid(exponent + 1);
    }
    return negative ? u'-' + out : out;
}

QByteArray EncodeGb18030(const QString& s) {
    QStringEncoder encoder("GB18030");
    return encoder.encode(s);
}

QString DecodeGb18030(const QByteArray& bytes) {
    QStringDecoder decoder("GB18030");
    QString text = decoder.decode(bytes);
    // The decoder holds a sequence cut off at the end for a next chunk and has no way to
    // flush it. A zero byte continues no sequence: anything more than the zero coming back
    // means a cut sequence was pending, which reads as one replacement character.
    const QString end = decoder.decode(QByteArrayView("\0", 1));
    if (end != QStringView(u"\0", 1))
        text += QChar::ReplacementCharacter;
    return text;
}

QString ShortList(const QStringList& names, const QString& separator) {
    QString text = names.mid(0, kShortListNames).join(separator);
    // With twelve names and the default separator, the text is the first ten joined by "、"
    // followed directly by "等 12 个". A separator containing a line break puts the count on its own
    // line.
    if (names.size() > kShortListNames)
        text += (separator.contains(u'\n') ? separator : QString()) +
                QStringLiteral("等 %1 个").arg(names.size());
    return text;
}

std::string BufferToString(const char* buffer, int n) {
    if (buffer == nullptr || n < 1)
        return std::string();
    return std::string(buffer, static_cast<std::size_t>(n));
}

QString DateTimeText(const QDate& date, const QTime& time) {
    QString text = date.toString(QStringLiteral("yyyy/M/d"));
    // An invalid time is treated like midnight and leaves the date on its own.
    if (time.isValid() && time != QTime(0, 0))
        text += time.toString(QStringLiteral(" H:mm:ss"));
    return text;
}

} // namespace zz::text
