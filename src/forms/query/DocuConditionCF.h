#pragma once
// TfrmDocuCondition: names a query scheme before the query form stores it.
// A blank name is refused; a name the user already has for this program is
// replaced only when the user says so. It stores nothing itself.

#include "forms/framework/QXForm.h"

#include <QVariantList>

#include <functional>

class QLineEdit;
class TDBLabel;
class TDialogButton;

// Whether the user already has a scheme of that name.
using TSchemeExists = std::function<bool(const QString& Name)>;

class TfrmDocuCondition : public TQXForm {
    Q_OBJECT

public:
    // Owner gives the dialog its caption and font.
    TfrmDocuCondition(TQXForm* Owner, TSchemeExists SchemeExists);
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
    TQXForm* FOwner;
    TSchemeExists FSchemeExists;
    bool FReplace = false;
};

// Runs the dialog over the query form Owner: [name as typed, replace flag], or
// [""] when it was cancelled.
QVariantList AskSchemeName(TQXForm* Owner, const TSchemeExists& SchemeExists);
