/*
 * Creates the quick-locate search dialog and its text component under the form, fills in their
 * captions and options, and routes the dialog's four events to the host form. Run points the
 * dialog at a grid. It keeps the data module's fetch-on-scroll off for the length of the search,
 * restoring the earlier setting whether the dialog returns or throws.
 */
#include "forms/framework/BaseQuickLocate.h"

#include "controls/QxSearch.h"
#include "controls/SearchDlg.h"
#include "data/BaseCD.h"
#include "platform/core/Abort.h"
#include "platform/core/Component.h"

namespace {

TQxUserIntl* CreateTexts(QObject* owner)
{
    auto* texts = new TQxUserIntl(owner);
    texts->setObjectName(QStringLiteral("QxUserIntl1"));
    qx::setOwner(texts, owner);
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(13);
    texts->SetDialogFont(font);
    TQxUserMessages& messages = *texts->UserMessages();
    messages.SetSearchedTextBlank(TBaseQuickLocate::SearchedTextBlank());
    messages.SetSearchedTextNotFound(TBaseQuickLocate::SearchedTextNotFound());
    TQxUserDialogInfo& info = *texts->UserDialogInfo();
    info.BtnClose = QStringLiteral("关闭(&O)");
    info.BtnNext = QStringLiteral("下一个(&N)");
    info.ChkCaseSentitive = QStringLiteral("区分大小写(&C)");
    info.ChkWholeWords = QStringLiteral("全字匹配(&W)");
    info.GrpDirection = QStringLiteral("方向");
    info.GrpFields = QStringLiteral("字段(&S)");
    info.GrpOptions = QStringLiteral("选项");
    info.GrpOrigin = QStringLiteral("区域");
    info.LblSearchText = QStringLiteral("查找的值(&T)");
    info.RbBackward = QStringLiteral("向上(&B)");
    info.RbForward = QStringLiteral("向下(&D)");
    info.RbFromCursor = QStringLiteral("从当前位置查找(&F)");
    info.RbFromBeginning = QStringLiteral("从头开始查找(&E)");
    return texts;
}

TqxSearchDialog* CreateDialog(QObject* owner, TQxUserIntl* texts)
{
    auto* dialog = new TqxSearchDialog(owner);
    dialog->setObjectName(QStringLiteral("qxSearchDialog1"));
    qx::setOwner(dialog, owner);
    dialog->FCaption = QStringLiteral("快速定位");
    dialog->FCaseSensitive = false;
    dialog->FDirection = sdForward;
    dialog->FShowMessages = false;
    dialog->FSortFields = sfSortByFieldName;
    dialog->FOrigin = soFromCursor;
    dialog->FWholeWordsOnly = false;
    dialog->SetUserIntl(texts);
    return dialog;
}

}  // namespace

TBaseQuickLocate::TBaseQuickLocate(QObject& Owner, TQuickLocateHost& Host)
    : m_form(Host), m_texts(CreateTexts(&Owner)), m_dialog(CreateDialog(&Owner, m_texts))
{
    BindEvents();
}

void TBaseQuickLocate::BindEvents()
{
    // The lambdas capture the host, not this helper, so they depend on the host's lifetime alone.
    TQuickLocateHost* form = &m_form;
    m_dialog->BeforeSearch = [form](TfrmSearchDlg* dialog) {
        bool allow = true;
        form->qxSearchDialog1BeforeSearch(dialog, dialog->SearchText(), allow);
        // BeforeSearch carries no allow flag of its own, so a refusal from the form is passed on
        // by calling qx::Abort.
        if (!allow) qx::Abort();
    };
    m_dialog->AfterSearch = [form](TfrmSearchDlg* dialog, bool& found) {
        // found goes to the host by value, so the host can read it but not change it.
        form->qxSearchDialog1AfterSearch(dialog, dialog->SearchText(), found);
    };
    m_dialog->OnInitDialog = [form](TfrmSearchDlg* dialog) { form->qxSearchDialog1InitDialog(dialog); };
    // The event's third argument is not passed on.
    m_dialog->OnSelectField = [form](TfrmSearchDlg* dialog, const QString& fieldName, const QString&) {
        form->qxSearchDialog1SelectField(dialog, fieldName);
    };
}

void TBaseQuickLocate::Run(TFDBGrid* Grid)
{
    m_dialog->SetSearchGrid(Grid);
    TdmBase* dataModule = m_form.BaseDataModule();
    // Without a data module nothing is saved or changed, and the saved value is simply false.
    const bool fetchOnScroll = dataModule && dataModule->FetchOnScroll();
    if (dataModule) dataModule->SetFetchOnScroll(false);
    try {
        m_dialog->Execute();
    } catch (...) {
        // Restored before rethrowing so a failing search does not leave fetching off.
        if (dataModule) dataModule->SetFetchOnScroll(fetchOnScroll);
        throw;
    }
    if (dataModule) dataModule->SetFetchOnScroll(fetchOnScroll);
}

QString TBaseQuickLocate::SearchedTextBlank()
{
    return QStringLiteral("查找的值不可为空。");
}

QString TBaseQuickLocate::SearchedTextNotFound()
{
    return QStringLiteral("\"%s\"没有找到");
}
