#pragma once
// The title row of the single-table screen's browse grid: a header that
// lets the form colour a title (key fields) and put a sort arrow on it, and
// that passes title clicks on to the grid's OnTitleButtonClick as the
// grid's own header did. The user may also drag a title to move its
// column; a press and release on one title without a drag is the click
// (the header's own click signal is not given for movable sections).

#include <QColor>
#include <QHeaderView>

#include <functional>

class TFDBGrid;
namespace qx {
class Field;
}

class TSingleGridTitles : public QHeaderView {
    Q_OBJECT

public:
    using CalcTitleAttributesEvent = std::function<void(QObject* Sender, qx::Field* Field, QColor& Color)>;
    using CalcTitleImageEvent = std::function<void(QObject* Sender, qx::Field* Field, int& ImageIndex)>;

    // Replaces the grid's header with a new one.
    static TSingleGridTitles* Install(TFDBGrid* grid);

    // Image 0 ascending, 1 descending (the sort map list).
    static QImage SortImage(int imageIndex);

    CalcTitleAttributesEvent OnCalcTitleAttributes;
    CalcTitleImageEvent OnCalcTitleImage;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    explicit TSingleGridTitles(TFDBGrid* grid);
    bool OnSectionEdge(const QPoint& position) const;
    void TitleClicked(int column);

    TFDBGrid* m_grid;
    int m_pressedColumn = -1;
    QPoint m_pressPosition;
    bool m_draggedOrResized = false;
};
