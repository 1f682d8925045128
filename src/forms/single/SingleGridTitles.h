#pragma once
// The title row of the single-table screen's browse grid: a header that
// lets the form colour a title (key fields) and put a sort arrow on it, and
// that passes title clicks on to the grid's OnTitleButtonClick as the
// grid's own header did.

#include <QColor>
#include "controls/GridTitleRow.h"

#include <functional>

class TFDBGrid;
namespace qx {
class Field;
}

class TSingleGridTitles : public TGridTitleRow {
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

private:
    explicit TSingleGridTitles(TFDBGrid* grid);
    void TitleClicked(int column);

    TFDBGrid* m_grid;
};
