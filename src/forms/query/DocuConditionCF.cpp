/*
 * Asks for a scheme name in a small modal dialog. OK rejects a blank name. When the caller's
 * SchemeExists callback knows the name, the dialog asks whether to replace it and records a yes in
 * FReplace. AskSchemeName runs the dialog and returns a one-element list with an empty string for
 * anything but OK, or the name with the replace flag, then frees the dialog.
 */
#include "forms/query/DocuConditionCF.h"

#include "controls/DBLabel.h"
#include "forms/framework/QXDialogControls.h"
#include "platform/core/Component.h"
#include "platform/core/ExceptionBarrier.h"

#include <QLineEdit>

namespace {

constexpr int kNameLimit = 20;

}  // namespace

TfrmDocuCondition::TfrmDocuCondition(TQXForm* Owner, TSchemeExists SchemeExists)
    : FOwner(Owner), FSchemeExists(std::move(SchemeExists))
{
    setObjectName(QStringLiteral("frmDocuCondition"));
    if (Owner) qx::setOwner(this, Owner);
    resize(327, 177);
    // Takes the owner's font so sizes match the calling screen; without an owner it keeps its own.
    setFont(Owner ? Owner->font() : font());
    edConName = new QLineEdit(this);
    edConName->setObjectName(QStringLiteral("edConName"));
    edConName->setMaxLength(kNameLimit);
    edConName->setStyleSheet(QStringLiteral("background-color: #FFFFAF;"));
    edConName->setGeometry(80, 40, 200, 21);
    lblCondition = new TDBLabel(this);
    lblCondition->setObjectName(QStringLiteral("lblCondition"));
    lblCondition->SetCaption(QStringLiteral("方案名"));
    lblCondition->SetGap(4);
    lblCondition->SetFocusControl(edConName);
    btnOk = new TDialogButton(this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setText(QStringLiteral("确定"));
    btnOk->setToolTip(QStringLiteral("确定"));
    btnOk->setGeometry(80, 110, 80, 25);
    btnCancel = new TDialogButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setText(QStringLiteral("取消"));
    btnCancel->setToolTip(QStringLiteral("取消"));
    btnCancel->SetModalResult(qx::mrCancel);
    btnCancel->SetCancel(true);
    btnCancel->setGeometry(180, 110, 80, 25);
    for (QObject* part : {static_cast<QObject*>(edConName), static_cast<QObject*>(lblCondition),
                          static_cast<QObject*>(btnOk), static_cast<QObject*>(btnCancel)})
        qx::setOwner(part, this);
    connect(btnOk, &QPushButton::clicked, this,
            qx::guardedSlot(QStringLiteral("btnOkClick"), [this] { btnOkClick(btnOk); }));
}

TfrmDocuCondition::~TfrmDocuCondition()
{
    NotifyDestroyOnce();
}

void TfrmDocuCondition::FormCreate(QObject* Sender)
{
    TQXForm::FormCreate(Sender);
    ConvertFormCodePage();
    // The caption is copied from the owner after the code-page conversion of the form.
    if (FOwner) SetCaption(FOwner->Caption());
}

void TfrmDocuCondition::FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift)
{
    TQXForm::FormKeyDown(Sender, Key, Shift);
    // Enter in the name field moves focus to OK instead of confirming, and clearing the key stops
    // anything else from acting on it.
    if ((Key == Qt::Key_Return || Key == Qt::Key_Enter) && edConName->hasFocus()) {
        Key = 0;
        btnOk->setFocus();
    }
}

void TfrmDocuCondition::btnOkClick(QObject*)
{
    const QString section = QStringLiteral("TfrmDocuCondition");
    // Only the trimmed text is tested for blankness. The untrimmed text is what the callback
    // checks and what gets returned.
    if (edConName->text().trimmed().isEmpty()) {
        CodePageMessageDlg(LangText(section, QStringLiteral("sProjNameEmpty"), QStringLiteral("方案名不可空白!")),
                           qx::DialogKind::Error, qx::mbOK);
        edConName->setFocus();
        return;
    }
    // Without a callback every name counts as new.
    if (FSchemeExists && FSchemeExists(edConName->text())) {
        const QString question = LangText(section, QStringLiteral("sReplaceProj"),
                                          QStringLiteral("此方案名已存在！是否将原来的方案替换为此方案?"));
        if (CodePageMessageDlg(question, qx::DialogKind::Confirmation, qx::mbOK | qx::mbCancel) != qx::mrOk) {
            edConName->setFocus();
            return;
        }
        // FReplace is set only on a confirmed replace and is never cleared here.
        FReplace = true;
    }
    SetModalResult(qx::mrOk);
}

QVariantList AskSchemeName(TQXForm* Owner, const TSchemeExists& SchemeExists)
{
    auto* dialog = CreateForm<TfrmDocuCondition>(Owner, SchemeExists);
    QVariantList answer;
    // Anything other than OK, including closing the window, yields the single empty-name entry.
    if (dialog->ShowModal() == qx::mrCancel || dialog->ModalResult() != qx::mrOk)
        answer = {QString()};
    else
        answer = {dialog->edConName->text(), dialog->ReplaceFlag()};
    // The answer is built before Free, so it no longer needs the dialog.
    dialog->Free();
    return answer;
}
