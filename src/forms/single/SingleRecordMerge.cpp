/*
 * Answers the stale-record resolver's two questions for the single-table form. Conflicting fields
 * go to the record-merge dialog. A record deleted by another user is put to the user as a message
 * whose buttons depend on the add right.
 */
#include "forms/single/SingleRecordMerge.h"

#include "data/MergeTexts.h"
#include "forms/single/RecordMergeCF.h"
#include "platform/core/Presenter.h"

#include <QPointer>
#include <QWidget>

namespace {

const TMergeText kDeletedAsk{
    "sDeletedAsk",
    "记录 %1 已被其他用户删除。\n是：以您的值重新新增此记录；否：放弃您的修改；取消：保留修改，以后再决定。"};
const TMergeText kDeletedNoAdd{
    "sDeletedNoAdd",
    "记录 %1 已被其他用户删除，您没有新增的权限，不能重新新增。\n确定：放弃您的修改；取消：保留修改，以后再决定。"};
const TMergeText kAddAgain{"sAddAgain", "重新新增(&A)"};
const TMergeText kDrop{"sDropChange", "放弃修改(&D)"};
const TMergeText kKeep{"sKeepChange", "保留修改(&K)"};

}  // namespace

TSingleRecordMerge::TSingleRecordMerge(TSingleRecordMergeHost& Form) : m_form(Form) {}

std::optional<QList<qx::MergeSide>> TSingleRecordMerge::ResolveConflicts(const TStaleRecord& Record)
{
    // The QPointer turns null if the dialog is destroyed while it runs, so the Free below is
    // skipped rather than reaching a deleted object; the merged sides, or none, are returned as
    // the dialog gave them.
    QPointer<TfrmRecordMerge> dialog = CreateRecordMergeForm(&m_form.Window(), Record);
    const std::optional<QList<qx::MergeSide>> sides = dialog->Execute();
    if (dialog) dialog->Free();
    return sides;
}

TDeletedRecordChoice TSingleRecordMerge::AskDeletedRecord(const TStaleRecord& Record)
{
    auto text = [this](const TMergeText& t) {
        return m_form.LanguageText(kMergeTextPackage, QString::fromLatin1(t.key), QString::fromUtf8(t.design));
    };
    const bool mayAdd = m_form.HasAddRight();
    qx::MessageRequest request;
    request.caption = m_form.Window().windowTitle();
    request.text = text(mayAdd ? kDeletedAsk : kDeletedNoAdd).arg(Record.key);
    request.kind = qx::DialogKind::Confirmation;
    request.buttons = mayAdd ? qx::mbYes | qx::mbNo | qx::mbCancel : qx::mbOK | qx::mbCancel;
    request.defaultResult = qx::mrCancel;  // nobody there: nothing is lost
    request.buttonCaptions = {
        {qx::mbYes, text(kAddAgain)}, {mayAdd ? qx::mbNo : qx::mbOK, text(kDrop)}, {qx::mbCancel, text(kKeep)}};
    // Without the add right only OK and Cancel are shown: OK maps to Drop, and a Yes, which that
    // dialog has no button for, falls to Keep.
    switch (qx::presenter().showMessage(request)) {
    case qx::mrYes: return mayAdd ? TDeletedRecordChoice::AddAgain : TDeletedRecordChoice::Keep;
    case qx::mrNo:
    case qx::mrOk: return TDeletedRecordChoice::Drop;
    default: return TDeletedRecordChoice::Keep;
    }
}
