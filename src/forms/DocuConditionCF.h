#pragma once
// TfrmDocuCondition: names a query scheme before the query form stores it.
// A blank name is refused; a name the user already has for this program is
// replaced only when the user says so. It stores nothing itself.

#include "forms/QXForm.h"

#include <QVariantList>

class QLineEdit;
class TDBLabel;
class TDialogButton;
class TQBEForm;

class TfrmDocuCondition : public TQXForm {
    Q_OBJECT

public:
    explicit TfrmDocuCondition(TQBEForm* queryForm);
    ~TfrmDocuCondition() override;

    TDBLabel* lblCondition = nullptr;
    QLineEdit* edConName = nullptr;
    TDialogButton* btnOk = nullptr;
    TDialogButton* btnCancel = nullptr;

    bool ReplaceFlag() const { return FReplace; }
    Q_INVOKABLE void btnOkClick(QObject* Sender);

protected:
    void FormCreate(QObject* Sender) override;
    void FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) override;

private:
    TQBEForm* FQueryForm;
    bool FReplace = false;
};

// Runs the dialog over the query form: [name as typed, replace flag], or
// [""] when it was cancelled.
QVariantList AskSchemeName(TQBEForm* queryForm);
