/*
 * Builds byte keys for index order: comparing two keys byte by byte gives the same order as the
 * index. For each key part, key writes a class byte followed by the value. Numbers use an
 * order-preserving eight-byte form. Non-ASCII text is converted to GB18030 through iconv, then
 * escaped and terminated. A descending part has all of its bytes complemented. splitFieldNames and
 * the IndexDef checks read the ';'-separated field lists.
 */
#include "platform/dataset/DataSetIndex.h"

#include "platform/core/Variant.h"
#include "platform/dataset/RecordCodec.h"

#include <iconv.h>
#include <bit>
#include <cerrno>
#include <cstring>

namespace qx {

namespace {

// Matches names case-insensitively, so "id" is found in "ID;Name".
bool listContains(const QString& list, const QString& field)
{
    const QStringList names = splitFieldNames(list);
    for (const QString& n : names)
        if (n.compare(field, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// The class byte sorts Null before any number and numbers before any text.
enum KeyClass : uchar { KeyNull = 0x00, KeyNumber = 0x01, KeyText = 0x02 };

// Order-preserving bytes of a double: flip the sign bit of positives and
// every bit of negatives, then write most significant byte first.
void appendNumber(QByteArray& out, double d)
{
    if (d == 0.0) d = 0.0;  // -0 sorts with 0
    quint64 bits = std::bit_cast<quint64>(d);
    // Example: 1.0 is 0x3FF0000000000000 and becomes 0xBFF0000000000000. -1.0 is
    // 0xBFF0000000000000 and becomes 0x400FFFFFFFFFFFFF. Byte comparison therefore puts -1 first.
    bits = (bits & 0x8000000000000000ULL) ? ~bits : (bits | 0x8000000000000000ULL);
    for (int shift = 56; shift >= 0; shift -= 8) out.append(char(uchar(bits >> shift)));
}

}  // namespace

bool IndexDef::isDescending(const QString& field) const
{
    return (options & ixDescending) || listContains(descFields, field);
}

bool IndexDef::isCaseInsensitive(const QString& field) const
{
    return (options & ixCaseInsensitive) || listContains(caseInsFields, field);
}

// Empty and blank entries are dropped, so " A; ;B;" gives ["A", "B"].
QStringList splitFieldNames(const QString& names)
{
    QStringList result;
    for (const QString& part : names.split(QLatin1Char(';'))) {
        QString name = part.trimmed();
        if (!name.isEmpty()) result << name;
    }
    return result;
}

// GB18030 orders the GBK characters exactly as code page 936 does and can
// represent every other character, so no two texts collapse into one key.
struct IndexKeyBuilder::Converter {
    iconv_t handle = iconv_t(-1);
    Converter() { handle = iconv_open("GB18030", "UTF-16LE"); }
    ~Converter()
    {
        if (handle != iconv_t(-1)) iconv_close(handle);
    }
};

IndexKeyBuilder::IndexKeyBuilder(QList<IndexKeyPart> parts)
    : m_parts(std::move(parts)), m_converter(std::make_unique<Converter>())
{}

IndexKeyBuilder::~IndexKeyBuilder() = default;

void IndexKeyBuilder::appendText(QByteArray& out, const QString& text) const
{
    const QChar* chars = text.constData();
    const qsizetype n = text.size();
    bool ascii = true;
    for (qsizetype i = 0; i < n; ++i)
        if (chars[i].unicode() >= 0x80) {
            ascii = false;
            break;
        }

    QByteArray bytes;
    // Pure ASCII is copied as one byte per character. If iconv could not be opened, the UTF-8
    // bytes are used instead.
    if (ascii || m_converter->handle == iconv_t(-1)) {
        bytes = ascii ? text.toLatin1() : text.toUtf8();
    } else {
        // Sized at four bytes per UTF-16 unit plus four, since GB18030 uses at most four bytes per
        // character.
        bytes.resize(n * 4 + 4);
        char* in = reinterpret_cast<char*>(const_cast<QChar*>(chars));
        size_t inLeft = size_t(n) * 2;
        char* outp = bytes.data();
        size_t outLeft = size_t(bytes.size());
        // This call with null buffers resets the conversion state left over from the previous
        // text.
        iconv(m_converter->handle, nullptr, nullptr, nullptr, nullptr);
        while (inLeft > 0) {
            if (iconv(m_converter->handle, &in, &inLeft, &outp, &outLeft) != size_t(-1)) break;
            if (errno == E2BIG) break;
            // A lone surrogate: keep its place with a high byte.
            in += 2;
            inLeft -= 2;
            if (outLeft > 0) {
                *outp++ = char(0xFF);
                --outLeft;
            }
        }
        bytes.resize(outp - bytes.data());
    }
    // 0x00 inside a text is escaped so that the terminator stays unique.
    for (char c : bytes) {
        out.append(c);
        if (c == 0) out.append(char(0xFF));
    }
    // The two-byte terminator sorts a text before its longer extensions. "a" gives 61 00 00, while
    // "a" followed by NUL gives 61 00 FF 00 00, so the shorter text compares first.
    out.append('\0');
    out.append('\0');
}

QByteArray IndexKeyBuilder::key(const uchar* record) const
{
    QByteArray out;
    for (const IndexKeyPart& part : m_parts) {
        const qsizetype start = out.size();
        Variant v = RecordCodec::valueAt(record, part.column);
        if (v.isEmptyOrNull()) {
            out.append(char(KeyNull));
        } else if (v.isNumeric()) {
            out.append(char(KeyNumber));
            // Bool values are keyed as the numbers 0 and 1, so they sort among other numeric
            // values.
            appendNumber(out, v.type() == VarType::Bool ? (v.toBool() ? 1.0 : 0.0) : v.toDouble());
        } else {
            out.append(char(KeyText));
            QString text = v.toString();
            appendText(out, part.caseInsensitive ? text.toLower() : text);
        }
        // Complementing this part's class byte, value and terminator reverses its order. For
        // example, Null's 00 becomes FF and so sorts after every value.
        if (part.descending)
            for (qsizetype i = start; i < out.size(); ++i) out[i] = char(~uchar(out[i]));
    }
    return out;
}

}  // namespace qx
