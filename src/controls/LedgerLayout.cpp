/*
 * Works out a ledger cell's columns, the kind of each separator line, the text an amount is
 * written as, and the column that each character and the currency symbol land in. LedgerGeometry's
 * column count is passed into the other functions. LedgerText's result is what LedgerCharacters
 * and LedgerSymbolColumn place. None of them keeps state between calls.
 */
#include "controls/LedgerLayout.h"

#include <QRegularExpression>

#include <cmath>

namespace {

// "0" or "0.00..": Delphi-style half-away-from-zero rounding.
QString formatFixed(double magnitude, int decimals)
{
    // Scaling makes the wanted decimals whole units, which are rounded by adding a half and
    // flooring. Magnitude is never negative here, so halves go up: 2.5 with 0 decimals gives 3.
    const double scale = std::pow(10.0, decimals);
    const double scaled = magnitude * scale;
    if (scaled < 9007199254740992.0) {  // 2^53: whole numbers are exact
        const qint64 whole = qint64(std::floor(scaled + 0.5));
        QString digits = QString::number(whole);
        if (decimals == 0) return digits;
        // Zero padding keeps at least one integer digit left of the point: 0.05 with 2 decimals
        // gives whole 5, "5" becomes "005", and the result is "0.05".
        if (digits.size() <= decimals) digits = QString(decimals - digits.size() + 1, '0') + digits;
        return digits.left(digits.size() - decimals) + '.' + digits.right(decimals);
    }
    // From 2^53 up, a double no longer holds every whole number, so Qt's own fixed formatting is
    // used instead.
    return QString::number(magnitude, 'f', decimals);
}

int integerLength(const QString& text)
{
    const int point = text.indexOf('.');
    // A text without a point is all integer part, and a minus sign counts as an integer character.
    return point < 0 ? int(text.size()) : point;
}

}  // namespace

TLedgerGeometry LedgerGeometry(int left, int right, bool fixColWidth, int zeroWidth, int digitalNumber, int lineWidth)
{
    TLedgerGeometry g;
    g.left = left;
    g.lineWidth = lineWidth;
    const int width = right - left;
    if (fixColWidth) {
        g.columnWidth = zeroWidth + 1;
        // With zeroWidth 7, lineWidth 1 and a 100-pixel cell, each column is 8 wide and 100 / 9 =
        // 11 columns fit.
        g.columns = width / (lineWidth + g.columnWidth);
    } else {
        g.columns = digitalNumber;
        // With 10 columns and 1-pixel lines in 100 pixels, each column is (100 - 9) / 10 = 9 wide.
        g.columnWidth = g.columns > 0 ? (width - lineWidth * (g.columns - 1)) / g.columns : 0;
    }
    if (g.columns <= 0 || g.columnWidth <= 0) {
        g.columns = 0;
        return g;
    }
    // The remainder widens column 0: in the 11-column example it is 100 - 10 - 88 = 2.
    g.extra = width - lineWidth * (g.columns - 1) - g.columns * g.columnWidth;
    return g;
}

TLedgerLine LedgerLineKind(int i, int columns, int decimals)
{
    if (i == columns - decimals) return TLedgerLine::Decimal;
    // Lines left of the decimal line are counted from it, and every third is Kilobit. With 10
    // columns and 2 decimals, i = 8 is Decimal, 5 and 2 are Kilobit, and 1, 3, 4, 6, 7 and 9 are
    // Grid.
    return (columns - decimals - i) % 3 != 0 ? TLedgerLine::Grid : TLedgerLine::Kilobit;
}

QString LedgerText(double value, int decimals, bool showSign, int columns, bool hasSymbol)
{
    const bool negative = value < 0 && showSign;
    QString text = formatFixed(std::fabs(value), decimals);
    // The minus sign is added only when a non-zero digit shows, so -0.001 with 2 decimals is
    // written "0.00".
    if (negative && text.contains(QRegularExpression("[1-9]"))) text.prepend('-');
    const int allowed = columns + (decimals > 0 ? 1 : 0) - (hasSymbol ? 1 : 0);
    // The sign counts toward the length. With 10 columns, 2 decimals and a symbol, 10 characters
    // fit: "1234567.89" stays as it is, while "12345678.90" becomes "#######.##".
    if (text.size() <= allowed) return text;
    const int integerColumns = qMax(0, columns - decimals - (hasSymbol ? 1 : 0));
    QString hashes(integerColumns, '#');
    if (decimals > 0) hashes += '.' + QString(qMin(decimals, columns), '#');
    return hashes;
}

QList<TLedgerChar> LedgerCharacters(const QString& text, int columns, int decimals)
{
    QList<TLedgerChar> result;
    const int intLength = integerLength(text);
    const int firstColumn = columns - decimals - intLength;
    for (int k = 0; k < intLength; ++k) {
        const int column = firstColumn + k;
        // Characters that fall left of column 0 are dropped, not shifted. For "123.45" in 10
        // columns with 2 decimals, the characters go to columns 5, 6, 7, 8 and 9.
        if (column >= 0 && column < columns) result.append({column, text.at(k)});
    }
    // When there is no point, this is empty, because it starts past the end of the text.
    const QString fraction = text.mid(intLength + 1);
    for (int k = 0; k < fraction.size() && k < decimals; ++k) {
        const int column = columns - decimals + k;
        if (column >= 0 && column < columns) result.append({column, fraction.at(k)});
    }
    return result;
}

int LedgerSymbolColumn(const QString& text, int columns, int decimals, bool symbolAligned)
{
    const int firstColumn = columns - decimals - integerLength(text);
    // firstColumn also counts the empty columns left of the text. For "123.45" in 10 columns with
    // 2 decimals it is 5, so the symbol goes to column 4, or to column 0 when aligned. When no
    // column is free, the result is -1.
    const int freeColumns = firstColumn;
    if (symbolAligned || freeColumns == 1) return freeColumns >= 1 ? 0 : -1;
    return firstColumn - 1 >= 0 ? firstColumn - 1 : -1;
}
