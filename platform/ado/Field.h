#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace zz::ado {

class TCustomADODataSet;

// The kinds of a field's data, as the data set reports them.
enum class FieldType {
    Unknown,
    String,   // text of limited length
    Memo,     // long text
    SmallInt, // 16-bit integer
    Integer,  // 32-bit integer
    Word,     // unsigned 8- or 16-bit integer
    AutoInc,  // integer numbered by the database
    LargeInt, // 64-bit integer
    Boolean,
    Float,
    Currency,
    Date,
    DateTime,
    Blob, // plain binary large object (photos)
};

// True for SmallInt, Integer, Word, AutoInc and LargeInt: values compared with such a field
// are passed as numbers.
bool IsIntegerType(FieldType type);

// A value as a field shows it as text: NULL gives "", whole numbers without ".0", other
// numbers with 15 significant digits, bytes decoded as text of unknown encoding (UnknownText.h), dates and
// times as text::DateTimeText gives them ("2024/3/5", "1850/6/1 8:05:09"), a time of day as "8:05:09".
QString ValueText(const QVariant& value);

// One column of an open data set; its value is the current record's (or the edit buffer's
// while the data set is being edited or appended to). A field belongs to one opening of its
// data set: closing the data set ends it.
class TField {
public:
    TField(TCustomADODataSet& dataSet, int index, const QString& name, FieldType type)
        : dataSet_(dataSet), index_(index), name_(name), type_(type) {}

    const QString& FieldName() const { return name_; }
    FieldType DataType() const { return type_; }
    int Index() const { return index_; }
    bool IsBlob() const { return type_ == FieldType::Blob || type_ == FieldType::Memo; }

    QVariant Value() const;
    bool IsNull() const;
    // The value as text (ValueText).
    QString AsString() const { return ValueText(Value()); }
    // The value as an integer; NULL gives 0. Raises zz::Exception when the value is not a
    // whole number.
    qint64 AsInteger() const;
    double AsFloat() const;
    // The value's bytes: a blob as stored, text as UTF-8; NULL gives empty bytes.
    QByteArray AsBytes() const;

    // Setting requires the data set to be in edit or insert mode (zz::Exception otherwise).
    void SetValue(const QVariant& value);
    void SetAsString(const QString& value) { SetValue(value); }
    void SetAsInteger(qint64 value) { SetValue(value); }
    void SetAsBytes(const QByteArray& value) { SetValue(value); }
    void Clear() { SetValue(QVariant()); }

private:
    TCustomADODataSet& dataSet_;
    int index_;
    QString name_;
    FieldType type_;
};

} // namespace zz::ado
