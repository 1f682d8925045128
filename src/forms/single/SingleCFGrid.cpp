// TfrmSingle: the browse grid: double click, selection column, title
// clicks with the sort arrow, key titles, cell colours and keys.

#include "forms/single/SingleCF.h"

#include "controls/FDBGrid.h"
#include "data/AnswerRows.h"
#include "data/SingleCD.h"
#include "display/SingleFieldColors.h"
#include "forms/single/GridLinks.h"
#include "forms/single/SingleColors.h"
#include "forms/single/SingleGridTitles.h"
#include "lib/AlertLog.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetIndex.h"
#include "platform/dataset/Field.h"
#include "settings/Brokers.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace {

// Null counts as "not the selection column", so a grid position with no field behaves like an
// ordinary data column. The name comparison ignores case.
bool IsSelectionField(const qx::Field* field)
{
    return field && field->fieldName().compare(TdmSingle::kSelectionFieldName, Qt::CaseInsensitive) == 0;
}

}  // namespace

// Key presses and releases on gdHead go to gdHeadKeyDown and gdHeadKeyUp before the base filter
// sees them. Every other watched object and event type passes straight to TfrmBase.
bool TfrmSingle::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == gdHead) {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            auto* keyEvent = static_cast<QKeyEvent*>(event);
            int key = keyEvent->key();
            if (event->type() == QEvent::KeyPress)
                gdHeadKeyDown(gdHead, key, keyEvent->modifiers());
            else
                gdHeadKeyUp(gdHead, key, keyEvent->modifiers());
            // The handlers take the key by reference and set it to 0 when they have dealt with it.
            // Returning true then stops the grid from also acting on it, for example Space on the
            // selection column.
            if (key == 0) return true;
        }
    }
    return TfrmBase::eventFilter(watched, event);
}

// On any column but the selection column, a double click opens the record page. On the selection
// column it toggles the mark of the current row.
void TfrmSingle::gdHeadDblClick(QObject*)
{
    if (!IsSelectionField(gdHead->GetField(gdHead->SelectedIndex()))) {
        ShowRecordPage();
        return;
    }
    // Only a record's row toggles; a click below the records does not.
    const QPoint mouse = gdHead->viewport()->mapFromGlobal(QCursor::pos());
    const QModelIndex under = gdHead->indexAt(mouse);
    // The position test only applies while the mouse is over the grid. A double click reported
    // with the mouse elsewhere still toggles the current row.
    if (gdHead->underMouse() && !under.isValid()) return;
    ToggleRowSelection();
}

// Marks are kept per record by bookmark, so toggling always acts on the dataset's current record.
void TfrmSingle::ToggleRowSelection()
{
    const qx::ClientDataSet* ds = gdHead->DataSet();
    // A missing, empty or unpositioned dataset has no current record to mark, so nothing happens.
    if (!ds || ds->isEmpty() || ds->currentRow() < 0) return;
    if (gdHead->IsSelectedRecord(ds->getBookmark()))
        gdHead->UnselectRecord();
    else
        gdHead->SelectRecord();
    // The viewport is repainted at once so the selection column shows the new mark.
    gdHead->viewport()->update();
}

// Runs for every key press on the grid, through eventFilter.
void TfrmSingle::gdHeadKeyDown(QObject*, int& Key, Qt::KeyboardModifiers Shift)
{
    // In browse mode with Ctrl held, the cursor becomes a pointing hand while the links are armed
    // and an arrow otherwise.
    if (FormState() == fsBrowse && (Shift & Qt::ControlModifier))
        gdHead->viewport()->setCursor(m_links->Armed() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (Key == Qt::Key_Space && IsSelectionField(gdHead->GetField(gdHead->SelectedIndex()))) {
        ToggleRowSelection();
        // Zeroing the key makes eventFilter swallow the Space, so the grid does not also act on
        // it.
        Key = 0;
    }
    // Command states are refreshed after every key press, since a key may have moved the current
    // row.
    UpdateCommandStates();
}

// Any key release disarms the links, so link following ends as soon as a key (such as Ctrl) is let
// go.
void TfrmSingle::gdHeadKeyUp(QObject*, int&, Qt::KeyboardModifiers)
{
    m_links->Disarm();
}

void TfrmSingle::gdHeadColEnter(QObject*)
{
    // Only the selection column may be changed in the grid.
    gdHead->SetReadOnly(!IsSelectionField(gdHead->GetField(gdHead->SelectedIndex())));
}

// The selection column's title never sorts. Any other title asks the data module to sort by that
// field.
void TfrmSingle::gdHeadTitleButtonClick(QObject*, const QString& AFieldName)
{
    if (AFieldName.compare(TdmSingle::kSelectionFieldName, Qt::CaseInsensitive) == 0) return;
    if (TdmSingle* dm = SingleDataModule()) dm->SortByField(AFieldName);
    // The titles are repainted so gdHeadCalcTitleImage can move the arrow to the new sort field.
    m_titles->viewport()->update();
}

// Only the data module's current sort field gets an image: 0 for ascending, 1 for descending.
void TfrmSingle::gdHeadCalcTitleImage(QObject*, qx::Field* Field, int& TitleImageIndex)
{
    TdmSingle* dm = SingleDataModule();
    if (!dm || !Field || dm->SortField() != Field) return;
    const qx::ClientDataSet* ds = dm->cdsMain;
    bool descending = false;
    // Descending is recognised only when the dataset sorts through a named index (indexFieldNames
    // empty) whose definition has ixDescending. Sorting through indexFieldNames always shows the
    // ascending image.
    if (ds->indexFieldNames().isEmpty() && !ds->indexName().isEmpty())
        if (const qx::IndexDef* index = ds->findIndexDef(ds->indexName()))
            descending = (index->options & qx::ixDescending) != 0;
    TitleImageIndex = descending ? 1 : 0;
}

void TfrmSingle::gdHeadCalcTitleAttributes(QObject*, qx::Field* Field, QColor& Color)
{
    TdmSingle* dm = SingleDataModule();
    // Key fields get kKeyFieldColor. Any other title keeps whatever colour the caller passed in.
    if (dm && Field && IsKeyField(dm->KeyFields(), Field->fieldName())) Color = kKeyFieldColor;
}

void TfrmSingle::gdHeadCalcCellColors(QObject*, qx::Field* Field, bool, QFont& AFont, QColor& ABrush,
                                      QColor& AFontColor)
{
    // Every cell starts black and plain; the link columns and colour
    // conditions of the views colour them further.
    AFont.setUnderline(false);
    AFont.setBold(false);
    AFont.setItalic(false);
    AFontColor = Qt::black;
    // Outside browse mode cells stay plain: there is no link styling and no colour conditions
    // while a record is being changed.
    if (FormState() != fsBrowse) return;
    if (Field && m_links->IsLinkField(Field->fieldName())) {
        AFontColor = Qt::blue;
        AFont.setUnderline(true);
    }
    TdmSingle* dm = SingleDataModule();
    // Colour conditions apply only when colour management is on, m_colors exists and has loaded,
    // and cdsMainColor is open. PaintCell may then overwrite the brush, the font and the font
    // colour, including the link styling set above.
    if (m_views.colorManage && m_colors && m_colors->Loaded() && dm && dm->cdsMainColor->isActive())
        m_colors->PaintCell(gdHead->objectName(), Field, ABrush, AFont, AFontColor);
}

// ---------------------------------------------------------------- links

void TfrmSingle::CreateGridLinks()
{
    // The context hands TGridLinks callbacks into the form: running queries, running programs,
    // testing for browse mode and giving row hints.
    TGridLinks::Context context;
    context.query = [this](const QString& statement, const QString& fields) {
        // A link query goes through the broker's SimpleSql counter. It passes the statement, the
        // field list, the session's third login and the literal "N", and AnswerTexts turns the
        // answer into texts.
        const qx::Variant answer = Brokers()->CallCounter(
            QStringLiteral("SimpleSql"),
            qx::Variant::array({qx::Variant(statement), qx::Variant(fields), qx::Variant(Session().thirdLogin),
                                qx::Variant(QStringLiteral("N"))}));
        return AnswerTexts(answer);
    };
    context.runProgram = [this](const QString& program, const QString& condition) { RunProgram(program, condition); };
    context.browsing = [this] { return FormState() == fsBrowse; };
    // Row hints come from the colour conditions' row message. Without colour management or
    // m_colors the hint is an empty string.
    context.rowHint = [this](int row) {
        return m_views.colorManage && m_colors ? FromDBText(m_colors->RowMessage(row)) : QString();
    };
    // m_links is given this form as its QObject parent.
    m_links = new TGridLinks(gdHead, std::move(context), this);
}

void TfrmSingle::LoadGridLinks()
{
    // The settings are filled in before Load, which reads the link definitions using them.
    TGridLinks::Context& context = m_links->Settings();
    context.programCode = Brokers() ? Brokers()->ProgramCode() : QString();
    context.serverSqlType = Session().serverSqlType;
    context.hint = FromDBText(LanguageText(QStringLiteral("TfrmSingle"), QStringLiteral("sGridHint"),
                                           QStringLiteral("按住CTRL并单击鼠标以跟踪链接")));
    try {
        m_links->Load();
    } catch (const std::exception& e) {
        // Without its definitions the grid has no links; the screen works on.
        WriteAlertLog(QStringLiteral("SingleCF-Links"), QString::fromUtf8(e.what()));
    }
}

// Marks every row of cdsMain through the grid.
void TfrmSingle::miBBSelectAllClick(QObject*)
{
    TdmSingle* dm = SingleDataModule();
    // Walking the list would post a record in change: the batch commands
    // are for browsing (the grid's own pop-up offers it at any time).
    if (!dm || !dm->cdsMain->isActive() || FormState() != fsBrowse) return;
    ShowBrowsePage();
    qx::ClientDataSet* ds = dm->cdsMain;
    // The current bookmark is restored afterwards so the cursor ends on the record it started on.
    // If that bookmark is no longer valid, the cursor stays on the last row.
    const qx::Bookmark current = ds->getBookmark();
    ds->disableControls();
    // Controls are re-enabled on any failure before it is rethrown, so an exception cannot leave
    // the grid detached from the dataset.
    try {
        for (int row = 0; row < ds->rowCount(); ++row) {
            // Record numbers start at 1, so row 0 is record 1.
            ds->setRecNo(row + 1);
            gdHead->SelectRecord();
        }
        if (ds->bookmarkValid(current)) ds->gotoBookmark(current);
    } catch (...) {
        ds->enableControls();
        throw;
    }
    ds->enableControls();
    gdHead->viewport()->update();
}

void TfrmSingle::miBBUnSelectAllClick(QObject*)
{
    // Clears every mark in the grid. It has no browse-mode check, unlike select all.
    gdHead->UnselectAll();
}
