// TfrmSingle: pages and their rights, form states, adding, changing,
// saving, cancelling, deleting and querying.

#include "forms/single/SingleCF.h"

#include "controls/ExtPage.h"
#include "controls/FDBGrid.h"
#include "data/SingleCD.h"
#include "data/WaitCursor.h"
#include "display/SingleFieldColors.h"
#include "forms/single/SingleAttachments.h"
#include "forms/single/SinglePages.h"
#include "forms/single/SingleQuery.h"
#include "lib/AlertLog.h"
#include "platform/core/Abort.h"
#include "platform/core/ApplicationErrors.h"
#include "platform/core/Component.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Presenter.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "settings/Brokers.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QRadioButton>
#include <QTabBar>
#include <QToolButton>

using qx::ClientDataSet;

namespace {

QString SyncKeyList(const QString& keyList, const QString& numberField)
{
    QStringList names = KeyFieldNames(keyList);
    if (!numberField.isEmpty())
        names.removeIf([&](const QString& n) { return n.compare(numberField, Qt::CaseInsensitive) == 0; });
    return names.join(u',');
}

}  // namespace

// ---------------------------------------------------------------- pages

int TfrmSingle::BrowsePageIndex() const
{
    return pgHead->PageCount() - 1;
}

bool TfrmSingle::IsEditing() const
{
    return FormState() == fsChange || FormState() == fsAdd;
}

TTabSheet* TfrmSingle::AddRecordPage(const char* Name, const QString& Caption)
{
    auto* sheet = new TTabSheet(pgHead);
    sheet->setObjectName(QLatin1String(Name));
    sheet->SetCaption(Caption);
    qx::setOwner(sheet, this);
    pgHead->tabBar()->moveTab(sheet->PageIndex(), tbsUDF->PageIndex());
    return sheet;
}

void TfrmSingle::ShowPage(int Index)
{
    if (Index < 0 || Index >= pgHead->PageCount()) return;
    if (pgHead->ActivePageIndex() == Index) return;
    m_focus.previousPage = pgHead->ActivePage();
    pgHead->SetActivePageIndex(Index);
}

void TfrmSingle::ShowBrowsePage()
{
    ShowPage(BrowsePageIndex());
}

QList<bool> TfrmSingle::TabVisibility() const
{
    QList<bool> visible;
    for (int i = 0; i < pgHead->PageCount(); ++i) visible.append(pgHead->Pages(i)->TabVisible());
    return visible;
}

void TfrmSingle::SelectPage(int Index)
{
    if (Index < 0 || Index == pgHead->ActivePageIndex()) return;
    bool allow = true;
    pgHeadChanging(pgHead, allow);
    pgHead->SetActivePageIndex(Index);
}

void TfrmSingle::EnablePages(bool Editing)
{
    const int count = pgHead->PageCount();
    for (int page = 0; page < count; ++page) {
        if (page < count - 1 && page > kLastRightsPage) continue;
        pgHead->Pages(page)->setEnabled(SinglePageEnabled(Rights(), page, count, Editing));
    }
    pnlHead->setEnabled(SingleHeadPanelEnabled(Rights(), Editing));
}

void TfrmSingle::pgHeadChanging(QObject*, bool&)
{
    m_focus.previousPage = pgHead->ActivePage();
}

void TfrmSingle::pgHeadChange(QObject*)
{
    if (!DataModule()) return;
    const int previous = m_focus.previousPage ? m_focus.previousPage->PageIndex() : 0;
    const int back = SinglePageAfterChange(Rights(), pgHead->ActivePageIndex(), previous, pgHead->PageCount(),
                                           IsEditing(), m_editing.focusPageOne);
    if (back >= 0 && back != pgHead->ActivePageIndex()) pgHead->SetActivePageIndex(back);
    // On the browse page the keys go to the grid (quick locate, Enter),
    // not to whatever had the focus before the tab was clicked.
    if (pgHead->ActivePage() == tbsBrowse && gdHead->isVisible() && !gdHead->hasFocus()) gdHead->setFocus();
}

// ---------------------------------------------------------------- states

void TfrmSingle::ShowFormState(quint8 State)
{
    const bool editing = State != 1;
    for (QWidget* parent : QList<QWidget*>{pnlHead} + [this] {
             QList<QWidget*> pages;
             for (int i = 0; i < pgHead->PageCount() - 1; ++i) pages.append(pgHead->Pages(i));
             return pages;
         }()) {
        for (QAbstractButton* button : parent->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly)) {
            if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button)) continue;
            button->setEnabled(editing);
        }
    }
    ApplyKeyControlStates(State);
    EnablePages(editing);
    TfrmBase::ShowFormState(State);
}

void TfrmSingle::ApplyKeyControlStates(quint8 State)
{
    TdmSingle* dm = SingleDataModule();
    if (!dm) return;
    const QString keys = dm->KeyFields();
    for (QWidget* control : FieldControls()) {
        qx::Field* field = ControlField(control);
        if (field && IsKeyField(keys, field->fieldName())) control->setEnabled(State != 2);
    }
}

void TfrmSingle::UpdateCommandStates()
{
    TfrmBase::UpdateCommandStates();
    TdmSingle* dm = SingleDataModule();
    if (!dm) return;
    ClientDataSet* ds = dm->cdsMain;
    const bool browsing = FormState() == fsBrowse;
    const bool editing = IsEditing();
    const bool printable = btnPrint->isEnabled() && !Session().reportProgram.isEmpty() && browsing && ds->isActive() &&
                           ds->recordCount() > 0 && Permissions().CanPrint && (CommandMask() & 0x10);
    btnPrint->setEnabled(printable);
    for (QAction* item : {miPrint, miPreview, miVoucherFormats}) item->setEnabled(printable);
    btnOK->setEnabled(editing);
    miOK->setEnabled(editing);
    btnCancel->setEnabled(editing);
    miCancel->setEnabled(editing);
    // On an empty list the exports say that there is nothing to export.
    miTable2Excel->setEnabled(TdmSingle::HasFormattedExporter());
    miTable2Excel2->setEnabled(true);
    miAttachments->setVisible(m_views.attachmentsOn);
    miAttachments->setEnabled(m_attachments->CanOpen());
    ShowAttachmentMark();
    UpdateBatchMenu();
    UpdateHistoryCommands();
    tbsBrowse->SetTabVisible(browsing);
    if (m_colorButton) m_colorButton->setEnabled(btnQuery->isEnabled() && btnQuery->isVisible());
}

// The 附件 command is checked, and the status bar says so, while the record
// shown has attachments.
void TfrmSingle::ShowAttachmentMark()
{
    const bool has = m_views.attachmentsOn && FormState() != fsAdd && HasAttachments();
    miAttachments->setCheckable(true);
    miAttachments->setChecked(has);
    SetStatusText(kAttachmentStatusPanel,
                  has ? LanguageText(QStringLiteral("TfrmSingle"), QStringLiteral("sHasAttachments"),
                                     QStringLiteral("本资料有附件"))
                      : QString());
}

// ---------------------------------------------------------------- commands

bool TfrmSingle::DoAdd(bool Reset)
{
    TdmSingle* dm = SingleDataModule();
    if (Reset && dm) dm->ClearCarryValues();
    ShowRecordPage();
    if (!TfrmBase::DoAdd()) return false;
    if (m_focus.afterAdd && m_focus.afterAdd->isEnabled() && m_focus.afterAdd->isVisible())
        m_focus.afterAdd->setFocus();
    return true;
}

bool TfrmSingle::DoEdit()
{
    if (m_editing.focusPageOne || pgHead->ActivePage() == tbsBrowse) ShowRecordPage();
    const bool changed = TfrmBase::DoEdit();
    if (changed && m_focus.afterEdit && m_focus.afterEdit->isEnabled() && m_focus.afterEdit->isVisible())
        m_focus.afterEdit->setFocus();
    return changed;
}

bool TfrmSingle::DoQuery()
{
    const int defaultTopRows = Brokers() ? Brokers()->GetSysValue(QStringLiteral("SYS151")).trimmed().toInt() : 0;
    TQueryRequest request;
    if (!RunQueryForm(defaultTopRows, request)) return true;
    ApplyQueryRequest(request);
    return true;
}

bool TfrmSingle::RunQueryForm(int DefaultTopRows, TQueryRequest& Request)
{
    return m_query->Run(DefaultTopRows, Request.condition, Request.order, Request.topRows);
}

bool TfrmSingle::ApplyQueryRequest(const TQueryRequest& Request)
{
    TdmSingle* dm = SingleDataModule();
    if (!dm) return false;
    bool applied = false;
    TWaitCursor wait;
    try {
        if (Session().serverSqlType == 0)
            qx::oleInvoke(dm->AppServer(), QStringLiteral("SetTopRow"), {qx::Variant(Request.topRows)});
        QString condition;
        AdjustText(Request.condition, condition);
        SetQueryCondition(dm->cdsMain, condition, Request.order);
        SetFormState(fsBrowse);
        // The data framework logs a refused condition and leaves the browse
        // set closed: that is a failed query too.
        applied = dm->cdsMain->isActive();
    } catch (const std::exception& e) {
        wait.Pause();
        qx::MessageRequest box;
        box.text = FromDBText(QString::fromUtf8(e.what()));
        box.kind = qx::DialogKind::Error;
        qx::presenter().showMessage(box);
    }
    wait.Pause();
    ShowBrowsePage();
    if (gdHead->isVisible()) gdHead->setFocus();
    // Told after the guard, not within it: the warning's text comes from the
    // server, which may be what failed; a failure to tell it then escapes
    // once instead of being told and raised again.
    if (!applied) ShowBrokerMessage(QStringLiteral("W"), QStringLiteral("000001"));
    return applied;
}

bool TfrmSingle::DoSave()
{
    TdmSingle* dm = SingleDataModule();
    if (!dm) return false;
    ClientDataSet* ds = dm->cdsMain;
    const bool adding = FormState() == fsAdd;
    try {
        if (adding && ds->state() == qx::dsInsert) NumberNewRecord();
        if (ds->state() == qx::dsEdit || ds->state() == qx::dsInsert) ds->post();
    } catch (const qx::EAbort&) {
        // A record check refused the record and has told the user why; it
        // stays being edited.
        m_editing.saveFailed = true;
        return false;
    } catch (const std::exception& e) {
        qx::HandleException(e);
        m_editing.saveFailed = true;
        return false;
    }

    bool saved = false;
    try {
        // The data rights of the record's details are asked before anything
        // goes to the server; a refusal has been told.
        saved = dm->CanClose() && dm->ApplyDataSet(ds);
    } catch (const std::exception& e) {
        WriteAlertLog(QStringLiteral("SingleCF-Save"), QString::fromUtf8(e.what()));
        saved = false;
    }

    if (saved) {
        if (m_editing.closeOnCancel) {
            SetFormState(fsBrowse);
            close();
        } else if (m_editing.keepOnAdd && adding) {
            DoAdd(false);
        } else {
            SetFormState(fsBrowse);
        }
    } else {
        ShowBrokerMessage(QStringLiteral("E"), QStringLiteral("000008"));
        if (ds->isActive() && ds->state() != qx::dsEdit && ds->state() != qx::dsInsert && !ds->isEmpty()) ds->edit();
    }
    m_editing.saveFailed = !saved;
    return saved;
}

void TfrmSingle::NumberNewRecord()
{
    TdmSingle* dm = SingleDataModule();
    if (!dm || !dm->AutoNumber()) return;
    QString name;
    dm->GetNumberField(name);
    qx::Field* field = dm->cdsMain->findField(name);
    if (!field || !field->asString().trimmed().isEmpty()) return;
    QString number;
    GenerateDocumentNumber(number);
    if (number == QLatin1String(kUnknownNumber)) return;
    field->setAsString(number);
    // The attachments of the record being added are filed under this number.
    m_views.newRecordKey = number;
}

bool TfrmSingle::DoCancel(bool Ask)
{
    const bool closeAfter = m_editing.closeOnCancel;
    const bool cancelled = TfrmBase::DoCancel(Ask);
    if (cancelled) SetBrowseCondition(QStringLiteral("1=1"));
    if (TdmSingle* dm = SingleDataModule()) dm->RefreshRecordColor();
    // Started by the host to add or change one record: nothing is left to
    // show once that record is given up.
    if (cancelled && closeAfter) close();
    return cancelled;
}

bool TfrmSingle::DoDelete(bool Confirm)
{
    // The server deletes the record's attachments with the record, in one
    // transaction; only the key list here is left to update.
    const QString attachmentKey = m_attachments->RecordKey();
    const bool deleted = TfrmBase::DoDelete(Confirm);
    if (deleted) {
        m_attachments->Forget(attachmentKey);
        if (TdmSingle* dm = SingleDataModule()) RecordChanged(dm->cdsMain);
    }
    return deleted;
}

bool TfrmSingle::CheckRequiredFields(ClientDataSet* DataSet)
{
    TdmSingle* dm = SingleDataModule();
    if (dm && DataSet == dm->cdsMain) {
        // The key fields come first, as if they were required; a key field
        // the data module numbers itself is filled while saving.
        QString numberField;
        if (dm->AutoNumber()) dm->GetNumberField(numberField);
        const QString keys = SyncKeyList(dm->KeyFields(), numberField);
        if (!keys.isEmpty() && !CheckFieldsFilled(DataSet, QStringLiteral("cdsMain:") + keys)) return false;
    }
    return TfrmBase::CheckRequiredFields(DataSet);
}

void TfrmSingle::SetQueryCondition(ClientDataSet* DataSet, const QString& Condition, const QString& Order)
{
    TfrmBase::SetQueryCondition(DataSet, Condition, Order);
    TdmSingle* dm = SingleDataModule();
    if (dm && DataSet == dm->cdsMain && !DataSet->indexFieldNames().isEmpty())
        dm->SetDefaultIndex(DataSet->indexFieldNames());
}

void TfrmSingle::StartAdd(const qx::Variant& Param)
{
    m_editing.closeOnCancel = true;
    if (TdmSingle* dm = SingleDataModule()) dm->SetStartValues(Param);
    DoAdd(true);
}

void TfrmSingle::StartEdit(const qx::Variant& Param)
{
    m_editing.closeOnCancel = true;
    TdmSingle* dm = SingleDataModule();
    if (dm) dm->SetStartValues(Param);
    // The host's values are for the record being changed too, not only for
    // new records.
    if (DoEdit() && dm) dm->ApplyStartValues();
}
