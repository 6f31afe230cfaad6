/*
 * Converts one DBF field between its raw record bytes and a QVariant. DecodeField and EncodeField
 * switch on the field's type letter and hand off to one helper per type. Numeric, logical, date
 * and character fields are stored as padded ASCII, while I, B, Y and T fields are little-endian
 * binary. Encoders share ToNumber, ToMoment and IsEmptyValue to bring text, numbers and dates into
 * one form and to decide when a value is blank. Memo fields are refused by both switches;
 * MemoBlock and EncodeMemoBlock carry their block number instead. Conversion errors are thrown
 * through BadValue, which names the field.
 */
#include "platform/dbf/FieldCodec.h"

#include "platform/dbf/Bytes.h"
#include "platform/text/Exception.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>

#include <cmath>
#include <cstring>
#include <limits>

namespace zz::dbf {
namespace {

// Milliseconds in a day: the time half of a T field must lie in 0 to 86399999.
constexpr std::int64_t kMsPerDay = 86400000;
// Y fields hold the amount times 10000 as a 64-bit integer, so 2.25 is stored as 22500.
constexpr double kCurrencyScale = 10000.0;
// Tried in order until one yields a valid date: "2020-02-29" matches the first, "20200229" the
// second, "2020/2/9" the third.
const char* const kDateFormats[] = {"yyyy-MM-dd", "yyyyMMdd", "yyyy/M/d", "yyyy-M-d"};
// Tried in order until one yields a valid time, so "9:05" falls through to the second format and
// "9:05:07.250" to the third.
const char* const kTimeFormats[] = {"H:mm:ss", "H:mm", "H:mm:ss.zzz"};

// Every codec error ends here, so each message starts with the field's name.
[[noreturn]] void BadValue(const Field& field, const QString& what) {
    throw Exception(QStringLiteral("字段“%1”：%2。").arg(field.name, what));
}

[[noreturn]] void NotANumber(const Field& field, const QString& text) {
    BadValue(field, QStringLiteral("“%1”不是数字").arg(text));
}

[[noreturn]] void NotADate(const Field& field, const QString& text) {
    BadValue(field, QStringLiteral("“%1”不是日期").arg(text));
}

[[noreturn]] void MemoFieldHere(const Field& field) {
    BadValue(field, QStringLiteral("它是备注字段"));
}

// True when every byte is a space or NUL, and for an empty array.
bool IsBlank(const QByteArray& raw) {
    for (char c : raw)
        if (c != ' ' && c != '\0')
            return false;
    return true;
}

// Strips spaces and NULs from both ends; an all-blank field gives an empty array.
QByteArray TrimmedBytes(const QByteArray& raw) {
    qsizetype begin = 0;
    qsizetype end = raw.size();
    while (begin < end && (raw[begin] == ' ' || raw[begin] == '\0'))
        ++begin;
    while (end > begin && (raw[end - 1] == ' ' || raw[end - 1] == '\0'))
        --end;
    return raw.mid(begin, end - begin);
}

// Decodes N and F fields. With no decimals the digits are read as a 64-bit integer first, so
// "110101199001011234" keeps every digit. Text that is not a whole number, such as "1.5", falls
// back to a double, and text that is neither throws.
QVariant DecodeNumber(const QByteArray& raw, const Field& field) {
    const QByteArray digits = TrimmedBytes(raw);
    if (digits.isEmpty() || digits.count('*') == digits.size()) // blank, or an overflow mark
        return QVariant();
    bool ok = false;
    if (field.decimals == 0) {
        const qlonglong whole = digits.toLongLong(&ok);
        if (ok)
            return whole;
    }
    // With decimals the value is always a double: "    1.50" in an N(8,2) field gives 1.5.
    const double number = digits.toDouble(&ok);
    if (!ok)
        NotANumber(field, QString::fromLatin1(digits));
    return number;
}

// Only the first byte counts: T, t, Y and y give 1, F, f, N and n give 0, and anything else, such
// as '?' or a space, gives null. The caller gets integers, not booleans.
QVariant DecodeLogical(const QByteArray& raw) {
    switch (raw[0]) {
    case 'T':
    case 't':
    case 'Y':
    case 'y':
        return qlonglong(1);
    case 'F':
    case 'f':
    case 'N':
    case 'n':
        return qlonglong(0);
    default:
        return QVariant();
    }
}

// D fields hold eight ASCII digits, yyyyMMdd, and come back as text with dashes: "20200229" gives
// "2020-02-29".
QVariant DecodeDate(const QByteArray& raw, const Field& field) {
    // A blank or all-zero date is null, not an error.
    if (IsBlank(raw) || raw == "00000000")
        return QVariant();
    // Any non-digit makes the whole field an error, so the slicing below only ever sees digits.
    for (char c : raw)
        if (c < '0' || c > '9')
            NotADate(field, QString::fromLatin1(raw));
    return QString::fromLatin1(raw.left(4) + '-' + raw.mid(4, 2) + '-' + raw.mid(6, 2));
}

// T fields hold a little-endian Julian day number in the first four bytes and milliseconds since
// midnight in the next four; day 0 means no value.
QVariant DecodeDateTime(const QByteArray& raw, const Field& field) {
    if (IsBlank(raw))
        return QVariant();
    const std::int32_t day = static_cast<std::int32_t>(ReadLe32(raw, 0));
    const std::int32_t ms = static_cast<std::int32_t>(ReadLe32(raw, 4));
    if (day == 0)
        return QVariant();
    const QDate date = QDate::fromJulianDay(day);
    // A day that QDate cannot represent, or milliseconds outside 0 to kMsPerDay - 1, is refused
    // rather than carried into another day.
    if (!date.isValid() || ms < 0 || ms >= kMsPerDay)
        BadValue(field, QStringLiteral("日期时间无效"));
    // Rounded to the nearest second: writers store the milliseconds a little off the second.
    const QDateTime moment = QDateTime(date, QTime(0, 0), Qt::UTC).addSecs((ms + 500) / 1000);
    return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Reinterprets the eight bytes of a B field as a double by copying them, without a pointer cast.
double DoubleFromBits(std::uint64_t bits) {
    double value = 0;
    static_assert(sizeof value == sizeof bits);
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::uint64_t BitsFromDouble(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// A number from a value: numbers as they are, text parsed in the C locale. Null and empty
// text give false.
bool ToNumber(const QVariant& value, const Field& field, double& number) {
    if (value.isNull())
        return false;
    // Text and byte arrays are trimmed and parsed, and a blank one counts as no number. Other
    // kinds, such as a bool or an int, go through QVariant's own conversion, so true gives 1.
    if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray) {
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            return false;
        bool ok = false;
        number = text.toDouble(&ok);
        if (!ok)
            NotANumber(field, text);
    } else {
        bool ok = false;
        number = value.toDouble(&ok);
        if (!ok)
            BadValue(field, QStringLiteral("值不是数字"));
    }
    // Infinities and NaN are refused, whichever branch produced them.
    if (!std::isfinite(number))
        BadValue(field, QStringLiteral("值不是有限的数"));
    return true;
}

// Pads on the left with spaces to exactly field.length. A wider number throws rather than being
// cut, so 12345 in a three-character field is an error.
QByteArray RightAligned(const QByteArray& digits, const Field& field) {
    if (digits.size() > field.length)
        BadValue(
            field,
            QStringLiteral("%1 超出了 %2 个字符的宽度").arg(QString::fromLatin1(digits)).arg(field.length));
    return QByteArray(field.length - digits.size(), ' ') + digits;
}

// Whole-number kinds in a field without decimals are written as exact integer digits. Anything
// else becomes a double printed with field.decimals decimals: 1.5 in an N(8,2) field gives "1.50",
// padded to "    1.50".
QByteArray EncodeNumber(const QVariant& value, const Field& field) {
    const bool whole = value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int ||
                       value.typeId() == QMetaType::ULongLong || value.typeId() == QMetaType::UInt;
    if (whole && field.decimals == 0)
        return RightAligned(QByteArray::number(value.toLongLong()), field);
    if (field.decimals == 0 && value.typeId() == QMetaType::QString) {
        // Long whole numbers (ID numbers) as text keep every digit; a double would not.
        bool ok = false;
        const qlonglong number = value.toString().trimmed().toLongLong(&ok);
        // Text that is not a whole number, such as "2.5", falls through to the double path below.
        if (ok)
            return RightAligned(QByteArray::number(number), field);
    }
    double number = 0;
    // Null and blank text leave the field all spaces, which DecodeNumber reads back as null.
    if (!ToNumber(value, field, number))
        return QByteArray(field.length, ' ');
    return RightAligned(QByteArray::number(number, 'f', field.decimals), field);
}

// Null and blank text give a single space, which DecodeLogical reads back as null. Text is judged
// by its first character, so "yes" gives T and "no" gives F.
QByteArray EncodeLogical(const QVariant& value, const Field& field) {
    if (value.isNull())
        return " ";
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? "T" : "F";
    if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray) {
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            return " ";
        if (QStringLiteral("TtYy").contains(text[0]))
            return "T";
        if (QStringLiteral("FfNn").contains(text[0]))
            return "F";
        BadValue(field, QStringLiteral("“%1”不是逻辑值").arg(text));
    }
    double number = 0;
    // Null and blank text have already returned, so here ToNumber either fills number or throws;
    // any nonzero number gives T.
    ToNumber(value, field, number);
    return number != 0 ? "T" : "F";
}

// The time defaults to midnight, so a date with no time part still yields a valid moment.
struct Moment {
    QDate date;
    QTime time{0, 0};
};

// A date and time of day as written, free of any time zone (no daylight-saving shifts).
Moment ToMoment(const QVariant& value, const Field& field) {
    // QDate and QDateTime values are taken as they are; anything else is read as text.
    if (value.typeId() == QMetaType::QDate)
        return {value.toDate()};
    if (value.typeId() == QMetaType::QDateTime)
        return {value.toDateTime().date(), value.toDateTime().time()};
    const QString text = value.toString().trimmed();
    // The text splits at its first space or 'T': "2020-02-29 23:59:58" gives the date part
    // "2020-02-29" and the time part "23:59:58". Without either separator, all of it is the date.
    const qsizetype split = text.indexOf(QRegularExpression(QStringLiteral("[ T]")));
    const QString datePart = split < 0 ? text : text.left(split);
    const QString timePart = split < 0 ? QString() : text.mid(split + 1).trimmed();
    Moment moment;
    for (const char* format : kDateFormats)
        if (!moment.date.isValid())
            moment.date = QDate::fromString(datePart, QLatin1String(format));
    if (!timePart.isEmpty()) {
        // Made invalid so the loop below runs; a time part that cannot be parsed is then caught at
        // the end instead of quietly becoming midnight.
        moment.time = QTime();
        for (const char* format : kTimeFormats)
            if (!moment.time.isValid())
                moment.time = QTime::fromString(timePart, QLatin1String(format));
    }
    // The error names the whole trimmed text, not just the part that failed.
    if (!moment.date.isValid() || !moment.time.isValid())
        NotADate(field, text);
    return moment;
}

// Empty means null, or text or bytes that are only whitespace; zero and false are values, not
// empty.
bool IsEmptyValue(const QVariant& value) {
    return value.isNull() ||
           ((value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray) &&
            value.toString().trimmed().isEmpty());
}

// Empty values become eight spaces, which DecodeDate reads back as null.
QByteArray EncodeDate(const QVariant& value, const Field& field) {
    if (IsEmptyValue(value))
        return QByteArray(8, ' ');
    const QDate date = ToMoment(value, field).date;
    // Keeping the year within 1 to 9999 makes the yyyyMMdd text exactly eight characters.
    if (date.year() < 1 || date.year() > 9999)
        BadValue(field, QStringLiteral("年份超出范围"));
    return date.toString(QStringLiteral("yyyyMMdd")).toLatin1();
}

QByteArray EncodeDateTime(const QVariant& value, const Field& field) {
    // Eight NUL bytes mean day 0, which DecodeDateTime reads back as null.
    QByteArray raw(8, '\0');
    if (IsEmptyValue(value))
        return raw;
    const Moment moment = ToMoment(value, field);
    WriteLe(raw, 0, static_cast<std::uint32_t>(moment.date.toJulianDay()), 4);
    // Milliseconds are cut to whole seconds before storing: 23:59:58.750 is written as 86398000.
    WriteLe(raw, 4, static_cast<std::uint32_t>(moment.time.msecsSinceStartOfDay() / 1000 * 1000), 4);
    return raw;
}

// Null or blank gives four zero bytes, which read back as 0, not null. The number must be whole
// and fit in 32 bits, so 2.5 or 3000000000 throws.
QByteArray EncodeInteger(const QVariant& value, const Field& field) {
    QByteArray raw(4, '\0');
    double number = 0;
    if (!ToNumber(value, field, number))
        return raw;
    if (number != std::trunc(number) || number < std::numeric_limits<std::int32_t>::min() ||
        number > std::numeric_limits<std::int32_t>::max())
        BadValue(field, QStringLiteral("%1 不是 32 位整数").arg(number));
    // The cast through int32 keeps two's complement: -1 is written as FF FF FF FF.
    WriteLe(raw, 0, static_cast<std::uint32_t>(static_cast<std::int32_t>(number)), 4);
    return raw;
}

// Null or blank leaves eight zero bytes, which read back as 0.0.
QByteArray EncodeDouble(const QVariant& value, const Field& field) {
    QByteArray raw(8, '\0');
    double number = 0;
    if (ToNumber(value, field, number))
        WriteLe(raw, 0, BitsFromDouble(number), 8);
    return raw;
}

QByteArray EncodeCurrency(const QVariant& value, const Field& field) {
    QByteArray raw(8, '\0');
    double number = 0;
    if (!ToNumber(value, field, number))
        return raw;
    // Rounded to four decimals before the conversion: 1.23456 becomes 12346 and 2.25 becomes
    // 22500.
    const double scaled = std::round(number * kCurrencyScale);
    // The bound keeps the scaled value below the int64 maximum of about 9.22e18, so the cast below
    // is defined.
    if (std::fabs(scaled) >= 9.2e18)
        BadValue(field, QStringLiteral("%1 超出了货币类型的范围").arg(number));
    WriteLe(raw, 0, static_cast<std::uint64_t>(static_cast<std::int64_t>(scaled)), 8);
    return raw;
}

// Length is counted in encoded bytes, not characters, so a character that encodes to several bytes
// uses up several. Null gives all spaces, and shorter text is padded with spaces on the right.
QByteArray EncodeCharacter(const QVariant& value, const Field& field) {
    const QByteArray bytes = value.isNull() ? QByteArray() : MemoBytes(value);
    if (bytes.size() > field.length)
        BadValue(field,
                 QStringLiteral("文字长 %1 字节，字段只能存 %2 字节").arg(bytes.size()).arg(field.length));
    return bytes + QByteArray(field.length - bytes.size(), ' ');
}

} // namespace

// A four-byte field holds the block number as little-endian binary; any other width holds ASCII
// digits, and a blank one means no memo.
std::uint32_t MemoBlock(const QByteArray& bytes, const Field& field) {
    if (field.length == 4)
        return ReadLe32(bytes, 0);
    const QByteArray digits = TrimmedBytes(bytes);
    if (digits.isEmpty())
        return 0;
    bool ok = false;
    const std::uint32_t block = digits.toUInt(&ok);
    if (!ok)
        BadValue(field, QStringLiteral("备注块号“%1”无效").arg(QString::fromLatin1(digits)));
    return block;
}

// Mirrors MemoBlock: four-byte fields get binary, others get right-aligned digits. Block 0 in a
// digit field stays all spaces, so MemoBlock reads it back as 0.
QByteArray EncodeMemoBlock(std::uint32_t block, const Field& field) {
    QByteArray raw(field.length, ' ');
    if (field.length == 4)
        WriteLe(raw, 0, block, 4);
    else if (block != 0)
        raw = QByteArray::number(block).rightJustified(field.length, ' ');
    return raw;
}

// Byte arrays pass through unchanged; every other value goes through toString and EncodeText.
QByteArray MemoBytes(const QVariant& value) {
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray();
    return EncodeText(value.toString());
}

// Dispatches on the type letter; each branch expects raw to be exactly field.length bytes.
QVariant DecodeField(const QByteArray& raw, const Field& field) {
    switch (field.type) {
    case 'C': {
        // Character fields lose trailing spaces and NULs only; leading spaces are kept.
        qsizetype end = raw.size();
        while (end > 0 && (raw[end - 1] == ' ' || raw[end - 1] == '\0'))
            --end;
        return DecodeText(raw.left(end));
    }
    case 'N':
    case 'F':
        return DecodeNumber(raw, field);
    case 'L':
        return DecodeLogical(raw);
    case 'D':
        return DecodeDate(raw, field);
    case 'T':
        return DecodeDateTime(raw, field);
    case 'I':
        return qlonglong(static_cast<std::int32_t>(ReadLe32(raw, 0)));
    case 'B':
        return DoubleFromBits(ReadLe64(raw, 0));
    case 'Y':
        // Y fields hold a signed 64-bit count of ten-thousandths, so 22500 gives 2.25.
        return static_cast<double>(static_cast<std::int64_t>(ReadLe64(raw, 0))) / kCurrencyScale;
    default:
        // Every other letter, the memo types among them, throws; MemoFieldHere never returns, so
        // no value is needed after it.
        MemoFieldHere(field);
    }
}

// Dispatches on the same letters as DecodeField, so a value written here reads back through the
// matching decoder.
QByteArray EncodeField(const QVariant& value, const Field& field) {
    switch (field.type) {
    case 'C':
        return EncodeCharacter(value, field);
    case 'N':
    case 'F':
        return EncodeNumber(value, field);
    case 'L':
        return EncodeLogical(value, field);
    case 'D':
        return EncodeDate(value, field);
    case 'T':
        return EncodeDateTime(value, field);
    case 'I':
        return EncodeInteger(value, field);
    case 'B':
        return EncodeDouble(value, field);
    case 'Y':
        return EncodeCurrency(value, field);
    default:
        MemoFieldHere(field);
    }
}

} // namespace zz::dbf
