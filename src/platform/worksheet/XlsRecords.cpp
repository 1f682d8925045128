#include "platform/worksheet/XlsRecords.h"

#include <QtEndian>

#include <cstring>

namespace qx::xls {

namespace {

enum RecordType : quint16 {
    rtEof = 0x000A,
    rtCodePage = 0x0042,
    rtWindow1 = 0x003D,
    rtFont = 0x0031,
    rtBoundSheet = 0x0085,
    rtXf = 0x00E0,
    rtDimensions = 0x0200,
    rtNumber = 0x0203,
    rtLabel = 0x0204,
    rtWindow2 = 0x023E,
    rtStyle = 0x0293,
    rtBof = 0x0809,
};

constexpr int kRecordHeader = 4;
constexpr int kLabelFixedPart = 9;  // row, column, format, length, flags

void put8(QByteArray& out, quint8 value)
{
    out.append(char(value));
}

void put16(QByteArray& out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void put32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void putDouble(QByteArray& out, double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    char bytes[8];
    qToLittleEndian(bits, bytes);
    out.append(bytes, 8);
}

void putHeader(QByteArray& out, RecordType type, int length)
{
    put16(out, type);
    put16(out, quint16(length));
}

bool fitsOneByte(QStringView text)
{
    for (QChar c : text)
        if (c.unicode() > 0xFF) return false;
    return true;
}

// The characters of a BIFF8 string after its length: the flags byte
// (0 one-byte, 1 UTF-16) and the characters.
void putCharacters(QByteArray& out, QStringView text, bool oneByte)
{
    put8(out, oneByte ? 0 : 1);
    if (oneByte) {
        const qsizetype start = out.size();
        out.resize(start + text.size());
        char* p = out.data() + start;
        for (QChar c : text) *p++ = char(c.unicode());
        return;
    }
    const qsizetype start = out.size();
    out.resize(start + text.size() * 2);
    qToLittleEndian<quint16>(text.utf16(), text.size(), out.data() + start);
}

// A string with an 8-bit length (font and sheet names).
void putShortString(QByteArray& out, QStringView text)
{
    const bool oneByte = fitsOneByte(text);
    put8(out, quint8(text.size()));
    putCharacters(out, text, oneByte);
}

int shortStringSize(QStringView text)
{
    return 2 + int(text.size()) * (fitsOneByte(text) ? 1 : 2);
}

// The longest start of the text that fits one label record, never ending
// between the two halves of a surrogate pair.
QStringView labelPart(QStringView text, bool oneByte)
{
    const int room = (kMaxRecordData - kLabelFixedPart) / (oneByte ? 1 : 2);
    if (text.size() <= room) return text;
    int length = room;
    if (text[length - 1].isHighSurrogate()) --length;
    return text.first(length);
}

}  // namespace

void appendBof(QByteArray& out, SubstreamKind kind)
{
    putHeader(out, rtBof, 16);
    put16(out, 0x0600);  // BIFF8
    put16(out, quint16(kind));
    put16(out, 0x0DBB);  // build
    put16(out, 0x07CC);  // year
    put32(out, 0);       // file history
    put32(out, 0x0006);  // lowest version that can read the file
}

void appendEof(QByteArray& out)
{
    putHeader(out, rtEof, 0);
}

void appendCodePage(QByteArray& out)
{
    putHeader(out, rtCodePage, 2);
    put16(out, 1200);
}

void appendWindow1(QByteArray& out)
{
    putHeader(out, rtWindow1, 18);
    put16(out, 0);       // left
    put16(out, 0);       // top
    put16(out, 0x3A5C);  // width
    put16(out, 0x2328);  // height
    put16(out, 0x0038);  // scroll bars and sheet tabs shown
    put16(out, 0);       // active sheet
    put16(out, 0);       // first visible tab
    put16(out, 1);       // selected sheets
    put16(out, 0x0258);  // tab bar width ratio
}

void appendFont(QByteArray& out, const QString& name, int twips)
{
    putHeader(out, rtFont, 14 + shortStringSize(name));
    put16(out, quint16(twips));
    put16(out, 0);       // plain
    put16(out, 0x7FFF);  // automatic colour
    put16(out, 400);     // normal weight
    put16(out, 0);       // no super- or subscript
    put8(out, 0);        // no underline
    put8(out, 0);        // family
    put8(out, 0);        // character set
    put8(out, 0);
    putShortString(out, name);
}

namespace {
void putFormat(QByteArray& out, quint16 font, quint16 flags, quint8 unusedAttributes)
{
    putHeader(out, rtXf, 20);
    put16(out, font);
    put16(out, 0);  // number format "General"
    put16(out, flags);
    put8(out, 0x20);  // bottom aligned
    put8(out, 0);     // no rotation
    put8(out, 0);     // no indent
    put8(out, unusedAttributes);
    put32(out, 0);  // no borders
    put32(out, 0);
    put16(out, 0x20C0);  // automatic pattern colours
}
}  // namespace

void appendStyleFormat(QByteArray& out, bool normalStyle)
{
    // Style formats: locked, a style, no parent; the styles after "Normal"
    // leave every attribute to it.
    putFormat(out, 0, 0xFFF5, normalStyle ? 0x00 : 0xF4);
}

void appendCellFormat(QByteArray& out)
{
    putFormat(out, 0, 0x0001, 0x00);  // locked, parent style 0
}

void appendNormalStyle(QByteArray& out)
{
    putHeader(out, rtStyle, 4);
    put16(out, 0x8000);  // built-in, style format 0
    put8(out, 0);        // "Normal"
    put8(out, 0xFF);
}

int boundSheetSize(const QString& name)
{
    return kRecordHeader + 6 + shortStringSize(name);
}

void appendBoundSheet(QByteArray& out, quint32 position, const QString& name)
{
    putHeader(out, rtBoundSheet, 6 + shortStringSize(name));
    put32(out, position);
    put16(out, 0);  // visible worksheet
    putShortString(out, name);
}

void appendDimensions(QByteArray& out, quint32 firstRow, quint32 endRow, quint16 firstColumn, quint16 endColumn)
{
    putHeader(out, rtDimensions, 14);
    put32(out, firstRow);
    put32(out, endRow);
    put16(out, firstColumn);
    put16(out, endColumn);
    put16(out, 0);
}

void appendWindow2(QByteArray& out, bool selected)
{
    putHeader(out, rtWindow2, 18);
    // Grid lines, headers, zeros, automatic grid colour, outline symbols;
    // the selected sheet is also the one shown.
    put16(out, selected ? 0x06B6 : 0x00B6);
    put16(out, 0);     // top row
    put16(out, 0);     // left column
    put32(out, 0x40);  // grid line colour (automatic)
    put16(out, 0);     // zoom in page break preview: default
    put16(out, 0);     // zoom in normal view: default
    put32(out, 0);
}

void appendNumber(QByteArray& out, quint16 row, quint16 column, double value)
{
    putHeader(out, rtNumber, 14);
    put16(out, row);
    put16(out, column);
    put16(out, kDefaultCellFormat);
    putDouble(out, value);
}

void appendLabel(QByteArray& out, quint16 row, quint16 column, QStringView text)
{
    const bool oneByte = fitsOneByte(text);
    const QStringView part = labelPart(text, oneByte);
    putHeader(out, rtLabel, kLabelFixedPart + int(part.size()) * (oneByte ? 1 : 2));
    put16(out, row);
    put16(out, column);
    put16(out, kDefaultCellFormat);
    put16(out, quint16(part.size()));
    putCharacters(out, part, oneByte);
}

}  // namespace qx::xls
