#pragma once
// TGauge: the horizontal progress bar of the status window. Progress stays
// within MinValue..MaxValue; the bar fills the part done in ForeColor over
// BackColor and shows the percentage done in its middle.

#include <QColor>
#include <QWidget>

class TGauge : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int MinValue READ MinValue WRITE SetMinValue)
    Q_PROPERTY(int MaxValue READ MaxValue WRITE SetMaxValue)
    Q_PROPERTY(int Progress READ Progress WRITE SetProgress)
    Q_PROPERTY(QColor BackColor READ BackColor WRITE SetBackColor)
    Q_PROPERTY(QColor ForeColor READ ForeColor WRITE SetForeColor)

public:
    explicit TGauge(QWidget* parent = nullptr);

    int MinValue() const { return m_min; }
    // A minimum above the maximum raises the maximum with it.
    void SetMinValue(int value);
    int MaxValue() const { return m_max; }
    // A maximum below the minimum lowers the minimum with it.
    void SetMaxValue(int value);
    int Progress() const { return m_progress; }
    void SetProgress(int value);
    // Sets both bounds at once, keeping the progress inside them.
    void SetRange(int minValue, int maxValue);

    QColor BackColor() const { return m_backColor; }
    void SetBackColor(const QColor& color);
    QColor ForeColor() const { return m_foreColor; }
    void SetForeColor(const QColor& color);

    // 0..100; a range of no width counts as done.
    int PercentDone() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void clampProgress();

    int m_min = 0;
    int m_max = 100;
    int m_progress = 0;
    QColor m_backColor = Qt::white;
    QColor m_foreColor = Qt::black;
};
