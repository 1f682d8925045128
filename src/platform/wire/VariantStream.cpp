#include "platform/wire/VariantStream.h"

#include "platform/core/Dispatch.h"
#include "platform/wire/DecodeBudget.h"

#include <QSysInfo>
#include <QtEndian>

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>

namespace qx {

namespace {
enum Tag : quint8 {
    TagEmpty = 0,
    TagNull,
    TagBool,
    TagInt32,
    TagInt64,
    TagDouble,
    TagDate,
    TagString,
    TagCodePage,
    TagArray1,
    TagArray2,
};

[[noreturn]] void fail(const QString& why)
{
    throw VariantError(QStringLiteral("Malformed variant stream: %1").arg(why));
}

// Bounds at the very ends of the integer range, or a dimension wider than an
// int can count, would overflow the array's own index arithmetic; no real
// array uses them.
bool usableBounds(qint32 low, qint32 high)
{
    const qint64 count = qint64(high) - low + 1;
    return low > INT_MIN && high < INT_MAX && count >= 0 && count <= INT_MAX;
}
}  // namespace

// ---------------------------------------------------------------- writer

VariantWriter::VariantWriter(const VariantStreamLimits& limits) : m_limits(limits) {}

// Room for `count` more bytes at the end of the output, which grows by
// doubling: values are written straight into it, never through temporaries.
char* VariantWriter::extend(qint64 count)
{
    const qint64 needed = m_size + count;
    if (needed > m_limits.maxBytes)
        throw VariantError(QStringLiteral("Value too large to send: more than %1 bytes").arg(m_limits.maxBytes));
    if (needed > m_data.size())
        m_data.resize(std::min(m_limits.maxBytes, std::max({needed, qint64(m_data.size()) * 2, qint64(256)})));
    char* at = m_data.data() + m_size;
    m_size = needed;
    return at;
}

QByteArray VariantWriter::take()
{
    m_data.truncate(m_size);
    m_size = 0;
    m_elements = 0;
    return std::exchange(m_data, QByteArray());
}

template <typename T>
void VariantWriter::writeRaw(T value)
{
    qToLittleEndian(value, extend(sizeof value));
}

void VariantWriter::writeUInt8(quint8 value)
{
    *extend(1) = char(value);
}
void VariantWriter::writeInt32(qint32 value)
{
    writeRaw(value);
}
void VariantWriter::writeUInt32(quint32 value)
{
    writeRaw(value);
}

namespace {
// The length and the UTF-16 units of a text at `at`, which has room for
// them; the end of what was written.
char* putString(char* at, const QString& text)
{
    qToLittleEndian(quint32(text.size()), at);
    // constData(), not utf16(): that one copies a text that does not own its
    // units (the shared empty text) to end it with a NUL.
    qToLittleEndian<quint16>(text.constData(), text.size(), at + 4);
    return at + 4 + 2 * text.size();
}

template <typename T>
char* put(char* at, T value)
{
    qToLittleEndian(value, at);
    return at + sizeof value;
}

char* putDouble(char* at, double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    return put(at, bits);
}

// The bytes a value takes, its tag included; -1 for arrays and automation
// objects, which are no single value.
qint64 scalarBytes(const Variant& value)
{
    if (const QString* text = value.stringIf()) return 5 + 2 * qint64(text->size());
    switch (value.type()) {
    case VarType::Empty:
    case VarType::Null: return 1;
    case VarType::Bool: return 2;
    case VarType::Int32: return 5;
    case VarType::Int64:
    case VarType::Double:
    case VarType::Date: return 9;
    case VarType::CodePage: return 9 + value.codePageText().bytes.size();
    case VarType::String:  // measured above
    case VarType::Array:
    case VarType::Object: break;
    }
    return -1;
}

// Writes a value of scalarBytes() bytes at `at`; the end of what was written.
char* putScalar(char* at, const Variant& value)
{
    if (const QString* text = value.stringIf()) {
        *at = char(TagString);
        return putString(at + 1, *text);
    }
    switch (value.type()) {
    case VarType::Empty: *at = char(TagEmpty); return at + 1;
    case VarType::Null: *at = char(TagNull); return at + 1;
    case VarType::Bool:
        at[0] = char(TagBool);
        at[1] = value.toBool() ? 1 : 0;
        return at + 2;
    case VarType::Int32: *at = char(TagInt32); return put(at + 1, qint32(value.toInt()));
    case VarType::Int64: *at = char(TagInt64); return put(at + 1, qint64(value.toInt64()));
    case VarType::Double: *at = char(TagDouble); return putDouble(at + 1, value.toDouble());
    case VarType::Date: *at = char(TagDate); return putDouble(at + 1, value.toDate());
    case VarType::CodePage: {
        const CodePageText& text = value.codePageText();
        *at = char(TagCodePage);
        at = put(at + 1, qint32(text.codePage));
        at = put(at, quint32(text.bytes.size()));
        std::memcpy(at, text.bytes.constData(), size_t(text.bytes.size()));
        return at + text.bytes.size();
    }
    case VarType::String:  // written above
    case VarType::Array:
    case VarType::Object: break;
    }
    return at;
}
}  // namespace

void VariantWriter::writeString(const QString& text)
{
    putString(extend(4 + qint64(text.size()) * 2), text);
}

void VariantWriter::writeBytes(const QByteArray& bytes)
{
    writeUInt32(quint32(bytes.size()));
    std::memcpy(extend(bytes.size()), bytes.constData(), size_t(bytes.size()));
}

void VariantWriter::writeVariant(const Variant& value)
{
    writeVariantAt(value, 0);
}

void VariantWriter::writeVariantAt(const Variant& value, int depth)
{
    const qint64 bytes = scalarBytes(value);
    if (bytes >= 0) {
        putScalar(extend(bytes), value);
    } else if (value.isArray()) {
        writeArray(value.toArray(), depth);
    } else {
        const DispatchPtr object = value.toObject();
        throw VariantError(QStringLiteral("An automation object (%1) cannot be sent over the network")
                               .arg(object ? object->className() : QStringLiteral("nil")));
    }
}

void VariantWriter::writeArray(const VariantArray& array, int depth)
{
    if (depth >= m_limits.maxDepth)
        throw VariantError(
            QStringLiteral("Value too deeply nested to send (more than %1 levels)").arg(m_limits.maxDepth));
    m_elements += array.raw().size();
    if (m_elements > m_limits.maxElements)
        throw VariantError(
            QStringLiteral("Value has too many array elements to send (more than %1)").arg(m_limits.maxElements));
    if (array.dimCount() == 1) {
        writeUInt8(TagArray1);
        writeInt32(array.lowBound(1));
        writeInt32(array.highBound(1));
    } else {
        writeUInt8(TagArray2);
        writeInt32(array.lowBound(1));
        writeInt32(array.highBound(1));
        writeInt32(array.lowBound(2));
        writeInt32(array.highBound(2));
    }
    // Element order is the array's own storage order (rows of a 2-D array).
    // Elements that are all single values (a record packet's row) take
    // their room at once.
    qint64 bytes = 0;
    for (const Variant& item : array.raw()) {
        const qint64 itemBytes = scalarBytes(item);
        if (itemBytes < 0) {
            bytes = -1;
            break;
        }
        bytes += itemBytes;
    }
    if (bytes >= 0) {
        char* at = extend(bytes);
        for (const Variant& item : array.raw()) at = putScalar(at, item);
        return;
    }
    for (const Variant& item : array.raw()) writeVariantAt(item, depth + 1);
}

// ---------------------------------------------------------------- reader

VariantReader::VariantReader(const QByteArray& data, const VariantStreamLimits& limits) : m_data(data), m_limits(limits)
{
    if (data.size() > limits.maxBytes)
        fail(QStringLiteral("%1 bytes exceed the limit of %2").arg(data.size()).arg(limits.maxBytes));
}

void VariantReader::failTruncated() const
{
    fail(QStringLiteral("truncated at byte %1").arg(m_pos));
}

template <typename T>
T VariantReader::readRaw()
{
    return qFromLittleEndian<T>(take(sizeof(T)));
}

quint8 VariantReader::readUInt8()
{
    return readRaw<quint8>();
}
qint32 VariantReader::readInt32()
{
    return readRaw<qint32>();
}
quint32 VariantReader::readUInt32()
{
    return readRaw<quint32>();
}

namespace {
// A text of `units` little-endian UTF-16 units at `at`. The empty text stays
// the shared one: asking it for its units would allocate a copy of it.
QString textFrom(const char* at, qint64 units)
{
    QString text(units, Qt::Uninitialized);
    if (units > 0) qFromLittleEndian<quint16>(at, units, text.data());
    return text;
}

bool holdsUnits(const QString& text, const char* at, qint64 units)
{
    if (units != text.size() || units == 0) return false;
    if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian)
        return std::memcmp(at, text.constData(), size_t(units) * 2) == 0;
    for (qint64 i = 0; i < units; ++i)
        if (qFromLittleEndian<quint16>(at + 2 * i) != text.at(i).unicode()) return false;
    return true;
}
}  // namespace

const char* VariantReader::takeText(qint64& units)
{
    units = readRaw<quint32>();
    const char* at = take(units * 2);  // before allocating: the input must hold the text
    if (m_limits.claim) m_limits.claim->take(units * 2);
    return at;
}

QString VariantReader::readString()
{
    qint64 units = 0;
    const char* at = takeText(units);
    return textFrom(at, units);
}

QByteArray VariantReader::readBytes()
{
    const qint64 count = readUInt32();
    need(count);
    if (m_limits.claim) m_limits.claim->take(count);
    QByteArray bytes = m_data.mid(m_pos, count);
    m_pos += count;
    return bytes;
}

Variant VariantReader::readVariant()
{
    return readVariantAt(0);
}

// Values repeat down a packet's columns (codes, flags, the company): a text
// equal to the row before's shares that one's units, saving an allocation
// here and memory for as long as the rows are kept.
Variant VariantReader::readText(const Variant* before)
{
    qint64 units = 0;
    const char* at = takeText(units);
    const QString* previous = before ? before->stringIf() : nullptr;
    if (previous && holdsUnits(*previous, at, units)) return *before;
    return Variant(textFrom(at, units));
}

Variant VariantReader::readVariantAt(int depth, const Variant* before)
{
    const auto tag = readRaw<quint8>();
    switch (tag) {
    case TagEmpty: return Variant();
    case TagNull: return Variant::null();
    case TagBool: {
        const quint8 b = readRaw<quint8>();
        if (b > 1) fail(QStringLiteral("boolean byte %1").arg(b));
        return Variant(b == 1);
    }
    case TagInt32: return Variant(int(readRaw<qint32>()));
    case TagInt64: return Variant(qint64(readRaw<qint64>()));
    case TagDouble:
    case TagDate: {
        const quint64 bits = readRaw<quint64>();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return tag == TagDate ? Variant::fromDate(d) : Variant(d);
    }
    case TagString: return readText(before);
    case TagCodePage: {
        const qint32 codePage = readRaw<qint32>();
        return Variant::fromCodePage(readBytes(), codePage);
    }
    case TagArray1: return readArray1(depth, before);
    case TagArray2: return readArray2(depth);
    default: fail(QStringLiteral("unknown type tag %1 at byte %2").arg(tag).arg(m_pos - 1));
    }
}

// Checks a declared element count against the limits and against what the
// remaining input could hold (every element takes at least one byte), so a
// forged count never makes us allocate.
void VariantReader::claimElements(qint64 count)
{
    if (count < 0) fail(QStringLiteral("negative element count"));
    if (m_elements + count > m_limits.maxElements)
        fail(QStringLiteral("more than %1 elements").arg(m_limits.maxElements));
    need(count);
    if (m_limits.claim) m_limits.claim->take(count * qint64(sizeof(Variant)));
    m_elements += count;
}

Variant VariantReader::readArray1(int depth, const Variant* before)
{
    if (depth >= m_limits.maxDepth) fail(QStringLiteral("nested deeper than %1").arg(m_limits.maxDepth));
    const qint32 low = readRaw<qint32>();
    const qint32 high = readRaw<qint32>();
    if (!usableBounds(low, high)) fail(QStringLiteral("array bounds %1..%2").arg(low).arg(high));
    claimElements(qint64(high) - low + 1);
    VariantArray array(low, high);
    const bool rowLike = before && before->isArray() && before->toArray().raw().size() == array.raw().size();
    readElements(array.raw(), depth, rowLike ? &before->toArray().raw() : nullptr);
    return Variant(array);
}

Variant VariantReader::readArray2(int depth)
{
    if (depth >= m_limits.maxDepth) fail(QStringLiteral("nested deeper than %1").arg(m_limits.maxDepth));
    const qint32 low1 = readRaw<qint32>();
    const qint32 high1 = readRaw<qint32>();
    const qint32 low2 = readRaw<qint32>();
    const qint32 high2 = readRaw<qint32>();
    if (!usableBounds(low1, high1) || !usableBounds(low2, high2))
        fail(QStringLiteral("array bounds [%1..%2, %3..%4]").arg(low1).arg(high1).arg(low2).arg(high2));
    const qint64 rows = qint64(high1) - low1 + 1;
    const qint64 columns = qint64(high2) - low2 + 1;
    // Both factors are below 2^32, so the product cannot overflow.
    claimElements(rows * columns);
    VariantArray array(low1, high1, low2, high2);
    readElements(array.raw(), depth);
    return Variant(array);
}

// Each element is read beside the one before it (an array of rows) or beside
// the element at its place in `before` (a row).
void VariantReader::readElements(QList<Variant>& items, int depth, const QList<Variant>* before)
{
    Variant* item = items.data();  // detached once, not per element
    for (qsizetype i = 0; i < items.size(); ++i) {
        const Variant* beside = before ? &before->at(i) : (i > 0 ? item + i - 1 : nullptr);
        item[i] = readVariantAt(depth + 1, beside);
    }
}

void VariantReader::expectEnd() const
{
    if (!atEnd()) fail(QStringLiteral("%1 bytes left over").arg(m_data.size() - m_pos));
}

// ---------------------------------------------------------------- whole values

QByteArray encodeVariant(const Variant& value, const VariantStreamLimits& limits)
{
    VariantWriter writer(limits);
    writer.writeUInt8(kVariantStreamVersion);
    writer.writeVariant(value);
    return writer.take();
}

Variant decodeVariant(const QByteArray& data, const VariantStreamLimits& limits)
{
    VariantReader reader(data, limits);
    const quint8 version = reader.readUInt8();
    if (version != kVariantStreamVersion)
        throw VariantError(QStringLiteral("Unsupported variant stream version %1").arg(version));
    Variant value = reader.readVariant();
    reader.expectEnd();
    return value;
}

}  // namespace qx
