#pragma once
// The compact byte layout of one record in a client dataset: every value is
// a one-byte tag followed by at most a few bytes, so a browse set of 100,000
// rows costs little more than its text. Texts of Latin-1 characters keep one
// byte per character, others two; whole numbers shrink to variable-length
// integers; Null and the empty text are a single byte, and runs of them
// two bytes. A value that repeats one stored shortly before it in the same
// column may be a reference back to it (see Repeats).

#include "platform/core/Variant.h"
#include "platform/dataset/RecordView.h"

#include <QByteArray>

#include <utility>
#include <vector>

namespace qx::RecordCodec {

// Appends the encoding of one value. Arrays and automation objects cannot be
// field values: they raise DatabaseError.
void appendValue(QByteArray& out, const Variant& value);

// Appends the encoding of every value in order.
void appendValues(QByteArray& out, const VariantList& values);

// Where the last value written in full of each column lies, so that a
// record stored after it may refer back to it rather than repeat it: the
// names and codes of a browse set repeat from row to row.
class Repeats {
public:
    Repeats();
    ~Repeats();
    Repeats(const Repeats&) = delete;
    Repeats& operator=(const Repeats&) = delete;

    void clear();
    // A text of a row is known as the same as the row before's by where its
    // characters lie, which holds only while the caller still holds that
    // row: call this when the rows written before may be gone.
    void forgetRowBefore();

private:
    friend class FetchedRowWriter;
    friend uchar* writeFetchedRow(uchar* at, const uchar* end, const VariantList& values, int nulls, Repeats& repeats);
    struct Last;
    std::vector<Last> m_last;  // by column
    quint64 m_row;             // the row being written
};

// Writes a fetched record (its values, then `nulls` Nulls) at `at`, in a
// block of memory that holds the values `repeats` knows and is never moved:
// a value the same as the last one written in full in its column is written
// as a reference back to it where that is shorter, so the record is read
// only where it lies, never copied. Returns the end of the record, or
// nullptr when it does not fit before `end` (the bytes written then count
// for nothing, and `repeats` is cleared). Arrays and objects raise
// DatabaseError.
uchar* writeFetchedRow(uchar* at, const uchar* end, const VariantList& values, int nulls, Repeats& repeats);

// Encodes `count` Null values (the columns a fetched row does not carry).
void appendNulls(QByteArray& out, int count);

// Walks the values of a record in order. A run of empty texts or Nulls is
// several values in one place, so values are reached through a reader, not
// by pointer.
class Reader {
public:
    explicit Reader(const uchar* record) : m_p(record) {}
    void skip();
    // Decodes the value and moves past it.
    Variant read();
    // As read(), but a text goes into the buffer of the text `slot` already
    // holds: reading record after record into the same slots (an export)
    // then costs no new string per cell.
    void readInto(Variant& slot);
    bool isNull() const;  // Null or unassigned
    // The value's bytes as it would be encoded alone.
    std::pair<const uchar*, qsizetype> encoding() const;
    const uchar* position() const { return m_p; }
    bool atRunStart() const { return m_runUsed == 0; }

private:
    bool inRun() const;
    const uchar* m_p;
    int m_runUsed = 0;  // values of the run at m_p already passed
};

// Column `column` of a record read as value `index` of a RecordView.
struct ColumnSlot {
    int column;
    int index;
};

// Reads the columns of a record that `columns` name, in ascending order of
// column, into `view` in one pass, without building a Variant for a text,
// a number or a flag; the other values of `view` are left as they are.
void readView(const uchar* record, const ColumnSlot* columns, const ColumnSlot* columnsEnd, RecordView& view);

// Decodes the value of column `column` of a record.
Variant valueAt(const uchar* record, int column);

// Whether column `column` of a record is Null.
bool isNullAt(const uchar* record, int column);

// Decodes the first `count` values of a record.
VariantList values(const uchar* record, int count);

// The byte length of the first `count` values of a record (a run that
// value `count` is part of counts whole).
int byteLength(const uchar* record, int count);

// Whether the first `count` values of two records are the same, however
// they were grouped into runs.
bool sameValues(const uchar* a, const uchar* b, int count);

// Whether two whole records, of `aSize` and `bSize` bytes, hold the same
// values, however they were encoded.
bool sameRecord(const uchar* a, int aSize, const uchar* b, int bSize);

}  // namespace qx::RecordCodec
