/*
 * A modal dialog that lists deleted records for a date range and lets the user pick one to
 * restore. Prepare must run first: it stores the key labels, the find callback and the restore
 * permission. It then fills the date boxes, sets the columns and runs a first search. Each search
 * checks both dates, calls the callback and refills the list. Restore is enabled only when it is
 * allowed and a row is current. On restore, the row's index is kept in m_chosen and the dialog
 * result is set to OK.
 */
#include "forms/single/DeletedRecordsCF.h"

#include "forms/framework/HandlerBinding.h"
#include "forms/framework/QXDialogControls.h"
#include "forms/single/HistoryWindowParts.h"
#include "forms/single/RecordHistory.h"
#include "lib/DateTexts.h"
#include "platform/core/ExceptionBarrier.h"
#include "platform/widgets/NamedControl.h"

#include <QLineEdit>
#include <QTreeWidget>

namespace {

const QString kSection = QStringLiteral("TfrmDeletedRecords");

}  // namespace

TfrmDeletedRecords::TfrmDeletedRecords(QObject* Owner) : TfrmQXDialog(Owner)
{
    setObjectName(QStringLiteral("frmDeletedRecords"));
    setFixedSize(640, 400);
    CreateControls();
}

void TfrmDeletedRecords::CreateControls()
{
    lblFrom = qx::createNamed<TDialogLabel>(this, this, "lblFrom", {8, 12, 120, 16});
    lblFrom->setText(QStringLiteral("删除日期(&F)"));
    edFrom = qx::createNamed<QLineEdit>(this, this, "edFrom", {132, 8, 110, 22});
    // The buddies make the labels' & mnemonics move focus to the date boxes.
    lblFrom->setBuddy(edFrom);
    lblTo = qx::createNamed<TDialogLabel>(this, this, "lblTo", {248, 12, 44, 16});
    lblTo->setText(QStringLiteral("至(&T)"));
    edTo = qx::createNamed<QLineEdit>(this, this, "edTo", {294, 8, 110, 22});
    lblTo->setBuddy(edTo);
    btnFind = qx::createNamed<TDialogButton>(this, this, "btnFind", {416, 7, 88, 25});
    btnFind->setText(QStringLiteral("查询(&Q)"));
    lvRecords = CreateHistoryList(this, this, "lvRecords", {8, 40, 624, 318});
    // Changing the current row runs UpdateRestore inside a guarded slot named lvRecordsChange.
    connect(lvRecords, &QTreeWidget::currentItemChanged, this,
            qx::guardedSlot(QStringLiteral("lvRecordsChange"), [this] { UpdateRestore(); }));

    const THistoryButtons buttons = CreateHistoryButtons(this, 368, QStringLiteral("还原为新资料(&R)"));
    btnRestore = buttons.restore;
    btnClose = buttons.close;
    // The handlers are bound by name, so btnFindClick and btnRestoreClick must remain invokable
    // methods with these names.
    BindHandler(btnFind, "clicked", this, QStringLiteral("btnFindClick"));
    BindHandler(btnRestore, "clicked", this, QStringLiteral("btnRestoreClick"));
}

void TfrmDeletedRecords::FormCreate(QObject* Sender)
{
    TfrmQXDialog::FormCreate(Sender);
    SetCaption(LangText(kSection, QStringLiteral("sCaption"), QStringLiteral("已删除记录")));
}

QString TfrmDeletedRecords::DateEntry(const QString& Compact) const
{
    // Turns a compact date into the screen's date format; an empty value stays empty and leaves
    // that end of the range open.
    return Compact.isEmpty() ? QString() : DateToFmtStr(DateFormat(), DateSeparator(), YMDToDate(Compact));
}

void TfrmDeletedRecords::Prepare(const QStringList& KeyLabels, TFind Find, const QString& FromDate,
                                 const QString& ToDate, bool RestoreAllowed)
{
    // The callback and the permission are stored before the search at the end, because
    // btnFindClick and UpdateRestore read them.
    m_keyLabels = KeyLabels;
    m_find = std::move(Find);
    m_restoreAllowed = RestoreAllowed;
    edFrom->setText(DateEntry(FromDate));
    edTo->setText(DateEntry(ToDate));
    const QStringList titles =
        LangText(kSection, QStringLiteral("sColumns"), QStringLiteral("删除时间,删除人")).split(QLatin1Char(','));
    // The columns are the two translated titles followed by one column per key label, matching the
    // row layout in ShowRecords.
    SetHistoryListColumns(*lvRecords, titles + KeyLabels);
    lvRecords->setColumnWidth(0, 170);
    btnFindClick(btnFind);
}

void TfrmDeletedRecords::btnFindClick(QObject*)
{
    // A nullopt from PeriodDate means the text is not a valid date.
    const std::optional<QString> from = PeriodDate(edFrom->text(), DateFormat(), DateSeparator());
    const std::optional<QString> to = PeriodDate(edTo->text(), DateFormat(), DateSeparator());
    if (!from || !to) {
        // If both dates are bad, the From box is the one reported, because the check looks at from
        // first.
        QLineEdit* wrong = from ? edTo : edFrom;
        wrong->setFocus();
        wrong->selectAll();
        CodePageMessageDlg(
            LangText(kSection, QStringLiteral("sBadDate"), QStringLiteral("日期不正确：%1")).arg(wrong->text()),
            qx::DialogKind::Error, qx::mbOK);
        return;
    }
    // With no callback set, the search shows an empty list.
    ShowRecords(m_find ? m_find(*from, *to) : QList<TDeletedRecordRow>());
}

void TfrmDeletedRecords::ShowRecords(const QList<TDeletedRecordRow>& Rows)
{
    QList<QStringList> rows;
    for (const TDeletedRecordRow& row : Rows)
        rows << QStringList{VersionTimeText(row.at, DateFormat(), DateSeparator()), row.user} + row.keyTexts;
    SetHistoryListRows(*lvRecords, rows);
    // Refilling the list can change the current row, so the Restore state is worked out again.
    UpdateRestore();
}

int TfrmDeletedRecords::CurrentRecord() const
{
    QTreeWidgetItem* item = lvRecords->currentItem();
    // The result is the row's top-level index, the same index as in the list passed to
    // ShowRecords; it is -1 when no row is current.
    return item ? lvRecords->indexOfTopLevelItem(item) : -1;
}

void TfrmDeletedRecords::UpdateRestore()
{
    btnRestore->setEnabled(m_restoreAllowed && CurrentRecord() >= 0);
}

void TfrmDeletedRecords::btnRestoreClick(QObject*)
{
    // The check is repeated here because the handler can be invoked by name even while the button
    // is disabled.
    if (!m_restoreAllowed || CurrentRecord() < 0) return;
    m_chosen = CurrentRecord();
    SetModalResult(qx::mrOk);
}
