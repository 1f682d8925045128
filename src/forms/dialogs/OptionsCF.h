#pragma once
// TfrmOptions (选项): the user's input and display preferences of a
// maintenance screen. It shows the settings as the server holds them and,
// on OK, writes back only those the user changed while it was open: each
// input setting on its own, the four number settings together as one
// "NumberFieldsSetting" document. The screen applies the results.

#include "forms/dialogs/QXDialogCF.h"

#include <QMap>
#include <QStringList>

class QLabel;
class QWidget;
class TBitCheckBox;
class TDialogButton;
class TExtPageControl;
class TOptionsGroupBox;
class TOptionsListBox;
class TOptionsMemo;
class TTabSheet;

class TfrmOptions : public TfrmQXDialog {
    Q_OBJECT
    // The settings OK wrote, "path=value" each, in the order written.
    Q_PROPERTY(QStringList Writes READ Writes)

public:
    explicit TfrmOptions(QObject* Owner = nullptr);

    TExtPageControl* pgMain = nullptr;
    TTabSheet* tsGeneral = nullptr;
    TTabSheet* tsDisplay = nullptr;
    TBitCheckBox* chkKeepOnAdd = nullptr;
    TBitCheckBox* chkFocusPageOne = nullptr;
    TBitCheckBox* chkColorManage = nullptr;
    QLabel* lblStart = nullptr;
    TBitCheckBox* chkFastInput = nullptr;
    QLabel* lbl02 = nullptr;
    QLabel* lblType = nullptr;
    TOptionsListBox* lstType = nullptr;
    QWidget* pnlNumber = nullptr;
    TOptionsGroupBox* grpNumberExample = nullptr;
    QLabel* lblNumberExample = nullptr;
    TBitCheckBox* chkNumberThousand = nullptr;
    TBitCheckBox* chkNumberAutoZero = nullptr;
    QWidget* pnlMoney = nullptr;
    TOptionsGroupBox* grpMoneyExample = nullptr;
    QLabel* lblMoneyExample = nullptr;
    TBitCheckBox* chkMoneyThousand = nullptr;
    TBitCheckBox* chkMoneyAutoZero = nullptr;
    QLabel* lblNumberHint = nullptr;
    TDialogButton* btnOK = nullptr;
    TDialogButton* btnCancel = nullptr;
    TOptionsMemo* mmoMsg = nullptr;

    // ---- the choices, after OK
    bool FocusPageOne() const;
    bool KeepOnAdd() const;
    bool MoneyAutoZero() const;
    bool MoneyThousand() const;
    bool NumberAutoZero() const;
    bool NumberThousand() const;
    bool ColorManage() const;
    bool FastInput() const;

    // The example patterns ("#,##0.000") of the current choices.
    QString NumberPattern() const;
    QString MoneyPattern() const;
    // Decimals of amounts: the system setting sys003, 1 when it is no
    // number; 2 when the owner is no maintenance screen.
    int MoneyDecimals() const;

    QStringList Writes() const { return FWrites; }
    // The answers of the server calls OK made (kept, not shown).
    QStringList Answers() const { return FAnswers; }

    // ---- virtual operations added to the dialog base
    // Shows the panel of the chosen type, both examples and takes the
    // snapshot the changes are measured against.
    virtual void RefreshAfterShow();
    // Runs at the end of FormCreate; nothing here.
    virtual void AfterCreate();

    // ---- handlers
    Q_INVOKABLE void btnOKClick(QObject* Sender);
    Q_INVOKABLE void lstTypeClick(QObject* Sender);
    Q_INVOKABLE void chkNumberClick(QObject* Sender);
    Q_INVOKABLE void chkMoneyClick(QObject* Sender);

protected:
    void FormCreate(QObject* Sender) override;
    void FormShow(QObject* Sender) override;

private:
    void CreateControls();
    void CreateGeneralPage();
    void CreateDisplayPage();
    void ShowTypePanel();
    void UpdateExamples();
    void TakeSnapshot();
    bool Changed(const TBitCheckBox* Box) const;
    void ReadNumberSettings();
    void ReadInputSettings();
    void WriteSetting(const QString& Program, const QString& Path, const QString& Value);
    QList<TBitCheckBox*> CheckBoxes() const;

    QMap<QString, QString> FSnapshot;  // check box name -> "True"/"False"
    QStringList FAnswers;
    QStringList FWrites;
};
