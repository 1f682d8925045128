// The options dialog on its own (no screen owns it, so no server is asked):
// its design, the examples and what a click on a display box changes.

#include "controls/BtChkBox.h"
#include "controls/ExtPage.h"
#include "forms/dialogs/OptionsCF.h"
#include "forms/dialogs/OptionsControls.h"
#include "forms/framework/QXDialogControls.h"

#include <gtest/gtest.h>
#include <QLabel>

namespace {

class DialogOptionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The dialog is created without an owner, and a second line is not needed to keep it from
        // asking a server.
        dialog = CreateForm<TfrmOptions>();
        dialog->show();
    }
    void TearDown() override { dialog->Free(); }
    TfrmOptions* dialog = nullptr;
};

TEST_F(DialogOptionsTest, DesignStatesAndExamples)
{
    EXPECT_EQ(dialog->size(), QSize(474, 272));
    EXPECT_EQ(dialog->Caption(), QStringLiteral("选项"));
    EXPECT_EQ(dialog->pgMain->currentIndex(), 0);
    const struct {
        TBitCheckBox* box;
        bool checked;
    } design[] = {{dialog->chkKeepOnAdd, true},      {dialog->chkFocusPageOne, true},
                  {dialog->chkColorManage, false},   {dialog->chkFastInput, true},
                  {dialog->chkNumberThousand, true}, {dialog->chkNumberAutoZero, true},
                  {dialog->chkMoneyThousand, true},  {dialog->chkMoneyAutoZero, true}};
    // The checkbox's object name labels any failed comparison.
    for (const auto& d : design) EXPECT_EQ(d.box->Checked(), d.checked) << d.box->objectName().toStdString();
    // Without a screen amounts have two decimals.
    EXPECT_EQ(dialog->lblNumberExample->text(), QStringLiteral("9,999,999.900"));
    EXPECT_EQ(dialog->lblMoneyExample->text(), QStringLiteral("9,999,999.90"));
    EXPECT_EQ(dialog->lblStart->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_TRUE(dialog->mmoMsg->isHidden());
}

TEST_F(DialogOptionsTest, TheTypeListShowsOnePanelAndClicksRefreshItsExample)
{
    EXPECT_FALSE(dialog->pnlNumber->isHidden());
    EXPECT_TRUE(dialog->pnlMoney->isHidden());
    // Row 0 of the type list shows the quantity panel and row 1 the money panel.
    dialog->lstType->setCurrentRow(1);
    EXPECT_TRUE(dialog->pnlNumber->isHidden());
    EXPECT_FALSE(dialog->pnlMoney->isHidden());

    const struct {
        TBitCheckBox* box;
        QLabel* example;
        const char* shown;
    } clicks[] = {
        {dialog->chkNumberThousand, dialog->lblNumberExample, "9999999.900"},
        {dialog->chkNumberAutoZero, dialog->lblNumberExample, "9999999.9"},
        {dialog->chkMoneyAutoZero, dialog->lblMoneyExample, "9,999,999.9"},
        {dialog->chkMoneyThousand, dialog->lblMoneyExample, "9999999.9"},
    };
    for (const auto& c : clicks) {
        // A toggle changes the example at once, without waiting for OK.
        c.box->Toggle();
        EXPECT_EQ(c.example->text(), QLatin1String(c.shown)) << c.box->objectName().toStdString();
    }
}

TEST_F(DialogOptionsTest, OkWritesOnlyWhatChangedAndTheNumberBlockOnce)
{
    dialog->btnOKClick(dialog);
    // Nothing changed since the dialog opened, so OK writes nothing but still closes with mrOk.
    EXPECT_TRUE(dialog->Writes().isEmpty()) << "nothing changed";
    EXPECT_EQ(dialog->ModalResult(), qx::mrOk);

    dialog->chkFastInput->SetChecked(false);
    dialog->chkMoneyThousand->SetChecked(false);
    dialog->chkKeepOnAdd->SetChecked(false);
    dialog->chkNumberAutoZero->SetChecked(false);
    dialog->btnOKClick(dialog);
    // The two input settings are written as their own keys, while the four number boxes go out
    // together as one block, once, even though two of them changed.
    EXPECT_EQ(dialog->Writes(),
              (QStringList{QStringLiteral("InputSettings002/IsKeepOnAdd=False"),
                           QStringLiteral("InputSettings004/FastInputEnabled=False"),
                           QStringLiteral(".=<NumberFieldsSetting Enabled=\"True\">  "
                                          "<QuantityFieldAutoZero>False</QuantityFieldAutoZero>  "
                                          "<QuantityFieldThousand>True</QuantityFieldThousand>  "
                                          "<MoneyFieldAutoZero>True</MoneyFieldAutoZero>  "
                                          "<MoneyFieldThousand>False</MoneyFieldThousand></NumberFieldsSetting>")}));
    EXPECT_FALSE(dialog->KeepOnAdd());
    EXPECT_FALSE(dialog->MoneyThousand());
    EXPECT_FALSE(dialog->NumberAutoZero());
    // FocusPageOne was never touched, so it keeps its design state of true.
    EXPECT_TRUE(dialog->FocusPageOne());
}

}  // namespace
