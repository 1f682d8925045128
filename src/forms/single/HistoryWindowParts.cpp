/*
 * Builds the widgets the history windows share. CreateHistoryList sets up a flat, read-only list
 * with whole-row selection. SetHistoryListColumns sets the titles and widens columns to fit them.
 * SetHistoryListRows replaces all rows at once. CreateHistoryButtons places the restore and close
 * buttons from the dialog's right edge.
 */
#include "forms/single/HistoryWindowParts.h"

#include "forms/framework/QXDialogControls.h"
#include "platform/core/Presenter.h"

#include "platform/widgets/NamedControl.h"

#include <QHeaderView>
#include <QTreeWidget>

QTreeWidget* CreateHistoryList(QWidget* Parent, QObject* Owner, const char* Name, const QRect& Place)
{
    auto* list = qx::createNamed<QTreeWidget>(Parent, Owner, Name, Place);
    // The rows never have children, so no expand markers or root decoration are shown.
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setAllColumnsShowFocus(true);
    list->header()->setStretchLastSection(true);
    return list;
}

void SetHistoryListColumns(QTreeWidget& List, const QStringList& Titles)
{
    List.setColumnCount(int(Titles.size()));
    List.setHeaderLabels(Titles);
    const QFontMetrics metrics(List.header()->font());
    for (int column = 0; column < Titles.size(); ++column)
        List.setColumnWidth(column, qMax(List.columnWidth(column),
                                         metrics.horizontalAdvance(Titles[column]) + 4 * metrics.averageCharWidth()));
}

void SetHistoryListRows(QTreeWidget& List, const QList<QStringList>& Rows)
{
    // clear deletes the previous items, so earlier item pointers become invalid.
    List.clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(Rows.size());
    for (const QStringList& texts : Rows) {
        auto* item = new QTreeWidgetItem(texts);
        // Each cell's tooltip holds its full text, which shows what a narrow column cuts off.
        for (int column = 0; column < texts.size(); ++column) item->setToolTip(column, texts[column]);
        items << item;
    }
    // All at once: a long history is one insertion, not one per version.
    List.addTopLevelItems(items);
    // With no rows there is no current item, so readers of the current item get none.
    if (!items.isEmpty()) List.setCurrentItem(items.first());
}

THistoryButtons CreateHistoryButtons(QWidget* Dialog, int Top, const QString& RestoreCaption)
{
    const int right = Dialog->width() - 8;
    THistoryButtons buttons;
    // Restore spans right-256 to right-96, leaving 8 px before close at right-88. The right edge
    // itself sits 8 px inside the dialog's width.
    buttons.restore = qx::createNamed<TDialogButton>(Dialog, Dialog, "btnRestore", {right - 256, Top, 160, 25});
    buttons.restore->setText(RestoreCaption);
    buttons.restore->setEnabled(false);
    buttons.close = qx::createNamed<TDialogButton>(Dialog, Dialog, "btnClose", {right - 88, Top, 88, 25});
    buttons.close->setText(QStringLiteral("关闭"));
    // Close ends the dialog with mrCancel and is also triggered by Esc.
    buttons.close->SetModalResult(qx::mrCancel);
    buttons.close->SetCancel(true);
    return buttons;
}
