#pragma once
// A grid's column widths belong to its fields, not to positions. The header
// keeps its sections by position when the grid's model is reset, so a
// column shown or hidden (the selection column of the batch commands) or a
// data set opened again would pass each width on to a neighbour. Widths are
// remembered by field name before a reset and given back after it; a column
// new to the grid takes its fitted width.

#include <QHash>
#include <QObject>
#include <QString>

class TFDBGrid;

class TGridColumnWidths : public QObject {
public:
    explicit TGridColumnWidths(TFDBGrid* grid);
    // Follows the grid's model (again after the grid was given a new one).
    void Watch();

private:
    void remember();
    void restore();

    TFDBGrid* m_grid;
    QHash<QString, int> m_widths;
};
