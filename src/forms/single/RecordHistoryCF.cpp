/*
 * Dialog listing one record's versions and, for the current version, its changed fields.
 * CreateControls builds the lists and buttons, and FormCreate titles them from the language texts.
 * SetVersions fills the version list and clears any earlier choice. Each change of the current
 * version calls ShowChanges, which asks the callback for that version's rows and enables restore.
 * A restore click records the version and closes with mrOk, after which ChosenVersion gives it.
 */
#include "forms/single/RecordHistoryCF.h"

#include "forms/framework/HandlerBinding.h"
#include "forms/framework/QXDialogControls.h"
#include "forms/single/HistoryWindowParts.h"
#include "forms/single/RecordHistory.h"
#include "platform/core/ExceptionBarrier.h"
#include "platform/widgets/NamedControl.h"

#include <QSignalBlocker>
#include <QTreeWidget>

namespace {

// The language-file section all of this dialog's texts are looked up in.
const QString kSection = QStringLiteral("TfrmRecordHistory");

}  // namespace

TfrmRecordHistory::TfrmRecordHistory(QObject* Owner) : TfrmQXDialog(Owner)
{
    setObjectName(QStringLiteral("frmRecordHistory"));
    setFixedSize(640, 452);
    CreateControls();
}

void TfrmRecordHistory::CreateControls()
{
    lblVersions = qx::createNamed<TDialogLabel>(this, this, "lblVersions", {8, 8, 300, 16});
    lblVersions->setText(QStringLiteral("版本(&V)"));
    lvVersions = CreateHistoryList(this, this, "lvVersions", {8, 26, 624, 160});
    // The buddy lets the label's Alt key move focus to the list.
    lblVersions->setBuddy(lvVersions);
    lblChanges = qx::createNamed<TDialogLabel>(this, this, "lblChanges", {8, 196, 300, 16});
    lblChanges->setText(QStringLiteral("变更字段(&C)"));
    lvChanges = CreateHistoryList(this, this, "lvChanges", {8, 214, 624, 192});
    lblChanges->setBuddy(lvChanges);
    // Moving to another version refreshes the changes list and the restore button.
    connect(lvVersions, &QTreeWidget::currentItemChanged, this,
            qx::guardedSlot(QStringLiteral("lvVersionsChange"), [this] { ShowChanges(); }));

    const THistoryButtons buttons = CreateHistoryButtons(this, 418, QStringLiteral("还原此版本(&R)"));
    btnRestore = buttons.restore;
    btnClose = buttons.close;
    // Enter closes the dialog rather than restoring.
    btnClose->setDefault(true);
    // The handler is bound by name, which is why btnRestoreClick is Q_INVOKABLE.
    BindHandler(btnRestore, "clicked", this, QStringLiteral("btnRestoreClick"));
}

void TfrmRecordHistory::FormCreate(QObject* Sender)
{
    TfrmQXDialog::FormCreate(Sender);
    SetCaption(LangText(kSection, QStringLiteral("sCaption"), QStringLiteral("变更记录")));
    SetHistoryListColumns(
        *lvVersions, LangText(kSection, QStringLiteral("sVersionColumns"), QStringLiteral("时间,用户,操作,变更字段数"))
                         .split(QLatin1Char(',')));
    SetHistoryListColumns(
        *lvChanges,
        LangText(kSection, QStringLiteral("sChangeColumns"), QStringLiteral("字段,原值,新值")).split(QLatin1Char(',')));
    // These fixed widths replace the title-based widths just set.
    lvVersions->setColumnWidth(0, 170);
    lvChanges->setColumnWidth(0, 180);
    lvChanges->setColumnWidth(1, 210);
}

QString TfrmRecordHistory::OperationText(QChar Operation)
{
    switch (Operation.unicode()) {
    case u'I': return LangText(kSection, QStringLiteral("sInsert"), QStringLiteral("新增"));
    case u'U': return LangText(kSection, QStringLiteral("sChange"), QStringLiteral("更改"));
    case u'D': return LangText(kSection, QStringLiteral("sDelete"), QStringLiteral("删除"));
    // An unknown operation shows its own character.
    default: return QString(Operation);
    }
}

void TfrmRecordHistory::SetVersions(const QList<THistoryVersionRow>& Versions, TChangesOf ChangesOf,
                                    bool RestoreAllowed)
{
    m_versions = Versions;
    m_changesOf = std::move(ChangesOf);
    m_restoreAllowed = RestoreAllowed;
    // Reset so that a choice from an earlier list cannot carry over.
    m_chosen = -1;
    // The three operation texts are looked up once instead of once per row.
    const QString operations[] = {OperationText(u'I'), OperationText(u'U'), OperationText(u'D')};
    QList<QStringList> rows;
    rows.reserve(m_versions.size());
    for (const THistoryVersionRow& version : m_versions) {
        // Example: 'U' is at position 1 of "IUD", so it takes operations[1].
        const qsizetype known = QStringLiteral("IUD").indexOf(version.operation);
        rows << QStringList{VersionTimeText(version.at, DateFormat(), DateSeparator()), version.user,
                            known >= 0 ? operations[known] : QString(version.operation),
                            QString::number(version.changeCount)};
    }
    // The blocker keeps clear and setCurrentItem from firing currentItemChanged during the fill;
    // ShowChanges then runs once, explicitly.
    const QSignalBlocker quiet(lvVersions);
    SetHistoryListRows(*lvVersions, rows);
    ShowChanges();
}

int TfrmRecordHistory::CurrentVersion() const
{
    QTreeWidgetItem* item = lvVersions->currentItem();
    return item ? lvVersions->indexOfTopLevelItem(item) : -1;
}

void TfrmRecordHistory::ShowChanges()
{
    const int index = CurrentVersion();
    // A list row's index is its index in m_versions, since the rows were built in the same order.
    btnRestore->setEnabled(m_restoreAllowed && index >= 0 && m_versions[index].restorable);
    QList<QStringList> rows;
    // With no current version or no callback, the changes list is emptied.
    if (index >= 0 && m_changesOf)
        for (const THistoryChangeRow& change : m_changesOf(index))
            rows << QStringList{change.label, change.oldText, change.newText};
    SetHistoryListRows(*lvChanges, rows);
}

void TfrmRecordHistory::btnRestoreClick(QObject*)
{
    const int index = CurrentVersion();
    // Checked again so that a call while restoring is not offered does nothing.
    if (!m_restoreAllowed || index < 0 || !m_versions[index].restorable) return;
    m_chosen = index;
    SetModalResult(qx::mrOk);
}
