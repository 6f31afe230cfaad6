/*
 * Gives fields their values by passing each read and write to the owning data set by column index,
 * and converts the QVariant that comes back. ValueText is the one text form used both for display
 * and for AsString. The As conversions turn NULL into 0 or empty. A TField stores no value, so
 * each call reflects the data set's current record or edit buffer at that moment.
 */
#include "platform/ado/Field.h"

#include "platform/ado/Query.h"
#include "platform/text/Exception.h"
#include "platform/text/Text.h"
#include "platform/text/UnknownText.h"

#include <QDateTime>
#include <cmath>

namespace zz::ado {

bool IsIntegerType(FieldType type) {
    return type == FieldType::SmallInt || type == FieldType::Integer || type == FieldType::Word ||
           type == FieldType::AutoInc || type == FieldType::LargeInt;
}

QVariant TField::Value() const {
    return dataSet_.CurrentValue(index_);
}

bool TField::IsNull() const {
    return Value().isNull();
}

QString ValueText(const QVariant& value) {
    // NULL is checked before the type, so a null of any type shows as empty.
    if (value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return text::FloatToStr(value.toDouble());
    case QMetaType::QByteArray:
        // Bytes have no known encoding, so they are decoded by DecodeUnknownText rather than as
        // UTF-8.
        return text::DecodeUnknownText(value.toByteArray());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDateTime:
        return text::DateTimeText(value.toDateTime().date(), value.toDateTime().time());
    case QMetaType::QDate:
        return text::DateTimeText(value.toDate());
    case QMetaType::QTime:
        // "H" has no zero padding, so the result is 8:05:09 rather than 08:05:09.
        return value.toTime().toString(QStringLiteral("H:mm:ss"));
    default:
        return value.toString();
    }
}

qint64 TField::AsInteger() const {
    const QVariant value = Value();
    if (value.isNull())
        return 0;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // llround rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
        return qint64(std::llround(value.toDouble()));
    case QMetaType::QString: {
        bool ok = false;
        // Blanks around the digits are allowed, but "12.0" fails toLongLong and raises an
        // exception.
        const qint64 number = value.toString().trimmed().toLongLong(&ok);
        if (!ok)
            throw Exception(text::NotAnIntegerMessage(value.toString()));
        return number;
    }
    case QMetaType::QByteArray:
        throw Exception(QStringLiteral("字段“%1”存放的是二进制数据，不是整数。").arg(name_));
    default:
        return value.toLongLong();
    }
}

double TField::AsFloat() const {
    const QVariant value = Value();
    if (value.isNull())
        return 0;
    if (value.typeId() == QMetaType::QString)
        return double(text::StrToFloat(value.toString()));
    return value.toDouble();
}

QByteArray TField::AsBytes() const {
    const QVariant value = Value();
    if (value.isNull())
        return QByteArray();
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray();
    // A value not stored as bytes is first rendered by ValueText, so the integer 3 gives the byte
    // "3".
    return AsString().toUtf8();
}

void TField::SetValue(const QVariant& value) {
    dataSet_.SetCurrentValue(index_, value);
}

} // namespace zz::ado
