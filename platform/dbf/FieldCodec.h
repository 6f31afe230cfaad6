#pragma once

#include "platform/dbf/DbfHeader.h"

#include <QByteArray>
#include <QVariant>

#include <cstdint>

// Conversion of one field's bytes inside a record to and from a value (the value kinds of
// Table::value). Memo fields hand their block number to the caller's memo reader/writer.
namespace zz::dbf {

// The block number a memo field holds (0 for none). Raises zz::Exception when it is not a
// number.
std::uint32_t MemoBlock(const QByteArray& bytes, const Field& field);

// Decodes a non-memo field; raw is exactly field.length bytes.
QVariant DecodeField(const QByteArray& raw, const Field& field);

// Encodes value for a non-memo field into exactly field.length bytes. A null value gives the
// field's blank. Raises zz::Exception when the value does not fit or cannot be converted.
QByteArray EncodeField(const QVariant& value, const Field& field);

// The bytes of a memo field that points at block.
QByteArray EncodeMemoBlock(std::uint32_t block, const Field& field);

// The bytes a memo value is stored as: text as the table's text, byte arrays unchanged.
QByteArray MemoBytes(const QVariant& value);

} // namespace zz::dbf
