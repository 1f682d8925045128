#pragma once
// Compact binary encoding of variants for the network path to the
// application server. Little-endian; one tag byte per value:
//   Empty, Null, Bool, Int32, Int64, Double, Date (day count as a double),
//   String (UTF-16 code units, so any QString survives), CodePage (code page
//   number and the bytes), 1-D array (bounds, elements), 2-D array (bounds,
//   elements row by row).
// Automation objects cannot be encoded: they live in the process that made
// them. Decoding enforces limits so that hostile input raises VariantError
// and never allocates more than the input can justify.

#include "platform/core/Variant.h"

#include <QByteArray>

namespace qx {

// Version of the encoding; encodeVariant() writes it first and
// decodeVariant() refuses any other.
inline constexpr quint8 kVariantStreamVersion = 1;

namespace wire {
class DecodeClaim;
}

struct VariantStreamLimits {
    int maxDepth = 32;                     // nesting of arrays
    qint64 maxElements = 4'000'000;        // array elements, all levels, per reader/writer
    qint64 maxBytes = 64LL * 1024 * 1024;  // encoded size
    // Reading takes the memory of elements and texts from this claim's
    // budget (none: no budget).
    wire::DecodeClaim* claim = nullptr;
};

class VariantWriter {
public:
    explicit VariantWriter(const VariantStreamLimits& limits = {});

    void writeUInt8(quint8 value);
    void writeInt32(qint32 value);
    void writeUInt32(quint32 value);
    void writeString(const QString& text);
    void writeBytes(const QByteArray& bytes);
    // Raises VariantError for automation objects, nesting beyond the depth
    // limit (which also catches an array that contains itself) and output
    // beyond the size limit.
    void writeVariant(const Variant& value);

    // What was written, handed over: the writer is empty afterwards.
    QByteArray take();

private:
    void writeVariantAt(const Variant& value, int depth);
    void writeArray(const VariantArray& array, int depth);
    char* extend(qint64 count);
    template <typename T>
    void writeRaw(T value);

    VariantStreamLimits m_limits;
    QByteArray m_data;  // its size is the capacity; m_size bytes are written
    qint64 m_size = 0;
    qint64 m_elements = 0;
};

class VariantReader {
public:
    explicit VariantReader(const QByteArray& data, const VariantStreamLimits& limits = {});

    quint8 readUInt8();
    qint32 readInt32();
    quint32 readUInt32();
    QString readString();
    QByteArray readBytes();
    Variant readVariant();

    // Counts `count` elements of a list the caller is about to read against
    // the element limit, and checks that the input could hold them (one byte
    // each at least). Raises VariantError otherwise.
    void claimElements(qint64 count);

    bool atEnd() const { return m_pos == m_data.size(); }
    // Raises VariantError when bytes are left over: a well-formed message
    // is consumed exactly.
    void expectEnd() const;

private:
    // `before`: the value at the same place in the array read before this
    // one (the row before, in a packet's rows), or null.
    Variant readVariantAt(int depth, const Variant* before = nullptr);
    Variant readArray1(int depth, const Variant* before);
    Variant readArray2(int depth);
    void readElements(QList<Variant>& items, int depth, const QList<Variant>* before = nullptr);
    // A text equal to `before`'s shares its units instead of copying them.
    Variant readText(const Variant* before);
    // Raise VariantError when the input holds fewer than `count` more bytes;
    // take() also passes over them and gives where they start. Inline: the
    // decoder asks for every value.
    void need(qint64 count) const
    {
        if (count < 0 || count > m_data.size() - m_pos) failTruncated();
    }
    const char* take(qint64 count)
    {
        need(count);
        const char* at = m_data.constData() + m_pos;
        m_pos += count;
        return at;
    }
    [[noreturn]] void failTruncated() const;
    template <typename T>
    T readRaw();
    // A text's length and where its units start in the input, checked
    // against the input and the claim.
    const char* takeText(qint64& units);

    QByteArray m_data;  // shared, not copied
    VariantStreamLimits m_limits;
    qint64 m_pos = 0;
    qint64 m_elements = 0;
};

// A whole value with its version byte.
QByteArray encodeVariant(const Variant& value, const VariantStreamLimits& limits = {});
Variant decodeVariant(const QByteArray& data, const VariantStreamLimits& limits = {});

}  // namespace qx
