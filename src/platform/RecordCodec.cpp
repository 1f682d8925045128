/*
 * Turns field values into a compact tagged byte record and reads them back. Each value is one tag
 * byte followed by a payload whose size the tag fixes, so a column is found by skipping values in
 * order from the record's start. Integers use zigzag varints, doubles and dates with no fraction
 * are stored as varints, and text is stored as one byte per character when every character fits,
 * else as UTF-16. appendValue, readValue and skipValue must agree on the tag table, and skipValue
 * must advance exactly as far as readValue does for each tag.
 */
#include "platform/RecordCodec.h"

#include "platform/DatabaseError.h"

#include <cmath>
#include <cstring>

namespace qx::RecordCodec {

namespace {

// These byte values decide how stored bytes are read back, so reordering or inserting entries
// changes the meaning of existing records.
enum Tag : uchar {
    TagNull = 0,
    TagEmpty,        // unassigned
    TagFalse,
    TagTrue,
    TagInt32,        // zigzag varint
    TagInt64,        // zigzag varint
    TagDouble,       // 8 bytes
    TagWholeDouble,  // a double without fraction, as zigzag varint
    TagDate,         // 8 bytes
    TagWholeDate,    // a date without time, as zigzag varint
    TagEmptyText,
    TagLatin1Text,   // varint length, one byte per character
    TagUtf16Text,    // varint length in characters, two bytes per character
    TagCodePageText  // varint code page, varint length, bytes
};

// Base-128, low bits first: seven bits per byte, with the high bit set on every byte but the last.
// Example: 300 (0x12C) gives 0xAC 0x02.
void appendVarint(QByteArray& out, quint64 v)
{
    while (v >= 0x80) {
        out.append(char(uchar(v) | 0x80));
        v >>= 7;
    }
    out.append(char(uchar(v)));
}

// Leaves p just past the last byte read.
quint64 readVarint(const uchar*& p)
{
    quint64 v = 0;
    int shift = 0;
    while (true) {
        uchar b = *p++;
        v |= quint64(b & 0x7F) << shift;
        if (!(b & 0x80)) return v;
        shift += 7;
    }
}

// Steps over bytes with the high bit set, then over the final byte, without decoding.
const uchar* skipVarint(const uchar* p)
{
    while (*p & 0x80) ++p;
    return p + 1;
}

// Zigzag maps signed to unsigned so that small magnitudes give short varints: 0→0, -1→1, 1→2,
// -2→3.
quint64 zigzag(qint64 v) { return (quint64(v) << 1) ^ quint64(v >> 63); }
qint64 unzigzag(quint64 v) { return qint64(v >> 1) ^ -qint64(v & 1); }

// Whole numbers of moderate size are stored as integers: dates without a
// time and amounts without cents are the common case.
bool isWhole(double d)
{
    // Negative zero is excluded so it keeps its sign through the 8-byte form. The 9e15 bound stays
    // below 2^53, where every integer is exact, so the int64 round trip is lossless.
    return std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15 && !(d == 0.0 && std::signbit(d));
}

// Example: 150.0 is written as wholeTag followed by zigzag 300 (two bytes) instead of eight raw
// bytes; 150.5 takes fullTag and the raw double.
void appendDouble(QByteArray& out, Tag wholeTag, Tag fullTag, double d)
{
    if (isWhole(d)) {
        out.append(char(wholeTag));
        appendVarint(out, zigzag(qint64(d)));
    } else {
        out.append(char(fullTag));
        // Raw bytes in host order; readDouble copies them back the same way.
        out.append(reinterpret_cast<const char*>(&d), sizeof d);
    }
}

double readDouble(const uchar*& p)
{
    double d;
    std::memcpy(&d, p, sizeof d);
    p += sizeof d;
    return d;
}

// Example: "abc" becomes TagLatin1Text, 3, 'a', 'b', 'c'. Any character above 0xFF switches the
// whole string to UTF-16, with its length counted in characters.
void appendText(QByteArray& out, const QString& text)
{
    if (text.isEmpty()) {
        out.append(char(TagEmptyText));
        return;
    }
    const QChar* chars = text.constData();
    const qsizetype n = text.size();
    bool latin1 = true;
    for (qsizetype i = 0; i < n; ++i)
        if (chars[i].unicode() > 0xFF) { latin1 = false; break; }
    if (latin1) {
        out.append(char(TagLatin1Text));
        appendVarint(out, quint64(n));
        qsizetype at = out.size();
        out.resize(at + n);
        char* dst = out.data() + at;
        for (qsizetype i = 0; i < n; ++i) dst[i] = char(chars[i].unicode());
    } else {
        out.append(char(TagUtf16Text));
        appendVarint(out, quint64(n));
        // Copies the QChar storage as it is, in host byte order; readValue restores it with
        // memcpy.
        out.append(reinterpret_cast<const char*>(chars), n * 2);
    }
}

} // namespace

void appendValue(QByteArray& out, const Variant& value)
{
    switch (value.type()) {
    case VarType::Empty: out.append(char(TagEmpty)); break;
    case VarType::Null: out.append(char(TagNull)); break;
    case VarType::Bool: out.append(char(value.toBool() ? TagTrue : TagFalse)); break;
    case VarType::Int32:
        out.append(char(TagInt32));
        appendVarint(out, zigzag(value.toInt()));
        break;
    case VarType::Int64:
        out.append(char(TagInt64));
        appendVarint(out, zigzag(value.toInt64()));
        break;
    case VarType::Double: appendDouble(out, TagWholeDouble, TagDouble, value.toDouble()); break;
    case VarType::Date: appendDouble(out, TagWholeDate, TagDate, value.toDate()); break;
    case VarType::String: appendText(out, value.toString()); break;
    case VarType::CodePage: {
        const CodePageText& t = value.codePageText();
        out.append(char(TagCodePageText));
        appendVarint(out, quint64(t.codePage));
        appendVarint(out, quint64(t.bytes.size()));
        out.append(t.bytes);
        break;
    }
    case VarType::Array:
    case VarType::Object:
        // Nothing is written for this value, but within appendValues, out already holds the values
        // before it.
        throw DatabaseError(QStringLiteral("A field cannot hold a value of type %1").arg(value.typeName()));
    }
}

void appendValues(QByteArray& out, const VariantList& values)
{
    for (const Variant& v : values) appendValue(out, v);
}

void appendNulls(QByteArray& out, int count)
{
    // Each null takes a single tag byte.
    out.append(QByteArray(count, char(TagNull)));
}

const uchar* skipValue(const uchar* p)
{
    // Tags with no payload (null, empty, booleans, empty text) fall to default and step only over
    // the tag byte; code-page text skips the code-page varint and then the counted bytes.
    switch (*p++) {
    case TagInt32: case TagInt64: case TagWholeDouble: case TagWholeDate:
        return skipVarint(p);
    case TagDouble: case TagDate:
        return p + 8;
    case TagLatin1Text: {
        quint64 n = readVarint(p);
        return p + n;
    }
    case TagUtf16Text: {
        quint64 n = readVarint(p);
        return p + 2 * n;
    }
    case TagCodePageText: {
        p = skipVarint(p);
        quint64 n = readVarint(p);
        return p + n;
    }
    default:
        return p;
    }
}

Variant readValue(const uchar*& p)
{
    switch (*p++) {
    case TagNull: return Variant::null();
    case TagEmpty: return Variant();
    case TagFalse: return Variant(false);
    case TagTrue: return Variant(true);
    // Narrowed to qint32 to match appendValue, which writes only toInt() values under TagInt32.
    case TagInt32: return Variant(qint32(unzigzag(readVarint(p))));
    case TagInt64: return Variant(qint64(unzigzag(readVarint(p))));
    case TagDouble: return Variant(readDouble(p));
    case TagWholeDouble: return Variant(double(unzigzag(readVarint(p))));
    case TagDate: return Variant::fromDate(readDouble(p));
    case TagWholeDate: return Variant::fromDate(double(unzigzag(readVarint(p))));
    case TagEmptyText: return Variant(QString());
    case TagLatin1Text: {
        qsizetype n = qsizetype(readVarint(p));
        QString text = QString::fromLatin1(reinterpret_cast<const char*>(p), n);
        p += n;
        return Variant(text);
    }
    case TagUtf16Text: {
        qsizetype n = qsizetype(readVarint(p));
        // A string of n uninitialised characters is filled with 2n bytes, reversing appendText's
        // raw copy.
        QString text(n, Qt::Uninitialized);
        std::memcpy(text.data(), p, size_t(n) * 2);
        p += 2 * n;
        return Variant(text);
    }
    case TagCodePageText: {
        int codePage = int(readVarint(p));
        qsizetype n = qsizetype(readVarint(p));
        QByteArray bytes(reinterpret_cast<const char*>(p), n);
        p += n;
        return Variant::fromCodePage(bytes, codePage);
    }
    default:
        // An unknown tag raises an error instead of guessing how long its payload is.
        throw DatabaseError(QStringLiteral("Corrupt record value"));
    }
}

Variant valueAt(const uchar* record, int column)
{
    const uchar* p = record;
    // Column n skips the n values before it, so the cost grows with the column index.
    for (int i = 0; i < column; ++i) p = skipValue(p);
    return readValue(p);
}

bool isNullAt(const uchar* record, int column)
{
    const uchar* p = record;
    for (int i = 0; i < column; ++i) p = skipValue(p);
    // Null and Empty both count as null here, although readValue returns them as different
    // variants.
    return *p == TagNull || *p == TagEmpty;
}

VariantList values(const uchar* record, int count)
{
    VariantList result;
    result.reserve(count);
    const uchar* p = record;
    for (int i = 0; i < count; ++i) result.append(readValue(p));
    return result;
}

// Example: a record holding Null and then Int32 5 measures 1 + 2 = 3 bytes for count 2.
int byteLength(const uchar* record, int count)
{
    const uchar* p = record;
    for (int i = 0; i < count; ++i) p = skipValue(p);
    return int(p - record);
}

} // namespace qx::RecordCodec
