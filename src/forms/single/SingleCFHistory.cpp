// TfrmSingle: the history commands under 资料: the current record's
// versions (变更记录) and the program's deleted records (已删除记录). Reading
// the history needs the right to browse the records; restoring needs the
// right to change the record, or to add one.

#include "forms/single/SingleCF.h"

#include "data/SingleCD.h"
#include "forms/framework/HandlerBinding.h"
#include "forms/single/SingleHistory.h"
#include "platform/dataset/ClientDataSet.h"

#include <QAction>
#include <QMenu>

void TfrmSingle::CreateHistoryMenus()
{
    miHistory = AddSingleMenuItem(MenuItem1, "miHistory", QStringLiteral("变更记录(&H)"),
                                  QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H));
    miDeletedRecords = AddSingleMenuItem(MenuItem1, "miDeletedRecords", QStringLiteral("已删除记录(&U)"),
                                         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D));
    for (QAction* item : {miHistory, miDeletedRecords}) {
        item->setEnabled(false);
        BindHandlerByName(item, "triggered", QStringLiteral("Click"), this);
    }
}

void TfrmSingle::UpdateHistoryCommands()
{
    const TdmSingle* dm = SingleDataModule();
    const qx::ClientDataSet* ds = dm ? dm->cdsMain : nullptr;
    // The query command stands for the right to browse the records.
    const bool browsable = miQuery->isEnabled() && FormState() == fsBrowse;
    miHistory->setEnabled(browsable && ds && ds->isActive() && !ds->isEmpty());
    miDeletedRecords->setEnabled(browsable);
}

void TfrmSingle::miHistoryClick(QObject*)
{
    UpdateHistoryCommands();
    if (miHistory->isEnabled()) m_history->ShowRecordHistory();
}

void TfrmSingle::miDeletedRecordsClick(QObject*)
{
    UpdateHistoryCommands();
    if (miDeletedRecords->isEnabled()) m_history->ShowDeletedRecords();
}
