/*
 * Implements a progress bar widget that holds a minimum, a maximum and a progress value as ints,
 * plus two colours. Every bound or progress setter ends in clampProgress, which keeps progress
 * inside the bounds and schedules a repaint; the colour setters schedule one too. paintEvent fills
 * the back colour, fills the done part as wide as PercentDone says, frames it, and draws the
 * percentage twice under opposite clips so it contrasts on both sides.
 */
#include "forms/dialogs/ShowStatusGauge.h"

#include <QPainter>

#include <algorithm>

TGauge::TGauge(QWidget* parent) : QWidget(parent) {}

void TGauge::SetMinValue(int value)
{
    m_min = value;
    // Raising the maximum keeps min <= max, the order clampProgress needs.
    m_max = std::max(m_max, value);
    clampProgress();
}

void TGauge::SetMaxValue(int value)
{
    m_max = value;
    m_min = std::min(m_min, value);
    clampProgress();
}

void TGauge::SetRange(int minValue, int maxValue)
{
    // Bounds are ordered, so (10, 2) becomes 2..10.
    m_min = std::min(minValue, maxValue);
    m_max = std::max(minValue, maxValue);
    clampProgress();
}

void TGauge::SetProgress(int value)
{
    m_progress = value;
    clampProgress();
}

void TGauge::clampProgress()
{
    m_progress = std::clamp(m_progress, m_min, m_max);
    update();
}

void TGauge::SetBackColor(const QColor& color)
{
    m_backColor = color;
    update();
}

void TGauge::SetForeColor(const QColor& color)
{
    m_foreColor = color;
    update();
}

int TGauge::PercentDone() const
{
    if (m_max == m_min) return 100;
    // 64-bit arithmetic keeps the product from overflowing on wide ranges. For 0..200 with
    // progress 50, (50 - 0) * 100 / 200 gives 25.
    return int((qint64(m_progress) - m_min) * 100 / (qint64(m_max) - m_min));
}

void TGauge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect frame = rect().adjusted(0, 0, -1, -1);
    painter.fillRect(rect(), m_backColor);
    // A 460-pixel bar at 25% fills 115 pixels.
    const int doneWidth = width() * PercentDone() / 100;
    painter.fillRect(QRect(0, 0, doneWidth, height()), m_foreColor);
    painter.setPen(palette().color(QPalette::Shadow));
    painter.drawRect(frame);
    // The percentage reads in the back colour over the done part.
    const QString text = QStringLiteral("%1%").arg(PercentDone());
    painter.save();
    // Text over the done part uses the back colour, and the rest uses the fore colour, so each
    // half of a split label stays readable.
    painter.setClipRect(QRect(0, 0, doneWidth, height()));
    painter.setPen(m_backColor);
    painter.drawText(rect(), Qt::AlignCenter, text);
    painter.restore();
    painter.setClipRect(QRect(doneWidth, 0, width() - doneWidth, height()));
    painter.setPen(m_foreColor);
    painter.drawText(rect(), Qt::AlignCenter, text);
}
