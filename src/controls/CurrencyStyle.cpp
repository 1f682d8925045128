/*
 * Implements the checked setters, the lookup of per-field decimals and the painting of one ledger
 * cell. PaintCell asks LedgerGeometry for column positions, LedgerLineKind for each separator's
 * colour, LedgerText for the string, and LedgerCharacters and LedgerSymbolColumn for the column
 * each character and the symbol land in. It then centres each of them in its column. The painter's
 * font, pen and brush are restored on both exits.
 */
#include "controls/CurrencyStyle.h"

#include "controls/LedgerLayout.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>

TCurrencyStyle::TCurrencyStyle(QObject* parent) : QObject(parent)
{
    // Measures the default font, so the CHN and ENG sizes are set before any grid font arrives.
    SetGridFont(QFont());
}

void TCurrencyStyle::notifyChange()
{
    // The callback runs before the Qt signal.
    if (OnChange) OnChange(this);
    emit changed();
}

void TCurrencyStyle::SetDecimalNumber(int decimals)
{
    // Decimals must leave one integer column: with DigitalNumber 10, 9 is the most accepted.
    if (decimals < 0 || decimals > m_digitalNumber - 1) return;
    assign(m_decimalNumber, decimals);
}

void TCurrencyStyle::SetDigitalNumber(int digits)
{
    // At least one integer column besides the decimals.
    if (digits < m_decimalNumber + 1 || digits > 18) return;
    assign(m_digitalNumber, digits);
}

void TCurrencyStyle::SetValue(double value)
{
    const bool negative = value < 0;
    const double magnitude = std::fabs(value);
    // Comparing sign and magnitude stops a repeated value from raising OnChange. -0.0 is not below
    // 0, so it is stored as positive zero.
    if (negative == m_negative && magnitude == m_magnitude) return;
    m_negative = negative;
    m_magnitude = magnitude;
    notifyChange();
}

std::optional<int> TCurrencyStyle::LedgerDecimals(const QString& fieldName) const
{
    if (fieldName.isEmpty()) return std::nullopt;
    // The first entry whose trimmed name matches case-insensitively wins; later duplicates are
    // ignored.
    for (const QString& entry : m_currencyNames.split(';')) {
        const QString name = entry.section('=', 0, 0).trimmed();
        if (name.compare(fieldName, Qt::CaseInsensitive) != 0) continue;
        bool ok = false;
        const int decimals = entry.section('=', 1).trimmed().toInt(&ok);
        // "Price=4" gives 4, while "Price" or "Price=x" falls back to DecimalNumber.
        return entry.contains('=') && ok ? decimals : m_decimalNumber;
    }
    return std::nullopt;
}

void TCurrencyStyle::SetGridFont(const QFont& gridFont)
{
    QFont plain = gridFont;
    plain.setBold(false);
    plain.setItalic(false);
    plain.setUnderline(false);
    plain.setStrikeOut(false);
    m_currencyFont = plain;
    const QFontMetrics metrics(plain);
    m_engWidth = metrics.horizontalAdvance('0');
    m_engHeight = metrics.height();
    // A Chinese character in a font whose characters are three quarters of
    // a digit wide: two such half-width cells, as high as the digits.
    m_chnWidth = 2 * (m_engWidth * 3 / 4);
    m_chnHeight = m_engHeight;
    // Raises OnChange even for an unchanged font, and replaces any CHN or ENG sizes set by hand.
    notifyChange();
}

QColor TCurrencyStyle::lineColor(int i, int columns, int decimals) const
{
    switch (LedgerLineKind(i, columns, decimals)) {
    case TLedgerLine::Decimal: return m_decimalColor;
    case TLedgerLine::Kilobit: return m_kilobitColor;
    case TLedgerLine::Grid: break;
    }
    return m_lineColor;
}

void TCurrencyStyle::PaintCell(QPainter& painter, const QRect& cell, double value, int decimals,
                               const QColor& cellColor, const QColor& fontColor, bool blank) const
{
    const bool negative = value < 0;
    const QFont savedFont = painter.font();
    const QPen savedPen = painter.pen();
    const QBrush savedBrush = painter.brush();

    const bool useNegativeFont = negative && m_showNegativeFont;
    const QFont font = useNegativeFont ? m_negativeFont : m_currencyFont;
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const int zeroWidth = metrics.horizontalAdvance('0');

    // QRect::right() is the last pixel: the cell spans left .. right + 1.
    const int left = cell.left(), right = cell.left() + cell.width();
    // zeroWidth is measured in whichever font this cell draws with, negative or normal, and passed
    // to LedgerGeometry.
    const TLedgerGeometry g = LedgerGeometry(left, right, m_fixColWidth, zeroWidth, m_digitalNumber, m_lineWidth);

    const QColor background = m_useCellColor ? cellColor : m_color;
    painter.fillRect(cell, negative && m_showNegativeColor ? m_negativeColor : background);

    // Separators are drawn before the early return, so blank and zero-suppressed cells still show
    // the ledger lines.
    for (int i = 1; i < g.columns; ++i)
        painter.fillRect(QRect(g.lineX(i), cell.top(), m_lineWidth, cell.height()), lineColor(i, g.columns, decimals));

    if (blank || g.columns == 0 || (value == 0 && m_zeroEmpty)) {
        painter.setFont(savedFont);
        painter.setPen(savedPen);
        painter.setBrush(savedBrush);
        return;
    }

    const QString text = LedgerText(value, decimals, m_showNegativeSign, g.columns, !m_symbol.isEmpty());
    int top = 0;
    if (m_textLayout == 1)
        top = (cell.height() - metrics.height()) / 2 + 1;
    else if (m_textLayout == 2)
        top = cell.height() - metrics.height();
    const int baseline = cell.top() + top + metrics.ascent();
    // Each glyph is offset by half the spare column width: a 12-pixel column and an 8-pixel zero
    // give 2.
    const int centring = (g.columnWidth - zeroWidth) / 2;

    painter.setPen(useNegativeFont ? m_negativeFontColor : fontColor);
    if (!m_symbol.isEmpty()) {
        const int column = LedgerSymbolColumn(text, g.columns, decimals, m_symbolAligned);
        // The symbol is drawn only when LedgerSymbolColumn returns a column at or above 0.
        if (column >= 0) painter.drawText(QPoint(g.columnLeft(column) + centring, baseline), m_symbol);
    }
    for (const TLedgerChar& ch : LedgerCharacters(text, g.columns, decimals))
        painter.drawText(QPoint(g.columnLeft(ch.column) + centring, baseline), QString(ch.character));

    painter.setFont(savedFont);
    painter.setPen(savedPen);
    painter.setBrush(savedBrush);
}
