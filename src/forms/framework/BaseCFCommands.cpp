// TfrmBase: the commands (add, change, delete, cancel, close, query),
// moving over cdsMain, the enabling of the commands, and quick locate.

#include "forms/framework/BaseCF.h"

#include "controls/BtChkBox.h"
#include "controls/FDBGrid.h"
#include "controls/QxUserIntl.h"
#include "controls/SearchDlg.h"
#include "data/BaseCD.h"
#include "data/KnlBase.h"
#include "forms/framework/BaseQuickLocate.h"
#include "forms/framework/BaseTexts.h"
#include "lib/AlertLog.h"
#include "lib/CodePages.h"
#include "platform/core/Abort.h"
#include "platform/core/ApplicationErrors.h"
#include "platform/core/Presenter.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSource.h"
#include "settings/Brokers.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

using qx::ClientDataSet;

namespace {

// True only while the dataset is in dsEdit or dsInsert; a null dataset counts as not editing, so
// UpdateCommandStates treats it like browsing.
bool IsEditing(const ClientDataSet* ds)
{
    return ds && (ds->state() == qx::dsEdit || ds->state() == qx::dsInsert);
}

// Counts both kinds of change: ones already posted to the change log (changeCount) and unposted
// edits of the current record (isModified); a null dataset has none.
bool HasChanges(const ClientDataSet* ds)
{
    return ds && (ds->changeCount() > 0 || ds->isModified());
}

}  // namespace

// The dynamic_cast yields null when the form's module is not a TdmBase, and every command below
// then returns early or reports false.
TdmBase* TfrmBase::BaseDataModule() const
{
    return dynamic_cast<TdmBase*>(DataModule());
}

ClientDataSet* TfrmBase::MainDataSet() const
{
    const TdmBase* dm = BaseDataModule();
    return dm ? dm->cdsMain : nullptr;
}

// Without Brokers this returns mrNone, so every caller that compares with mrOk or mrYes takes the
// declining path; Type and MsgId pass straight through with fixed 2 and false.
int TfrmBase::ShowBrokerMessage(const QString& Type, const QString& MsgId, const QStringList& Args)
{
    if (!Brokers()) return qx::mrNone;
    return Brokers()->ShowMessage(Type, MsgId, 2, false, Args);
}

// ---------------------------------------------------------------- commands

bool TfrmBase::DoAdd()
{
    TdmBase* dm = BaseDataModule();
    if (!dm) return false;
    dm->RefreshToday();
    // The browse set is emptied: the new record stands alone.
    SetQueryCondition(dm->cdsMain, QStringLiteral("1=2"), dm->KeyFields());
    // Set before append so the append's handlers see fsAdd, and set again afterwards so the form
    // ends in fsAdd whatever those handlers changed.
    SetFormState(fsAdd);
    dm->cdsMain->append();
    SetFormState(fsAdd);
    return true;
}

bool TfrmBase::DoEdit()
{
    TdmBase* dm = BaseDataModule();
    ClientDataSet* ds = MainDataSet();
    // Editing is refused, with no state change, on a missing, empty or unmodifiable dataset.
    if (!dm || !ds || ds->isEmpty() || !ds->canModify()) return false;
    dm->RefreshToday();
    // The state goes first: the data module stamps the audit fields of a
    // record opened in state change.
    SetFormState(fsChange);
    ds->edit();
    SetFormState(fsChange);
    return true;
}

bool TfrmBase::DoDelete(bool Confirm)
{
    ClientDataSet* ds = MainDataSet();
    if (!ds || ds->isEmpty() || !ds->canModify()) return false;
    bool deleted = false;
    // Without Confirm the deletion goes straight through; with it, only an mrOk answer deletes, so
    // a missing Brokers (mrNone) deletes nothing.
    if (!Confirm || ShowBrokerMessage(QStringLiteral("C"), QStringLiteral("000001")) == qx::mrOk) {
        try {
            DeleteAllRecords(ds, false, true);
            // A nonzero result from applyUpdates is taken as failure and sent to the generic
            // handler below, which logs it and restores the record.
            if (ds->applyUpdates(0) > 0) throw std::runtime_error("the server refused to delete the record");
            deleted = true;
        } catch (const qx::EAbort&) {
            // Refused by a handler that has told the user already.
            if (ds->changeCount() > 0) ds->cancelUpdates();
        } catch (const std::exception& e) {
            WriteAlertLog(QStringLiteral("BaseCF-484"), QString::fromUtf8(e.what()));
            // The record is still on the server: bring it back on the screen
            // rather than leave a deletion pending that a later save would send.
            if (ds->changeCount() > 0) ds->cancelUpdates();
            ShowBrokerMessage(QStringLiteral("E"), QStringLiteral("000007"));
        }
    }
    // The form returns to browse whether the record was deleted, the user declined, or the server
    // refused.
    SetFormState(fsBrowse);
    return deleted;
}

bool TfrmBase::DoQuery()
{
    return true;
}

bool TfrmBase::DoPrint()
{
    return true;
}

bool TfrmBase::DoCancel(bool Ask)
{
    ClientDataSet* ds = MainDataSet();
    if (!ds) return false;
    // The question is asked only when Ask is set, something has changed, and the form is adding or
    // changing; otherwise the cancel goes ahead silently.
    if (Ask && HasChanges(ds) && (FormState() == fsAdd || FormState() == fsChange)) {
        // Adding and changing ask with different message ids.
        const QString msgId = FormState() == fsAdd ? QStringLiteral("000004") : QStringLiteral("000002");
        if (ShowBrokerMessage(QStringLiteral("C"), msgId) != qx::mrOk) {
            // A record whose save failed and that cannot pass the checks is
            // not kept in change when the user declines.
            const bool cancelAnyway = FormState() == fsChange && m_editing.saveFailed && !ValidateRecord();
            if (!cancelAnyway) return false;
        }
    }
    // Both steps are needed: cancel drops the unposted edit of the current record, and
    // cancelUpdates drops changes already posted to the change log.
    ds->cancel();
    ds->cancelUpdates();
    SetFormState(fsBrowse);
    // With closeOnCancel the caller's result is cleared and the dataset closed, so no record is
    // handed back.
    if (m_editing.closeOnCancel) {
        SetResultValue(qx::Variant());
        ds->close();
    }
    return true;
}

bool TfrmBase::DoExit()
{
    close();
    return true;
}

// As defined here it returns false, so in DoCancel a declined cancel after a failed save still
// cancels.
bool TfrmBase::ValidateRecord()
{
    return false;
}

// Passes the text through unchanged.
void TfrmBase::AdjustText(const QString& Text, QString& Result)
{
    Result = Text;
}

// ---------------------------------------------------------------- handlers

void TfrmBase::miAddClick(QObject*)
{
    DoAdd();
}
void TfrmBase::miQueryClick(QObject*)
{
    DoQuery();
}
void TfrmBase::miEditClick(QObject*)
{
    DoEdit();
}
void TfrmBase::miDeleteClick(QObject*)
{
    DoDelete(true);
}
void TfrmBase::miViewItemClick(QObject*)
{
    ViewDocument();
}
void TfrmBase::NGClick(QObject*)
{
    SaveGridViews();
}
void TfrmBase::miExitClick(QObject*)
{
    close();
}

void TfrmBase::miFirstClick(QObject*)
{
    if (ClientDataSet* ds = MainDataSet()) ds->first();
}

void TfrmBase::miPriorClick(QObject*)
{
    ClientDataSet* ds = MainDataSet();
    // Prior is skipped at the beginning of the set.
    if (ds && !ds->bof()) ds->prior();
}

void TfrmBase::miNextClick(QObject*)
{
    ClientDataSet* ds = MainDataSet();
    if (!ds) return;
    ds->next();
    // At the last fetched record the first Next only reaches the end; the
    // second one brings the next packet when the server has more.
    if (ds->eof()) ds->next();
}

void TfrmBase::miLastClick(QObject*)
{
    ClientDataSet* ds = MainDataSet();
    if (!ds) return;
    // Already at the end, Last fetches one more packet instead of moving.
    if (ds->eof())
        ds->getNextPacket();
    else
        ds->last();
}

void TfrmBase::miToolBarClick(QObject*)
{
    // Toolbar visibility follows the menu item's check mark.
    ToolBar1->setVisible(miToolBar->isChecked());
}

void TfrmBase::miManagerClick(QObject*)
{
    if (TdmBase* dm = BaseDataModule()) dm->ShowAuditFields(miManager->isChecked());
}

void TfrmBase::FormCloseQuery(QObject*, bool& CanClose)
{
    // Only adding or changing asks anything; in other states the close is left as the caller set
    // it.
    if (FormState() != fsChange && FormState() != fsAdd) return;
    const QString msgId = FormState() == fsChange ? QStringLiteral("000002") : QStringLiteral("000001");
    // Yes closes only if the save succeeds; No cancels without a second question; any other
    // answer, including mrNone, keeps the form open.
    switch (ShowBrokerMessage(QStringLiteral("D"), msgId)) {
    case qx::mrYes: CanClose = DoSave(); break;
    case qx::mrNo:
        DoCancel(false);
        CanClose = true;
        break;
    default: CanClose = false; break;
    }
}

void TfrmBase::FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift)
{
    // The base handler runs first, so a Key it has cleared or changed is what is tested here.
    TfrmRadical::FormKeyDown(Sender, Key, Shift);
    if (Key != Qt::Key_Escape) return;
    if (FormState() == fsBrowse) {
        // Key is zeroed so that Escape is not handled again after the form acts on it.
        Key = 0;
        DoExit();
    } else if (FormState() == fsChange || FormState() == fsAdd) {
        Key = 0;
        DoCancel(true);
    }
}

// ---------------------------------------------------------------- enabling

void TfrmBase::UpdateCommandStates()
{
    ClientDataSet* ds = MainDataSet();
    if (!BaseDataModule() || !ds) return;
    TCommandContext context;
    context.Editing = IsEditing(ds);
    // An inactive dataset counts as both at its ends and empty, which disables record commands.
    context.BofAndEof = !ds->isActive() || (ds->bof() && ds->eof());
    context.DataSetEmpty = !ds->isActive() || ds->isEmpty();
    context.HasItemFields = !m_itemFields.spec.isEmpty();
    context.Mask = CommandMask();
    context.Permissions = m_permissions;
    ApplyCommandStates(ComputeCommandStates(context));
    // saveFailed lasts only until the next state update, so DoCancel's forced cancel applies just
    // after a failed save.
    m_editing.saveFailed = false;
    // Extra rights are applied last so they override the computed states.
    ApplyExtraRights();
}

void TfrmBase::ApplyCommandStates(const TCommandStates& s)
{
    btnAdd->setEnabled(s.Add);
    miAdd->setEnabled(s.Add);
    // Query needs both the permission and a query form.
    const bool query = s.Query && HasQueryForm();
    btnQuery->setEnabled(query);
    miQuery->setEnabled(query);
    mnSearch->setEnabled(HasSearchDialog());
    btnEdit->setEnabled(s.Edit);
    miEdit->setEnabled(s.Edit);
    btnDelete->setEnabled(s.Delete);
    miDelete->setEnabled(s.Delete);
    btnPrint->setEnabled(s.Print);
    for (QToolButton* button : {btnFirst, btnPrior, btnNext, btnLast}) button->setEnabled(s.Navigate);
    for (QAction* item : {miFirst, miPrior, miNext, miLast}) item->setEnabled(s.Navigate);
    miExit->setEnabled(s.Exit);
    // The view item is hidden as well as disabled when not allowed.
    miViewItem->setVisible(s.ViewItem);
    miViewItem->setEnabled(s.ViewItem);
}

void TfrmBase::ApplyExtraRights()
{
    // For each named component, an "Enabled" property is used first, then a widget, then an
    // action; names that match nothing are skipped.
    for (const auto& [name, enabled] : ParseExtraRights(Session().exPower)) {
        QObject* component = qx::findComponent(this, name);
        if (component && qx::hasProperty(component, QStringLiteral("Enabled")))
            qx::setProperty(component, QStringLiteral("Enabled"), enabled);
        else if (auto* widget = qobject_cast<QWidget*>(component))
            widget->setEnabled(enabled);
        else if (auto* action = qobject_cast<QAction*>(component))
            action->setEnabled(enabled);
    }
}

// ---------------------------------------------------------------- query

void TfrmBase::SetQueryCondition(ClientDataSet* DataSet, const QString& Condition, const QString& Order)
{
    if (!DataSet) return;
    // Only the main dataset records its condition and order for later reuse and refreshes the
    // colour dataset; any other dataset is just opened.
    if (DataSet == MainDataSet()) {
        m_browseQuery.condition = Condition;
        m_browseQuery.order = Order;
        ApplyColorCondition(Condition, Order);
    }
    OpenWithCondition(DataSet, Condition, qx::Variant(Order));
}

void TfrmBase::ApplyQueryCondition()
{
    // Without a query form nothing is reopened.
    if (!m_queryForm) return;
    const QString condition = qx::getProperty(m_queryForm, QStringLiteral("Condition")).toString();
    const QString order = qx::getProperty(m_queryForm, QStringLiteral("Order")).toString();
    SetQueryCondition(MainDataSet(), condition, order);
}

// ---------------------------------------------------------------- quick locate

TFDBGrid* TfrmBase::ActiveGrid() const
{
    // Walks from the focused widget up its parents and stops at the form, so a grid outside this
    // form is never returned.
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (w == this) break;
        if (auto* grid = qobject_cast<TFDBGrid*>(w)) return grid;
    }
    return nullptr;
}

void TfrmBase::MenuItem11Click(QObject*)
{
    // Search is offered only when a grid in this form has the focus.
    mnSearch->setEnabled(HasSearchDialog() && ActiveGrid() != nullptr);
}

void TfrmBase::mnSearchClick(QObject*)
{
    TFDBGrid* grid = ActiveGrid();
    if (!grid) return;
    // m_searchGrid is set only for the dialog's run, so the InitDialog and SelectField handlers
    // can reach the grid; it is cleared afterwards because exceptions are caught.
    m_searchGrid = grid;
    try {
        RunSearchDialog(grid);
    } catch (const std::exception& error) {
        // A menu command ends here: nothing to search is told, not thrown
        // into the event loop.
        qx::HandleException(error);
    }
    m_searchGrid = nullptr;
}

void TfrmBase::RunSearchDialog(TFDBGrid* Grid)
{
    m_quickLocate->Run(Grid);
}

void TfrmBase::qxSearchDialog1BeforeSearch(QObject*, const QString& SearchText, bool& Allow)
{
    // Non-empty text passes unchecked.
    if (!SearchText.isEmpty()) return;
    const QString blank =
        QxUserIntl1 ? QxUserIntl1->UserMessages()->SearchedTextBlank() : TBaseQuickLocate::SearchedTextBlank();
    ShowBrokerMessage(QStringLiteral("E"), QStringLiteral("000032"), {ConvertByUIMode(qx::Variant(blank)).toString()});
    // Allow false stops the search after the message.
    Allow = false;
}

void TfrmBase::qxSearchDialog1AfterSearch(QObject*, const QString& SearchText, bool Found)
{
    if (Found) return;
    const QString format =
        QxUserIntl1 ? QxUserIntl1->UserMessages()->SearchedTextNotFound() : TBaseQuickLocate::SearchedTextNotFound();
    TQxUserMessages messages;
    // The not-found format is converted for the UI mode in a temporary messages object, which then
    // fills in SearchText.
    messages.SetSearchedTextNotFound(ConvertByUIMode(qx::Variant(format)).toString());
    const QString text = messages.NotFoundText(SearchText);
    ShowBrokerMessage(QStringLiteral("E"), QStringLiteral("000032"), {text});
}

void TfrmBase::qxSearchDialog1InitDialog(QObject* Sender)
{
    auto* dialog = qobject_cast<TfrmSearchDlg*>(Sender);
    if (!dialog) return;
    dialog->setFont(ToolBar1->font());
    // The caption mode is 2 on a Big5 system code page, else 0.
    const int captionMode = CodePageId(SystemCodePage()).isBig5() ? 2 : 0;
    dialog->setWindowTitle(ConvertByMode(captionMode, qx::Variant(dialog->windowTitle())).toString());
    for (QLabel* label : dialog->findChildren<QLabel*>()) label->setText(FromDBText(label->text()));
    for (QGroupBox* group : dialog->findChildren<QGroupBox*>()) group->setTitle(FromDBText(group->title()));
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
        button->setText(FromDBText(button->text()));
    for (TBitCheckBox* box : dialog->findChildren<TBitCheckBox*>()) box->SetCaption(FromDBText(box->Caption()));
    // The list opens on the column the grid is in.
    try {
        const qx::Field* field = m_searchGrid ? m_searchGrid->GetField(m_searchGrid->SelectedIndex()) : nullptr;
        const int entry = field ? dialog->cbbFields->findText(field->displayLabel()) : -1;
        if (entry >= 0) {
            // Signals are blocked while the index is set, and cbbFieldsChange is then called once
            // explicitly, even when no column matched.
            const QSignalBlocker quiet(dialog->cbbFields);
            dialog->cbbFields->setCurrentIndex(entry);
        }
        dialog->cbbFieldsChange();
    } catch (const std::exception&) {
        // A list that cannot follow the grid still searches.
    }
}

void TfrmBase::qxSearchDialog1SelectField(QObject*, const QString& FieldName)
{
    if (!m_searchGrid) return;
    // Columns are read until GetField returns null; the first case-insensitive match is selected,
    // and no match leaves the selection as it was.
    for (int column = 0; qx::Field* field = m_searchGrid->GetField(column); ++column) {
        if (field->fieldName().compare(FieldName, Qt::CaseInsensitive) == 0) {
            m_searchGrid->SetSelectedIndex(column);
            return;
        }
    }
}
