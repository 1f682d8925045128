/*
 * Emits titleClicked only for a clean left click on a title. The press and the release must fall
 * on the same section, within the drag distance of each other. No move or resize may happen in
 * between, and the press must not land on the grip between titles.
 */
#include "controls/GridTitleRow.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStyle>

#include <utility>

TGridTitleRow::TGridTitleRow(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    // Any move or resize during the press cancels the click.
    connect(this, &QHeaderView::sectionMoved, this, [this] { m_draggedOrResized = true; });
    connect(this, &QHeaderView::sectionResized, this, [this] { m_draggedOrResized = true; });
}

void TGridTitleRow::mousePressEvent(QMouseEvent* event)
{
    const QPoint position = event->position().toPoint();
    // -1 marks a press that cannot become a click.
    m_pressedColumn = event->button() == Qt::LeftButton && !OnSectionEdge(position) ? logicalIndexAt(position) : -1;
    m_pressPosition = position;
    m_draggedOrResized = false;
    QHeaderView::mousePressEvent(event);
}

void TGridTitleRow::mouseReleaseEvent(QMouseEvent* event)
{
    QHeaderView::mouseReleaseEvent(event);
    const QPoint position = event->position().toPoint();
    // The pressed column is cleared whatever happens next, so each press is judged on its own.
    const int pressed = std::exchange(m_pressedColumn, -1);
    if (event->button() != Qt::LeftButton || pressed < 0 || m_draggedOrResized) return;
    if (logicalIndexAt(position) != pressed ||
        (position - m_pressPosition).manhattanLength() >= QApplication::startDragDistance())
        return;
    emit titleClicked(pressed);
}

// A press on the grip between two titles resizes a column: no click.
bool TGridTitleRow::OnSectionEdge(const QPoint& position) const
{
    const int column = logicalIndexAt(position);
    if (column < 0) return false;
    const int margin = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
    const int left = sectionViewportPosition(column);
    // With a margin of 4 and a section from 100 of width 80, x 102 and x 177 count as edges, and x
    // 150 does not.
    return position.x() - left < margin || left + sectionSize(column) - position.x() <= margin;
}
