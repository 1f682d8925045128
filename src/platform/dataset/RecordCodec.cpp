#include "platform/dataset/RecordCodec.h"

#include "platform/dataset/DatabaseError.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qx::RecordCodec {

namespace {

enum Tag : uchar {
    TagNull = 0,
    TagEmpty,  // unassigned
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

// Most texts of a browse set are short codes: their length goes into the
// tag itself, a byte less per text. 0x21..0x7F: Latin-1 texts of 1 to 95
// characters; 0x81..0xFF: texts of 1 to 127 two-byte characters.
constexpr uchar kShortLatin1 = 0x20;
// Three or more empty texts (or Nulls) in a row, as the unused columns of a
// table come: the tag, then how many (up to 255).
constexpr uchar kEmptyTextRun = 0x0E;
constexpr uchar kNullRun = 0x0F;
constexpr int kMinRun = 3;
constexpr int kMaxRun = 255;
// 0x10..0x1F: the whole numbers 0 to 15 as doubles (flags, counters, unset
// amounts), in the tag alone.
constexpr uchar kSmallWholeDouble = 0x10;
constexpr int kMaxSmallWholeDouble = 0x1F - kSmallWholeDouble;
constexpr uchar kShortUtf16 = 0x80;
// A value repeated: the tag, then how many bytes before the tag the value
// stands in full (a varint).
constexpr uchar kBackReference = kShortLatin1;
// A shorter value would save a byte at most, and only from a value close by.
constexpr qsizetype kMinReferred = 4;
constexpr qsizetype kMaxShortLatin1 = 0x7F - kShortLatin1;
constexpr qsizetype kMaxShortUtf16 = 0xFF - kShortUtf16;

// Where a text value's characters start, how many there are and how wide.
struct TextHead {
    bool isText = false;
    bool utf16 = false;
    qsizetype length = 0;
};

// Appends to a byte array through a raw pointer: room for a value is made
// once (for its largest encoding) and the bytes are written directly, as a
// browse set of 100,000 rows passes through here value by value.
class Writer {
public:
    explicit Writer(QByteArray& out) : m_out(out), m_size(out.size()) { remember(); }
    ~Writer() { m_out.resize(m_size); }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Room for at least n more bytes; returns where they go.
    uchar* room(qsizetype n)
    {
        if (m_capacity < m_size + n) {
            m_out.resize(std::max(m_size + n, m_capacity * 2 + 64));
            remember();
        }
        return m_begin + m_size;
    }
    void advanceTo(const uchar* end) { m_size = end - m_begin; }
    qsizetype size() const { return m_size; }
    uchar* at(qsizetype offset) { return m_begin + offset; }

private:
    void remember()
    {
        m_begin = reinterpret_cast<uchar*>(m_out.data());
        m_capacity = m_out.size();
    }

    QByteArray& m_out;
    qsizetype m_size;
    uchar* m_begin = nullptr;
    qsizetype m_capacity = 0;
};

constexpr qsizetype kMaxVarint = 10;

uchar* putVarint(uchar* p, quint64 v)
{
    while (v >= 0x80) {
        *p++ = uchar(v) | 0x80;
        v >>= 7;
    }
    *p++ = uchar(v);
    return p;
}

int varintSize(quint64 v)
{
    int n = 1;
    for (; v >= 0x80; v >>= 7) ++n;
    return n;
}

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

const uchar* skipVarint(const uchar* p)
{
    while (*p & 0x80) ++p;
    return p + 1;
}

quint64 zigzag(qint64 v)
{
    return (quint64(v) << 1) ^ quint64(v >> 63);
}
qint64 unzigzag(quint64 v)
{
    return qint64(v >> 1) ^ -qint64(v & 1);
}

// Whole numbers of moderate size are stored as integers: dates without a
// time and amounts without cents are the common case.
bool isWhole(double d)
{
    return std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15 && !(d == 0.0 && std::signbit(d));
}

uchar* putDouble(uchar* p, Tag wholeTag, Tag fullTag, double d)
{
    if (isWhole(d)) {
        *p++ = wholeTag;
        return putVarint(p, zigzag(qint64(d)));
    }
    *p++ = fullTag;
    std::memcpy(p, &d, sizeof d);
    return p + sizeof d;
}

double readDouble(const uchar*& p)
{
    double d;
    std::memcpy(&d, p, sizeof d);
    p += sizeof d;
    return d;
}

uchar* putTextHead(uchar* p, bool utf16, qsizetype n)
{
    if (n <= (utf16 ? kMaxShortUtf16 : kMaxShortLatin1)) {
        *p++ = uchar((utf16 ? kShortUtf16 : kShortLatin1) + n);
        return p;
    }
    *p++ = utf16 ? TagUtf16Text : TagLatin1Text;
    return putVarint(p, quint64(n));
}

// Reads the head of a text value at p (Latin-1 or two-byte) and moves p to
// its characters; anything else leaves p where it was.
TextHead readTextHead(const uchar*& p)
{
    const uchar tag = *p;
    if (tag > kShortLatin1 && tag < kShortUtf16) {
        ++p;
        return {true, false, qsizetype(tag - kShortLatin1)};
    }
    if (tag > kShortUtf16) {
        ++p;
        return {true, true, qsizetype(tag - kShortUtf16)};
    }
    if (tag == TagLatin1Text || tag == TagUtf16Text) {
        ++p;
        return {true, tag == TagUtf16Text, qsizetype(readVarint(p))};
    }
    return {};
}

// The most bytes a value's encoding takes.
qsizetype maxEncodedSize(const Variant& value)
{
    if (const QString* text = value.stringIf()) return 1 + kMaxVarint + 2 * text->size();
    if (value.type() == VarType::CodePage) return 1 + 2 * kMaxVarint + value.codePageText().bytes.size();
    return 1 + kMaxVarint;
}

uchar* putText(uchar* p, const QString& text)
{
    const qsizetype n = text.size();
    if (n == 0) {
        *p++ = TagEmptyText;
        return p;
    }
    // constData, not utf16: that one copies static texts to terminate them.
    const char16_t* chars = reinterpret_cast<const char16_t*>(text.constData());
    // Optimistically one byte per character; a character beyond Latin-1
    // switches to two.
    uchar* start = p;
    p = putTextHead(p, false, n);
    qsizetype i = 0;
    for (; i < n && chars[i] <= 0xFF; ++i) p[i] = uchar(chars[i]);
    if (i == n) return p + n;
    p = putTextHead(start, true, n);
    std::memcpy(p, chars, size_t(n) * 2);
    return p + 2 * n;
}

// Writes a value at p, which has room for maxEncodedSize(value) bytes.
uchar* putValueAt(uchar* p, const Variant& value)
{
    // Most values of a browse set are texts: read in place, not copied.
    if (const QString* text = value.stringIf()) return putText(p, *text);
    switch (value.type()) {
    case VarType::Empty: *p++ = TagEmpty; break;
    case VarType::Null: *p++ = TagNull; break;
    case VarType::Bool: *p++ = value.toBool() ? TagTrue : TagFalse; break;
    case VarType::Int32:
        *p++ = TagInt32;
        p = putVarint(p, zigzag(value.toInt()));
        break;
    case VarType::Int64:
        *p++ = TagInt64;
        p = putVarint(p, zigzag(value.toInt64()));
        break;
    case VarType::Double: {
        const double d = value.toDouble();
        if (isWhole(d) && d >= 0 && d <= kMaxSmallWholeDouble)
            *p++ = uchar(kSmallWholeDouble + int(d));
        else
            p = putDouble(p, TagWholeDouble, TagDouble, d);
        break;
    }
    case VarType::Date: p = putDouble(p, TagWholeDate, TagDate, value.toDate()); break;
    case VarType::CodePage: {
        const CodePageText& t = value.codePageText();
        *p++ = TagCodePageText;
        p = putVarint(p, quint64(t.codePage));
        p = putVarint(p, quint64(t.bytes.size()));
        std::memcpy(p, t.bytes.constData(), size_t(t.bytes.size()));
        p += t.bytes.size();
        break;
    }
    case VarType::Array:
    case VarType::Object:
        throw DatabaseError(QStringLiteral("A field cannot hold a value of type %1").arg(value.typeName()));
    default: break;
    }
    return p;
}

void putValue(Writer& w, const Variant& value)
{
    w.advanceTo(putValueAt(w.room(maxEncodedSize(value)), value));
}

}  // namespace

void appendValue(QByteArray& out, const Variant& value)
{
    Writer w(out);
    putValue(w, value);
}

namespace {

// Whether a value can be part of a run, and of which.
uchar runTagOf(const Variant& value)
{
    if (const QString* text = value.stringIf()) return text->isEmpty() ? kEmptyTextRun : 0;
    return value.type() == VarType::Null ? kNullRun : 0;
}

// `count` values of a run kind, in runs of kMinRun..kMaxRun and single
// values: at most `count` bytes.
uchar* putRunAt(uchar* p, uchar runTag, qsizetype count)
{
    const uchar single = runTag == kNullRun ? TagNull : TagEmptyText;
    while (count >= kMinRun) {
        const qsizetype n = std::min<qsizetype>(count, kMaxRun);
        *p++ = runTag;
        *p++ = uchar(n);
        count -= n;
    }
    for (; count > 0; --count) *p++ = single;
    return p;
}

void putRun(Writer& w, uchar runTag, qsizetype count)
{
    w.advanceTo(putRunAt(w.room(count), runTag, count));
}

// Runs in full, other values through `put`.
template <typename PutValue>
void putValues(Writer& w, const VariantList& values, PutValue put)
{
    for (qsizetype i = 0; i < values.size();) {
        const uchar runTag = runTagOf(values[i]);
        if (!runTag) {
            put(i, values[i]);
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < values.size() && runTagOf(values[end]) == runTag) ++end;
        putRun(w, runTag, end - i);
        i = end;
    }
}

}  // namespace

void appendValues(QByteArray& out, const VariantList& values)
{
    Writer w(out);
    putValues(w, values, [&w](qsizetype, const Variant& value) { putValue(w, value); });
}

struct Repeats::Last {
    const uchar* at = nullptr;  // its encoding, in full
    qsizetype size = 0;
    const char16_t* source = nullptr;  // the characters it was last seen in, in the row `seenInRow`
    qsizetype length = 0;
    quint64 seenInRow = 0;
};

// No Last was seen in the row before the first.
Repeats::Repeats() : m_row(2) {}
Repeats::~Repeats() = default;

void Repeats::clear()
{
    m_last.clear();
}

void Repeats::forgetRowBefore()
{
    ++m_row;
}

namespace {

// Compared byte by byte: one side was just written so, and a wider read of
// it would wait for those writes to land.
bool sameBytes(const uchar* a, const uchar* b, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

}  // namespace

// Writes one fetched row in place, value by value: every write checks its
// room first, so a row that does not fit leaves nothing but unused bytes.
// A browse set of 100,000 rows passes through here value by value, so the
// usual values (short texts, empty ones, small whole numbers) take paths
// of their own without calls.
class FetchedRowWriter {
public:
    using Last = Repeats::Last;

    FetchedRowWriter(uchar* at, const uchar* end, quint64 row) : m_p(at), m_end(end), m_row(row) {}
    // The end of the row written, or nullptr when it does not fit.
    uchar* write(Last* last, const VariantList& values, int nulls);

private:
    // An empty text or a Null, gathered into runs.
    Q_ALWAYS_INLINE bool run(uchar runTag)
    {
        if (m_runTag != runTag) return startRun(runTag);
        ++m_runCount;
        return true;
    }
    Q_ALWAYS_INLINE bool endRun() { return m_runCount == 0 || writeRun(); }
    bool startRun(uchar runTag);
    bool writeRun();

    Q_ALWAYS_INLINE bool text(Last& last, const QString& text);
    struct Copied {
        bool latin1;
        bool same;
    };
    template <bool Compare>
    Q_ALWAYS_INLINE static Copied copyShortText(uchar* to, const char16_t* chars, qsizetype n, const uchar* other);
    Q_ALWAYS_INLINE bool number(Last& last, const Variant& value);
    bool other(Last& last, const Variant& value);
    Q_ALWAYS_INLINE bool referBack(const Last& last);
    // The value just written at `start`: a reference back where it repeats
    // `last`, or else what later values of its column compare with.
    Q_ALWAYS_INLINE void settle(Last& last, uchar* start, qsizetype size, const char16_t* source, qsizetype length,
                                bool same);

    uchar* m_p;
    const uchar* m_end;
    quint64 m_row;
    uchar m_runTag = 0;
    qsizetype m_runCount = 0;
};

bool FetchedRowWriter::startRun(uchar runTag)
{
    if (!endRun()) return false;
    m_runTag = runTag;
    m_runCount = 1;
    return true;
}

bool FetchedRowWriter::writeRun()
{
    if (m_end - m_p < m_runCount) return false;
    if (m_runCount >= kMinRun && m_runCount <= kMaxRun) {
        m_p[0] = m_runTag;
        m_p[1] = uchar(m_runCount);
        m_p += 2;
    } else {
        m_p = putRunAt(m_p, m_runTag, m_runCount);
    }
    m_runTag = 0;
    m_runCount = 0;
    return true;
}

bool FetchedRowWriter::referBack(const Last& last)
{
    const quint64 distance = quint64(m_p - last.at);
    if (1 + varintSize(distance) >= last.size) return false;
    *m_p = kBackReference;
    m_p = putVarint(m_p + 1, distance);
    return true;
}

void FetchedRowWriter::settle(Last& last, uchar* start, qsizetype size, const char16_t* source, qsizetype length,
                              bool same)
{
    m_p = start;
    if (size >= kMinReferred) {
        if (same && referBack(last)) {
            last.source = source;
            last.length = length;
            last.seenInRow = m_row;
            return;
        }
        last = {start, size, source, length, m_row};
    }
    m_p = start + size;
}

// Copies the characters as Latin-1 to `to`, telling whether they all are;
// with Compare, also whether they are the bytes at `other`.
template <bool Compare>
FetchedRowWriter::Copied FetchedRowWriter::copyShortText(uchar* to, const char16_t* chars, qsizetype n,
                                                         const uchar* other)
{
    char16_t any = 0;
    uchar differ = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = chars[i];
        any |= c;
        to[i] = uchar(c);
        if constexpr (Compare) differ |= other[i] ^ uchar(c);
    }
    return {any <= 0xFF, Compare && any <= 0xFF && differ == 0};
}

bool FetchedRowWriter::text(Last& last, const QString& text)
{
    const qsizetype n = text.size();
    if (m_end - m_p < 1 + kMaxVarint + 2 * n) return false;
    const char16_t* chars = reinterpret_cast<const char16_t*>(text.constData());
    // The server shares a text equal to the row before's: the same
    // characters in the same place are the same value, known unread.
    if (last.source == chars && last.length == n && last.seenInRow + 1 == m_row && referBack(last)) {
        last.seenInRow = m_row;
        return true;
    }
    uchar* start = m_p;
    if (n <= kMaxShortUtf16 && chars[0] > 0xFF) {
        // Names in Chinese: two bytes a character, compared where they lie.
        const uchar tag = uchar(kShortUtf16 + n);
        const bool same =
            last.size == 1 + 2 * n && last.at[0] == tag && std::memcmp(last.at + 1, chars, size_t(n) * 2) == 0;
        *start = tag;
        std::memcpy(start + 1, chars, size_t(n) * 2);
        settle(last, start, 1 + 2 * n, chars, n, same);
        return true;
    }
    if (n > kMaxShortLatin1) {
        const qsizetype size = putText(start, text) - start;
        settle(last, start, size, chars, n, last.size == size && sameBytes(last.at, start, size));
        return true;
    }
    // Most other texts are short Latin-1 codes, compared with the column's
    // last value as they are copied.
    const uchar tag = uchar(kShortLatin1 + n);
    const bool candidate = last.size == 1 + n && last.at[0] == tag;
    const Copied copied = candidate ? copyShortText<true>(start + 1, chars, n, last.at + 1)
                                    : copyShortText<false>(start + 1, chars, n, nullptr);
    if (copied.latin1) {
        *start = tag;
        settle(last, start, 1 + n, chars, n, copied.same);
        return true;
    }
    const qsizetype size = putText(start, text) - start;
    settle(last, start, size, chars, n, last.size == size && sameBytes(last.at, start, size));
    return true;
}

bool FetchedRowWriter::number(Last& last, const Variant& value)
{
    // Flags, counters and unset amounts: whole numbers 0 to 15 in the tag.
    const double d = value.toDouble();
    if (d >= 0 && d <= kMaxSmallWholeDouble && double(int(d)) == d && !std::signbit(d)) {
        if (m_p == m_end) return false;
        *m_p++ = uchar(kSmallWholeDouble + int(d));
        return true;
    }
    return other(last, value);
}

bool FetchedRowWriter::other(Last& last, const Variant& value)
{
    if (m_end - m_p < maxEncodedSize(value)) return false;
    uchar* start = m_p;
    const qsizetype size = putValueAt(start, value) - start;
    settle(last, start, size, nullptr, 0, last.size == size && sameBytes(last.at, start, size));
    return true;
}

uchar* FetchedRowWriter::write(Last* last, const VariantList& values, int nulls)
{
    const Variant* const end = values.constData() + values.size();
    for (const Variant* value = values.constData(); value != end; ++value, ++last) {
        bool written;
        if (const QString* text = value->stringIf()) {
            written = text->isEmpty() ? run(kEmptyTextRun) : endRun() && this->text(*last, *text);
        } else {
            switch (value->type()) {
            case VarType::Null: written = run(kNullRun); break;
            case VarType::Double: written = endRun() && number(*last, *value); break;
            default: written = endRun() && other(*last, *value); break;
            }
        }
        if (!written) return nullptr;
    }
    // The client's own columns follow in a run of their own.
    if (!endRun()) return nullptr;
    for (int i = 0; i < nulls; ++i)
        if (!run(kNullRun)) return nullptr;
    return endRun() ? m_p : nullptr;
}

uchar* writeFetchedRow(uchar* at, const uchar* end, const VariantList& values, int nulls, Repeats& repeats)
{
    if (repeats.m_last.size() < size_t(values.size())) repeats.m_last.resize(size_t(values.size()));
    FetchedRowWriter w(at, end, repeats.m_row++);
    uchar* written = nullptr;
    try {
        written = w.write(repeats.m_last.data(), values, nulls);
    } catch (...) {
        // The values it noted lie where the next row goes.
        repeats.clear();
        throw;
    }
    if (!written) repeats.clear();
    return written;
}

void appendNulls(QByteArray& out, int count)
{
    if (count <= 0) return;
    Writer w(out);
    putRun(w, kNullRun, count);
}

namespace {

// The value a back reference at p stands for; p itself for any other.
const uchar* referent(const uchar* p)
{
    if (*p != kBackReference) return p;
    const uchar* q = p + 1;
    return p - readVarint(q);
}

const uchar* skipValue(const uchar* p)
{
    if (*p == kBackReference) return skipVarint(p + 1);
    if (const TextHead text = readTextHead(p); text.isText) return p + (text.utf16 ? 2 : 1) * text.length;
    switch (*p++) {
    case TagInt32:
    case TagInt64:
    case TagWholeDouble:
    case TagWholeDate: return skipVarint(p);
    case TagDouble:
    case TagDate: return p + 8;
    case TagCodePageText: {
        p = skipVarint(p);
        quint64 n = readVarint(p);
        return p + n;
    }
    default: return p;
    }
}

Variant readValue(const uchar*& p)
{
    if (*p == kBackReference) {
        const uchar* value = referent(p);
        p = skipValue(p);
        return readValue(value);
    }
    if (const TextHead text = readTextHead(p); text.isText) {
        const qsizetype n = text.length;
        if (!text.utf16) {
            QString latin1 = QString::fromLatin1(reinterpret_cast<const char*>(p), n);
            p += n;
            return Variant(latin1);
        }
        QString utf16(n, Qt::Uninitialized);
        std::memcpy(utf16.data(), p, size_t(n) * 2);
        p += 2 * n;
        return Variant(utf16);
    }
    if (*p >= kSmallWholeDouble && *p <= kSmallWholeDouble + kMaxSmallWholeDouble)
        return Variant(double(*p++ - kSmallWholeDouble));
    switch (*p++) {
    case TagNull: return Variant::null();
    case TagEmpty: return Variant();
    case TagFalse: return Variant(false);
    case TagTrue: return Variant(true);
    case TagInt32: return Variant(qint32(unzigzag(readVarint(p))));
    case TagInt64: return Variant(qint64(unzigzag(readVarint(p))));
    case TagDouble: return Variant(readDouble(p));
    case TagWholeDouble: return Variant(double(unzigzag(readVarint(p))));
    case TagDate: return Variant::fromDate(readDouble(p));
    case TagWholeDate: return Variant::fromDate(double(unzigzag(readVarint(p))));
    case TagEmptyText: return Variant(QString());
    case TagCodePageText: {
        int codePage = int(readVarint(p));
        qsizetype n = qsizetype(readVarint(p));
        QByteArray bytes(reinterpret_cast<const char*>(p), n);
        p += n;
        return Variant::fromCodePage(bytes, codePage);
    }
    default: throw DatabaseError(QStringLiteral("Corrupt record value"));
    }
}

void readValueInto(const uchar*& p, Variant& slot)
{
    if (*p == kBackReference) {
        const uchar* value = referent(p);
        p = skipValue(p);
        return readValueInto(value, slot);
    }
    QString* held = slot.stringIf();
    const uchar* text = p;
    const TextHead head = readTextHead(text);
    if (!held || !head.isText) {
        slot = readValue(p);
        return;
    }
    // The text is decoded into the slot's own buffer: once the reader let
    // go of the previous record's text, no allocation is needed.
    const qsizetype n = head.length;
    held->resize(n);
    char16_t* chars = reinterpret_cast<char16_t*>(held->data());
    if (!head.utf16) {
        for (qsizetype i = 0; i < n; ++i) chars[i] = text[i];
        p = text + n;
    } else {
        std::memcpy(chars, text, size_t(n) * 2);
        p = text + 2 * n;
    }
}

// Decodes the value at p, written in full, into value `i` of `view`;
// returns the end of its encoding.
const uchar* viewValue(const uchar* p, RecordView& view, int i)
{
    const uchar tag = *p;
    if (tag > kShortLatin1 && tag < kShortUtf16) {
        const qsizetype n = tag - kShortLatin1;
        char16_t* chars = view.addText(i, n);
        for (qsizetype k = 0; k < n; ++k) chars[k] = p[1 + k];
        return p + 1 + n;
    }
    if (tag > kShortUtf16) {
        const qsizetype n = tag - kShortUtf16;
        std::memcpy(view.addText(i, n), p + 1, size_t(n) * 2);
        return p + 1 + 2 * n;
    }
    if (tag >= kSmallWholeDouble && tag <= kSmallWholeDouble + kMaxSmallWholeDouble) {
        view.setDouble(i, double(tag - kSmallWholeDouble));
        return p + 1;
    }
    const uchar* q = p + 1;
    switch (tag) {
    case TagNull: return q;
    case TagFalse:
    case TagTrue: view.setBool(i, tag == TagTrue); return q;
    case TagInt32: view.setInteger(i, qint32(unzigzag(readVarint(q)))); return q;
    case TagDouble: view.setDouble(i, readDouble(q)); return q;
    case TagWholeDouble: view.setDouble(i, double(unzigzag(readVarint(q)))); return q;
    case TagEmptyText: view.addText(i, 0); return q;
    case TagLatin1Text:
    case TagUtf16Text: {
        const TextHead text = readTextHead(p);
        char16_t* chars = view.addText(i, text.length);
        if (text.utf16) {
            std::memcpy(chars, p, size_t(text.length) * 2);
            return p + 2 * text.length;
        }
        for (qsizetype k = 0; k < text.length; ++k) chars[k] = p[k];
        return p + text.length;
    }
    default: view.setValue(i, readValue(p)); return p;
    }
}

bool isRunTag(uchar tag)
{
    return tag == kEmptyTextRun || tag == kNullRun;
}

}  // namespace

bool Reader::inRun() const
{
    return *m_p == kEmptyTextRun || *m_p == kNullRun;
}

void Reader::skip()
{
    if (!inRun()) {
        m_p = skipValue(m_p);
        return;
    }
    if (++m_runUsed == m_p[1]) {
        m_p += 2;
        m_runUsed = 0;
    }
}

Variant Reader::read()
{
    if (!inRun()) return readValue(m_p);
    const Variant value = *m_p == kNullRun ? Variant::null() : Variant(QString());
    skip();
    return value;
}

void Reader::readInto(Variant& slot)
{
    if (!inRun()) return readValueInto(m_p, slot);
    slot = read();
}

bool Reader::isNull() const
{
    const uchar tag = inRun() ? uchar(*m_p == kNullRun ? TagNull : TagEmptyText) : *referent(m_p);
    return tag == TagNull || tag == TagEmpty;
}

// The encoding of the value as if it stood alone.
std::pair<const uchar*, qsizetype> Reader::encoding() const
{
    static const uchar kNull = TagNull;
    static const uchar kEmptyText = TagEmptyText;
    if (inRun()) return {*m_p == kNullRun ? &kNull : &kEmptyText, 1};
    const uchar* value = referent(m_p);
    return {value, skipValue(value) - value};
}

void readView(const uchar* record, const ColumnSlot* columns, const ColumnSlot* columnsEnd, RecordView& view)
{
    const uchar* p = record;
    int column = 0;  // the first column the encoding at p stands for
    for (const ColumnSlot* slot = columns; slot != columnsEnd; ++slot) {
        while (true) {
            // A run stands for p[1] columns, any other encoding for one.
            const bool run = isRunTag(*p);
            const int span = run ? p[1] : 1;
            if (slot->column < column + span) break;
            p = run ? p + 2 : skipValue(p);
            column += span;
        }
        if (isRunTag(*p)) {
            if (*p == kEmptyTextRun) view.addText(slot->index, 0);
            continue;
        }
        const uchar* after = *p == kBackReference ? skipVarint(p + 1) : nullptr;
        const uchar* end = viewValue(referent(p), view, slot->index);
        // The same column may be read twice; else move on past the value.
        if (slot + 1 == columnsEnd || slot[1].column != slot->column) {
            p = after ? after : end;
            ++column;
        }
    }
}

Variant valueAt(const uchar* record, int column)
{
    Reader reader(record);
    for (int i = 0; i < column; ++i) reader.skip();
    return reader.read();
}

bool isNullAt(const uchar* record, int column)
{
    Reader reader(record);
    for (int i = 0; i < column; ++i) reader.skip();
    return reader.isNull();
}

VariantList values(const uchar* record, int count)
{
    VariantList result;
    result.reserve(count);
    Reader reader(record);
    for (int i = 0; i < count; ++i) result.append(reader.read());
    return result;
}

int byteLength(const uchar* record, int count)
{
    Reader reader(record);
    for (int i = 0; i < count; ++i) reader.skip();
    return int(reader.position() - record) + (reader.atRunStart() ? 0 : 2);
}

namespace {

bool sameValue(const Reader& a, const Reader& b)
{
    const auto [pa, na] = a.encoding();
    const auto [pb, nb] = b.encoding();
    return na == nb && std::memcmp(pa, pb, size_t(na)) == 0;
}

}  // namespace

bool sameValues(const uchar* a, const uchar* b, int count)
{
    Reader ra(a), rb(b);
    for (int i = 0; i < count; ++i, ra.skip(), rb.skip())
        if (!sameValue(ra, rb)) return false;
    return true;
}

bool sameRecord(const uchar* a, int aSize, const uchar* b, int bSize)
{
    Reader ra(a), rb(b);
    for (;; ra.skip(), rb.skip()) {
        const bool aEnded = ra.position() == a + aSize;
        const bool bEnded = rb.position() == b + bSize;
        if (aEnded || bEnded) return aEnded && bEnded;
        if (!sameValue(ra, rb)) return false;
    }
}

}  // namespace qx::RecordCodec
