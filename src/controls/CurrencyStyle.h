/*
 * Holds the settings that a grid's ledger columns are drawn with, and paints single cells from
 * them. Most setters pass through assign, which ignores an unchanged value and otherwise stores it
 * and calls notifyChange. SetValue makes its own comparison, and SetGridFont notifies without one.
 * DecimalNumber and DigitalNumber are checked against each other, so their setters keep the
 * decimals below the digits. PaintCell only reads the settings; it takes the value, decimals and
 * grid colours as arguments.
 */
#pragma once
// TCurrencyStyle: the settings of the ledger columns of a grid and the
// painting of one ledger cell. Every change of a setting raises OnChange
// (and the `changed` signal the grid repaints on).

#include "platform/core/Events.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <optional>

class QPainter;

class TCurrencyStyle : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool _Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(bool FixColWidth READ FixColWidth WRITE SetFixColWidth)
    Q_PROPERTY(int CHNWidth READ CHNWidth WRITE SetCHNWidth)
    Q_PROPERTY(int CHNHeight READ CHNHeight WRITE SetCHNHeight)
    Q_PROPERTY(int ENGWidth READ ENGWidth WRITE SetENGWidth)
    Q_PROPERTY(int ENGHeight READ ENGHeight WRITE SetENGHeight)
    Q_PROPERTY(QString CurrencySymbol READ CurrencySymbol WRITE SetCurrencySymbol)
    Q_PROPERTY(bool CurrencySymbolAligned READ CurrencySymbolAligned WRITE SetCurrencySymbolAligned)
    Q_PROPERTY(int DecimalNumber READ DecimalNumber WRITE SetDecimalNumber)
    Q_PROPERTY(int DigitalNumber READ DigitalNumber WRITE SetDigitalNumber)
    Q_PROPERTY(QColor DecimalSeparatorColor READ DecimalSeparatorColor WRITE SetDecimalSeparatorColor)
    Q_PROPERTY(QColor KilobitSeparatorColor READ KilobitSeparatorColor WRITE SetKilobitSeparatorColor)
    Q_PROPERTY(QColor GridLineColor READ GridLineColor WRITE SetGridLineColor)
    Q_PROPERTY(int GridLineWidth READ GridLineWidth WRITE SetGridLineWidth)
    Q_PROPERTY(int MaxLength READ MaxLength WRITE SetMaxLength)
    Q_PROPERTY(QColor Color READ Color WRITE SetColor)
    Q_PROPERTY(bool ColorUseGridCellColor READ ColorUseGridCellColor WRITE SetColorUseGridCellColor)
    Q_PROPERTY(QColor NegativeColor READ NegativeColor WRITE SetNegativeColor)
    Q_PROPERTY(QFont NegativeFont READ NegativeFont WRITE SetNegativeFont)
    Q_PROPERTY(QColor NegativeFontColor READ NegativeFontColor WRITE SetNegativeFontColor)
    Q_PROPERTY(bool ShowNegativeColor READ ShowNegativeColor WRITE SetShowNegativeColor)
    Q_PROPERTY(bool ShowNegativeFont READ ShowNegativeFont WRITE SetShowNegativeFont)
    Q_PROPERTY(bool ShowNegativeSign READ ShowNegativeSign WRITE SetShowNegativeSign)
    Q_PROPERTY(int TextLayout READ TextLayout WRITE SetTextLayout)
    Q_PROPERTY(bool ZeroEmpty READ ZeroEmpty WRITE SetZeroEmpty)
    Q_PROPERTY(double Value READ Value WRITE SetValue)
    Q_PROPERTY(QString CurrencyNames READ CurrencyNames WRITE SetCurrencyNames)

public:
    explicit TCurrencyStyle(QObject* parent = nullptr);

    bool Enabled() const { return m_enabled; }
    // Like every setter built on assign, setting an equal value raises nothing.
    void SetEnabled(bool on) { assign(m_enabled, on); }
    bool FixColWidth() const { return m_fixColWidth; }
    void SetFixColWidth(bool on) { assign(m_fixColWidth, on); }
    int CHNWidth() const { return m_chnWidth; }
    // These four sizes are overwritten by the next SetGridFont call.
    void SetCHNWidth(int w) { assign(m_chnWidth, w); }
    int CHNHeight() const { return m_chnHeight; }
    void SetCHNHeight(int h) { assign(m_chnHeight, h); }
    int ENGWidth() const { return m_engWidth; }
    void SetENGWidth(int w) { assign(m_engWidth, w); }
    int ENGHeight() const { return m_engHeight; }
    void SetENGHeight(int h) { assign(m_engHeight, h); }
    QString CurrencySymbol() const { return m_symbol; }
    void SetCurrencySymbol(const QString& symbol) { assign(m_symbol, symbol); }
    bool CurrencySymbolAligned() const { return m_symbolAligned; }
    void SetCurrencySymbolAligned(bool on) { assign(m_symbolAligned, on); }
    // 0 to DigitalNumber - 1; other values are refused.
    int DecimalNumber() const { return m_decimalNumber; }
    // To raise both limits, set DigitalNumber first: from 2 and 10, a request for 12 decimals is
    // refused until the digits reach at least 13.
    void SetDecimalNumber(int decimals);
    // DecimalNumber + 1 to 18; other values are refused.
    int DigitalNumber() const { return m_digitalNumber; }
    // To lower both, set DecimalNumber first: with 4 decimals, 4 digits is refused but 5 is
    // accepted.
    void SetDigitalNumber(int digits);
    QColor DecimalSeparatorColor() const { return m_decimalColor; }
    void SetDecimalSeparatorColor(const QColor& c) { assign(m_decimalColor, c); }
    QColor KilobitSeparatorColor() const { return m_kilobitColor; }
    void SetKilobitSeparatorColor(const QColor& c) { assign(m_kilobitColor, c); }
    QColor GridLineColor() const { return m_lineColor; }
    void SetGridLineColor(const QColor& c) { assign(m_lineColor, c); }
    int GridLineWidth() const { return m_lineWidth; }
    // Clamped before the comparison: 0 or -2 become 1, so they change nothing while the width is
    // already 1.
    void SetGridLineWidth(int width) { assign(m_lineWidth, qMax(1, width)); }
    int MaxLength() const { return m_maxLength; }
    void SetMaxLength(int length) { assign(m_maxLength, length); }
    QColor Color() const { return m_color; }
    void SetColor(const QColor& c) { assign(m_color, c); }
    bool ColorUseGridCellColor() const { return m_useCellColor; }
    void SetColorUseGridCellColor(bool on) { assign(m_useCellColor, on); }
    QColor NegativeColor() const { return m_negativeColor; }
    void SetNegativeColor(const QColor& c) { assign(m_negativeColor, c); }
    QFont NegativeFont() const { return m_negativeFont; }
    void SetNegativeFont(const QFont& font) { assign(m_negativeFont, font); }
    // The colour of NegativeFont (a font here carries no colour).
    QColor NegativeFontColor() const { return m_negativeFontColor; }
    void SetNegativeFontColor(const QColor& c) { assign(m_negativeFontColor, c); }
    bool ShowNegativeColor() const { return m_showNegativeColor; }
    void SetShowNegativeColor(bool on) { assign(m_showNegativeColor, on); }
    bool ShowNegativeFont() const { return m_showNegativeFont; }
    void SetShowNegativeFont(bool on) { assign(m_showNegativeFont, on); }
    bool ShowNegativeSign() const { return m_showNegativeSign; }
    void SetShowNegativeSign(bool on) { assign(m_showNegativeSign, on); }
    // 0 top, 1 centre, 2 bottom.
    int TextLayout() const { return m_textLayout; }
    // Out-of-range layouts are clamped: 5 becomes 2 and -1 becomes 0.
    void SetTextLayout(int layout) { assign(m_textLayout, qBound(0, layout, 2)); }
    bool ZeroEmpty() const { return m_zeroEmpty; }
    void SetZeroEmpty(bool on) { assign(m_zeroEmpty, on); }
    // Kept as magnitude and sign.
    double Value() const { return m_negative ? -m_magnitude : m_magnitude; }
    // Raises OnChange only when the sign or the magnitude changes.
    void SetValue(double value);
    // Entries separated by ";": a field name, or a field name "=" decimals.
    QString CurrencyNames() const { return m_currencyNames; }
    // Changes take effect on the next LedgerDecimals call; nothing is parsed here.
    void SetCurrencyNames(const QString& names) { assign(m_currencyNames, names); }

    // The decimals of a field listed in CurrencyNames (DecimalNumber when
    // its entry gives none or no number); nothing when it is not listed.
    std::optional<int> LedgerDecimals(const QString& fieldName) const;

    // The font ledger digits are drawn in: the grid's font without style.
    QFont CurrencyFont() const { return m_currencyFont; }
    // Takes the grid's font and measures the character sizes again.
    void SetGridFont(const QFont& gridFont);

    // Paints one ledger cell. `cellColor` is the grid's colour for the
    // cell, `fontColor` the grid font's; a blank cell shows empty columns.
    void PaintCell(QPainter& painter, const QRect& cell, double value, int decimals, const QColor& cellColor,
                   const QColor& fontColor, bool blank = false) const;

    // Called with this style as sender before `changed` is emitted; an empty callback is skipped.
    qx::NotifyEvent OnChange;

signals:
    void changed();

private:
    // T must support ==. QFont and QColor compare by value, so reassigning an equal font or colour
    // stays silent.
    template <class T>
    void assign(T& member, const T& value)
    {
        if (member == value) return;
        member = value;
        notifyChange();
    }
    // The single place that raises both OnChange and `changed`, keeping their order fixed.
    void notifyChange();
    // Picks the decimal-separator, kilobit-separator or plain grid colour for separator i, as
    // LedgerLineKind classifies it.
    QColor lineColor(int i, int columns, int decimals) const;

    bool m_enabled = false;
    bool m_fixColWidth = true;
    int m_chnWidth = 0, m_chnHeight = 0, m_engWidth = 0, m_engHeight = 0;
    QString m_symbol;
    bool m_symbolAligned = false;
    // The defaults 2 and 10 already satisfy decimals at most digits - 1, and the two setters then
    // preserve that.
    int m_decimalNumber = 2;
    int m_digitalNumber = 10;
    // lineColor chooses among these three colours for each separator line.
    QColor m_decimalColor{255, 0, 0};
    QColor m_kilobitColor{0, 128, 0};
    QColor m_lineColor{192, 192, 192};
    int m_lineWidth = 1;
    int m_maxLength = 18;
    // The background when ColorUseGridCellColor is off.
    QColor m_color{255, 255, 255};
    bool m_useCellColor = true;
    // The background of negative cells when ShowNegativeColor is on; it takes precedence over both
    // Color and the cell colour.
    QColor m_negativeColor{255, 0, 0};
    QFont m_negativeFont;
    QColor m_negativeFontColor{0, 0, 0};
    bool m_showNegativeColor = false;
    bool m_showNegativeFont = false;
    bool m_showNegativeSign = true;
    int m_textLayout = 1;
    bool m_zeroEmpty = false;
    // SetValue sets m_negative only for values below 0, so Value() negates only a stored negative.
    double m_magnitude = 0;
    bool m_negative = false;
    QString m_currencyNames = ";;";
    // Replaced only by SetGridFont. PaintCell draws with it for non-negative cells, and for
    // negative ones when ShowNegativeFont is off.
    QFont m_currencyFont;
};
