#pragma once
// The compact byte layout of one record in a client dataset: every value is
// a one-byte tag followed by at most a few bytes, so a browse set of 100,000
// rows costs little more than its text. Texts of Latin-1 characters keep one
// byte per character, others two; whole numbers shrink to variable-length
// integers; Null and the empty text are a single byte.

#include "platform/core/Variant.h"

#include <QByteArray>

namespace qx::RecordCodec {

// Appends the encoding of one value. Arrays and automation objects cannot be
// field values: they raise DatabaseError.
void appendValue(QByteArray& out, const Variant& value);

// Appends the encoding of every value in order.
void appendValues(QByteArray& out, const VariantList& values);

// Encodes `count` Null values (the columns a fetched row does not carry).
void appendNulls(QByteArray& out, int count);

// The position just after the value that starts at p.
const uchar* skipValue(const uchar* p);

// Decodes the value at p and moves p past it.
Variant readValue(const uchar*& p);

// Decodes the value at p into `slot` and moves p past it. A text goes into
// the buffer of the text `slot` already holds: reading record after record
// into the same slots (an export) then costs no new string per cell.
void readValueInto(const uchar*& p, Variant& slot);

// Decodes the value of column `column` of a record.
Variant valueAt(const uchar* record, int column);

// Whether column `column` of a record is Null.
bool isNullAt(const uchar* record, int column);

// Decodes the first `count` values of a record.
VariantList values(const uchar* record, int count);

// The byte length of the first `count` values of a record.
int byteLength(const uchar* record, int count);

}  // namespace qx::RecordCodec
