#pragma once
// The title row of a data grid. The user may drag a title to move its
// column; a press and release on one title without a drag or a resize is a
// click on it (the header's own click signal is not given for movable
// sections).

#include <QHeaderView>

class TGridTitleRow : public QHeaderView {
    Q_OBJECT

public:
    explicit TGridTitleRow(QWidget* parent);

signals:
    void titleClicked(int logicalIndex);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool OnSectionEdge(const QPoint& position) const;

    int m_pressedColumn = -1;
    QPoint m_pressPosition;
    bool m_draggedOrResized = false;
};
