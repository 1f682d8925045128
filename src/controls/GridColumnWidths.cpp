/*
 * Hooks the model's reset signals. Before a reset, remember stores each named column's width.
 * After it, restore hands the widths back by field name and fits any column it does not know. The
 * hash keeps widths across resets, so a column that is hidden and later shown again gets its last
 * width back.
 */
#include "controls/GridColumnWidths.h"

#include "controls/FDBGrid.h"
#include "platform/dataset/DataSetModel.h"

#include <QHeaderView>

TGridColumnWidths::TGridColumnWidths(TFDBGrid* grid) : QObject(grid), m_grid(grid)
{
    Watch();
}

void TGridColumnWidths::Watch()
{
    qx::DataSetModel* model = m_grid->Model();
    // UniqueConnection lets Watch run again on the same model without connecting the slots twice.
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, &TGridColumnWidths::remember, Qt::UniqueConnection);
    connect(model, &QAbstractItemModel::modelReset, this, &TGridColumnWidths::restore, Qt::UniqueConnection);
}

void TGridColumnWidths::remember()
{
    const QHeaderView* titles = m_grid->horizontalHeader();
    for (int column = 0; column < titles->count(); ++column) {
        const QString name = m_grid->ColumnFieldName(column);
        // Columns without a field are never stored, so restore always fits them.
        if (!name.isEmpty()) m_widths.insert(name, titles->sectionSize(column));
    }
}

void TGridColumnWidths::restore()
{
    QHeaderView* titles = m_grid->horizontalHeader();
    // The header takes the new column count first; its own reset, which
    // may come after this one, then finds nothing left to do.
    titles->reset();
    for (int column = 0; column < titles->count(); ++column) {
        const auto known = m_widths.constFind(m_grid->ColumnFieldName(column));
        if (known != m_widths.constEnd())
            titles->resizeSection(column, *known);
        else
            m_grid->FitColumn(column);
    }
}
