/*
 * Keeps the browse grid's layout in the main dataset's fields and adds the view commands to the
 * host's view menu. The constructor places the restore command and the columns submenu right after
 * the save-view item. RememberDesign must run before a saved layout is applied, because
 * RestoreDesign returns the fields to what it recorded. WriteBack copies the header's widths and
 * visual order into the fields before saving. SaveSort and RestoreSort keep the sort field and its
 * direction in the View section of the host's grid-view file.
 */
#include "forms/single/SingleGridView.h"

#include "controls/FDBGrid.h"
#include "data/SingleCD.h"
#include "platform/core/Component.h"
#include "platform/core/ExceptionBarrier.h"
#include "platform/core/IniFile.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"

#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QMenu>

#include <algorithm>

namespace {

const QString kViewSection = QStringLiteral("View");
const QString kSortedBy = QStringLiteral("SortedBy");
const QString kDescending = QStringLiteral("Descending");

// The grid's width of a column in the field's unit (digits), as the grid
// sizes a column from it.
int DigitsOf(const TFDBGrid& grid, int pixels)
{
    // The digit width is kept at one pixel or more, so the division below never divides by zero.
    const int digit = qMax(1, grid.fontMetrics().horizontalAdvance(QLatin1Char('0')));
    // Four pixels come off the section width and the rest is rounded to the nearest digit, never
    // below 1. For example, an 84-pixel section with 8-pixel digits gives (84 - 4 + 4) / 8 = 10.
    return qMax(1, (pixels - 4 + digit / 2) / digit);
}

// The columns the grid shows, the selection column of the batch commands
// aside.
int ShownColumns(const TdmSingle& dm)
{
    // Used to refuse hiding the last visible column.
    int shown = 0;
    for (const qx::Field* field : dm.cdsMain->fields())
        if (field->isVisible() && field != dm.SelectionField()) ++shown;
    return shown;
}

}  // namespace

TSingleGridView::TSingleGridView(TSingleGridViewHost& Form) : m_form(Form)
{
    QMenu* menu = m_form.ViewMenu();
    m_designCommand = new QAction(QStringLiteral("还原视图(&R)"), &m_form.Window());
    m_designCommand->setObjectName(QStringLiteral("miDesignView"));
    qx::setOwner(m_designCommand, &m_form.Window());
    const QList<QAction*> items = menu->actions();
    const qsizetype after = items.indexOf(m_form.SaveViewCommand());
    // The new items go before the item that follows save-view. If save-view is missing or is the
    // last item, this is nullptr and insertAction appends at the end.
    QAction* before = after >= 0 && after + 1 < items.size() ? items.at(after + 1) : nullptr;
    menu->insertAction(before, m_designCommand);
    QObject::connect(m_designCommand, &QAction::triggered, &m_form.Window(),
                     qx::guardedSlot(QStringLiteral("miDesignViewClick"), [this] { RestoreDesign(); }));

    // This is inserted before the same item as the restore command, so the menu reads save-view,
    // restore, columns.
    m_columnsMenu = new QMenu(QStringLiteral("显示栏位(&L)"), menu);
    m_columnsMenu->setObjectName(QStringLiteral("miColumns"));
    m_columnsMenu->menuAction()->setObjectName(QStringLiteral("miColumns"));
    qx::setOwner(m_columnsMenu, &m_form.Window());
    menu->insertMenu(before, m_columnsMenu);
    // The menu is rebuilt each time it opens, so its checks match the current field visibility.
    QObject::connect(m_columnsMenu, &QMenu::aboutToShow, &m_form.Window(),
                     qx::guardedSlot(QStringLiteral("miColumnsShow"), [this] { FillColumnsMenu(); }));
}

void TSingleGridView::OfferColumnsOn(QHeaderView* Titles)
{
    Titles->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(Titles, &QWidget::customContextMenuRequested, &m_form.Window(),
                     qx::guardedSlot(QStringLiteral("gdHeadTitleMenu"), [this, Titles](const QPoint& at) {
                         // The click position is relative to the header's viewport, so it is
                         // mapped from there to global coordinates.
                         m_columnsMenu->popup(Titles->viewport()->mapToGlobal(at));
                     }));
}

void TSingleGridView::FillColumnsMenu()
{
    // Old items are cleared first; without a data module the menu stays empty.
    m_columnsMenu->clear();
    const TdmSingle* dm = m_form.DataModule();
    if (!dm) return;
    const int shown = ShownColumns(*dm);
    // Only what the design shows is offered: a column hidden by design or
    // by the user's rights stays hidden.
    for (const FieldDesign& design : m_design) {
        const qx::Field* field = dm->cdsMain->findField(design.name);
        // Fields missing from the dataset are skipped, and so is the selection field.
        if (!design.visible || !field || field == dm->SelectionField()) continue;
        QAction* item = m_columnsMenu->addAction(field->displayLabel());
        item->setObjectName(QStringLiteral("miColumn") + design.name);
        item->setCheckable(true);
        item->setChecked(field->isVisible());
        // A hidden column can always be checked. When only one column shows, its item is disabled
        // so it cannot be unchecked.
        item->setEnabled(!field->isVisible() || shown > 1);
        // The name is copied so the lambda keeps its own value after the loop moves on.
        const QString name = design.name;
        QObject::connect(item, &QAction::toggled, &m_form.Window(),
                         qx::guardedSlot(QStringLiteral("miColumnClick"),
                                         [this, name](bool checked) { ShowColumn(name, checked); }));
    }
}

void TSingleGridView::ShowColumn(const QString& FieldName, bool Shown)
{
    TdmSingle* dm = m_form.DataModule();
    qx::Field* field = dm ? dm->cdsMain->findField(FieldName) : nullptr;
    if (!field || field->isVisible() == Shown) return;
    // A second guard that refuses to hide the last shown column, whatever state the menu item is
    // in.
    if (!Shown && ShownColumns(*dm) <= 1) return;
    field->setVisible(Shown);
}

void TSingleGridView::RememberDesign()
{
    const TdmSingle* dm = m_form.DataModule();
    // Only the first call records, so later calls keep the design rather than a layout applied
    // since.
    if (!dm || !m_design.isEmpty()) return;
    for (const qx::Field* field : dm->cdsMain->fields())
        m_design << FieldDesign{field->fieldName(), field->index(), field->displayWidth(), field->isVisible()};
}

void TSingleGridView::WriteBack()
{
    TFDBGrid* grid = m_form.BrowseGrid();
    if (!grid || !m_form.DataModule()) return;
    QHeaderView* titles = grid->horizontalHeader();
    QList<qx::Field*> shown;  // in the order the person sees them
    // Walks the header by visual position, so `shown` ends up in on-screen order.
    for (int visual = 0; visual < titles->count(); ++visual) {
        const int column = titles->logicalIndex(visual);
        qx::Field* field = grid->GetField(column);
        if (!field) continue;
        // Pixels are turned into digits for the field's display width.
        field->setDisplayWidth(DigitsOf(*grid, titles->sectionSize(column)));
        shown << field;
    }
    // The fields take the order; the header shows them in theirs again.
    for (int visual = 0; visual < titles->count(); ++visual)
        if (titles->logicalIndex(visual) != visual) titles->moveSection(titles->visualIndex(visual), visual);
    // The shown fields get back the same set of index values, sorted, in the order seen. For
    // example, fields at 2, 5 and 7 seen as 7, 2, 5 are given 2, 5 and 7 in that order.
    QList<int> places;
    for (const qx::Field* field : shown) places << field->index();
    std::sort(places.begin(), places.end());
    for (int i = 0; i < shown.size(); ++i) shown[i]->setIndex(places[i]);
}

void TSingleGridView::SaveSort() const
{
    const TdmSingle* dm = m_form.DataModule();
    if (!dm) return;
    qx::IniFile ini(m_form.GridViewFile());
    // The whole section is erased first, so a form with no sort field leaves no stale entry.
    ini.eraseSection(kViewSection);
    if (const qx::Field* sorted = dm->SortField()) {
        ini.writeString(kViewSection, kSortedBy, sorted->fieldName());
        // "1" means descending.
        ini.writeString(kViewSection, kDescending, dm->SortedAscending() ? QStringLiteral("0") : QStringLiteral("1"));
    }
    ini.save();
}

void TSingleGridView::RestoreSort() const
{
    TdmSingle* dm = m_form.DataModule();
    // With no saved file, the current sort stands.
    if (!dm || !QFile::exists(m_form.GridViewFile())) return;
    const qx::IniFile ini(m_form.GridViewFile());
    const QString field = ini.readString(kViewSection, kSortedBy).trimmed();
    // A sort field that is not in the dataset is ignored.
    if (field.isEmpty() || !dm->cdsMain->findField(field)) return;
    dm->SortByField(field);
    // A second click on the same title sorts descending.
    if (ini.readString(kViewSection, kDescending).trimmed() == QLatin1String("1")) dm->SortByField(field);
}

void TSingleGridView::RestoreDesign()
{
    TdmSingle* dm = m_form.DataModule();
    if (!dm) return;
    // Removing the file means the next opening does not apply the saved layout.
    QFile::remove(m_form.GridViewFile());
    // An empty field name goes to SortByField in place of any saved sort.
    dm->SortByField(QString());
    for (const FieldDesign& design : m_design) {
        qx::Field* field = dm->cdsMain->findField(design.name);
        if (!field) continue;
        field->setDisplayWidth(design.width);
        // The selection column shows with the batch commands, not by design.
        if (field != dm->SelectionField()) field->setVisible(design.visible);
    }
    // Indices are set in a separate pass, after all widths and visibility.
    for (const FieldDesign& design : m_design)
        if (qx::Field* field = dm->cdsMain->findField(design.name)) field->setIndex(design.index);
    // The grid is refitted after the changes.
    if (TFDBGrid* grid = m_form.BrowseGrid()) grid->FitColumns();
}
