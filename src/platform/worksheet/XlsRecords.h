#pragma once
// The BIFF8 records of a legacy worksheet stream: each record is a 16-bit
// type, a 16-bit length and its data, all little-endian. Only the records a
// plain workbook of number and text cells needs are here.

#include <QByteArray>
#include <QString>

namespace qx::xls {

// Substream kinds of the BOF record.
enum class SubstreamKind : quint16 { WorkbookGlobals = 0x0005, Worksheet = 0x0010 };

// The cell format every cell uses: the first cell format after the 16
// style formats of the workbook.
constexpr quint16 kDefaultCellFormat = 15;

// The most data one record may carry.
constexpr int kMaxRecordData = 8224;

void appendBof(QByteArray& out, SubstreamKind kind);
void appendEof(QByteArray& out);
// Texts are stored as Unicode (code page 1200).
void appendCodePage(QByteArray& out);
void appendWindow1(QByteArray& out);
void appendFont(QByteArray& out, const QString& name, int twips);
void appendStyleFormat(QByteArray& out, bool normalStyle);
void appendCellFormat(QByteArray& out);
void appendNormalStyle(QByteArray& out);
// The sheet's position is the offset of its BOF record in the stream.
void appendBoundSheet(QByteArray& out, quint32 position, const QString& name);
int boundSheetSize(const QString& name);
// Rows and columns of the used range, last ones exclusive.
void appendDimensions(QByteArray& out, quint32 firstRow, quint32 endRow, quint16 firstColumn, quint16 endColumn);
void appendWindow2(QByteArray& out, bool selected);

void appendNumber(QByteArray& out, quint16 row, quint16 column, double value);
// One-byte form when every character fits Latin-1, else UTF-16; a text too
// long for one record is cut at the record's limit.
void appendLabel(QByteArray& out, quint16 row, quint16 column, QStringView text);

}  // namespace qx::xls
