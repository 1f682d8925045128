#pragma once
// TFDBGridColors: the record colours of the browse grid, striped by record
// number, with its own colour for the focused record. Every change raises
// `changed` (the grid lays itself out again).

#include <QColor>
#include <QObject>

class TFDBGridColors : public QObject {
    Q_OBJECT
    Q_PROPERTY(QColor EvenRecColor READ EvenRecColor WRITE SetEvenRecColor)
    Q_PROPERTY(QColor OddRecColor READ OddRecColor WRITE SetOddRecColor)
    Q_PROPERTY(QColor FocusRecColor READ FocusRecColor WRITE SetFocusRecColor)

public:
    explicit TFDBGridColors(QObject* parent = nullptr);

    QColor EvenRecColor() const { return m_even; }
    void SetEvenRecColor(const QColor& color) { assign(m_even, color); }
    QColor OddRecColor() const { return m_odd; }
    void SetOddRecColor(const QColor& color) { assign(m_odd, color); }
    QColor FocusRecColor() const { return m_focus; }
    void SetFocusRecColor(const QColor& color) { assign(m_focus, color); }

    // The stripe of record number `recNo` (1-based).
    QColor StripeColor(int recNo) const { return recNo % 2 == 0 ? m_even : m_odd; }

signals:
    void changed();

private:
    void assign(QColor& member, const QColor& color);

    QColor m_even;
    QColor m_odd;
    QColor m_focus;
};
