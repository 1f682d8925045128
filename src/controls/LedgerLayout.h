#pragma once
// The layout of a ledger-style amount cell: every digit in its own narrow
// column, separated by lines (red between units and decimals, green every
// third integer column, silver otherwise), as amounts are written in paper
// account books. Pure geometry and text, no painting.

#include <QList>
#include <QString>

enum class TLedgerLine { Grid, Kilobit, Decimal };

// The columns of one cell from `left` to `right`.
struct TLedgerGeometry {
    int columns = 0;      // n
    int columnWidth = 0;  // c
    int extra = 0;        // e: widens the first column
    int lineWidth = 1;
    int left = 0;

    // The left edge of column i's regular part (column 0 starts at `left`
    // and is `extra` pixels wider).
    int columnLeft(int i) const { return left + extra + i * (lineWidth + columnWidth); }
    // The x of the line left of column i (1 <= i < columns).
    int lineX(int i) const { return columnLeft(i) - lineWidth; }
};

// With fixed columns, each column is one "0" wide plus one pixel and as many
// fit as the cell allows; otherwise `digitalNumber` columns share the cell.
TLedgerGeometry LedgerGeometry(int left, int right, bool fixColWidth, int zeroWidth, int digitalNumber, int lineWidth);

// The colour role of the line left of column i, with d decimal columns.
TLedgerLine LedgerLineKind(int i, int columns, int decimals);

// The value as the cell writes it: "0" with d decimals (halves rounded away
// from zero), the minus sign only with `showSign`. A text longer than the
// columns allow (one column for the point when there are decimals, one less
// when a currency symbol needs a column) becomes "#" of the same shape.
QString LedgerText(double value, int decimals, bool showSign, int columns, bool hasSymbol);

struct TLedgerChar {
    int column;
    QChar character;
};

// Which column each character of a ledger text goes to: integer characters
// end at the decimal line, decimals fill the last d columns; the point is
// not drawn (the red line stands for it).
QList<TLedgerChar> LedgerCharacters(const QString& text, int columns, int decimals);

// The column of the currency symbol, or -1 when there is no room: the first
// column when aligned or when exactly one column is free, else the column
// just left of the text.
int LedgerSymbolColumn(const QString& text, int columns, int decimals, bool symbolAligned);
