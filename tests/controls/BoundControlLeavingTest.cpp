// Leaving a control bound to a field writes its pending value into the
// record; a value the record refuses is reported and the focus comes back to
// the control. The check box, the radio group and the combo box share this
// hand-over, so each is put through the same steps.

#include "InputEvents.h"
#include "VoucherDataFixture.h"
#include "controls/FDbChkBox.h"
#include "controls/QxDBRadioGroup.h"
#include "platform/core/Exception.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBComboBox.h"
#include "platform/widgets/ScriptedPresenter.h"

#include <QLineEdit>

#include <functional>

namespace {

class LeavingBoundControl : public VoucherData {
protected:
    QWidget form;
    QLineEdit* other = new QLineEdit(&form);
    qx::ScopedScriptedPresenter presenter;

    void showForm()
    {
        form.show();
        form.activateWindow();
        QApplication::processEvents();
    }

    // From the focused control `start`, change makes the person's change
    // to `refused`; leaving is refused once, with the focus back at
    // `returnsTo`, and then writes the value.
    void expectRefusedThenWritten(QWidget* start, const std::function<void()>& change, const char* fieldName,
                                  const QString& refused, QWidget* returnsTo)
    {
        field(fieldName)->setOnValidate([fieldName, refused](qx::Field& f) {
            if (f.asString() == refused) throw qx::Exception(QString::fromLatin1(fieldName) + " refused");
        });
        start->setFocus();
        ASSERT_TRUE(start->hasFocus()) << "the test window must be active";
        change();
        other->setFocus();
        EXPECT_EQ(presenter->messageTexts(), QStringList{QString::fromLatin1(fieldName) + " refused"});
        EXPECT_TRUE(returnsTo->hasFocus());
        EXPECT_FALSE(other->hasFocus());

        field(fieldName)->setOnValidate({});
        other->setFocus();
        EXPECT_TRUE(other->hasFocus());
        EXPECT_EQ(field(fieldName)->asString(), refused) << "written on leaving, before any post";
    }
};

TEST_F(LeavingBoundControl, CheckBox)
{
    auto* box = new TFDbCheckBox(&form);
    box->SetDataSource(&source);
    box->SetDataField("MB021");
    showForm();
    addRecord("A1", "Y", "1");
    expectRefusedThenWritten(
        box, [box] { box->Toggle(); }, "MB021", "N", box);
}

TEST_F(LeavingBoundControl, RadioGroupGivesTheFocusToTheChosenButton)
{
    auto* group = new TQxDBRadioGroup(&form);
    group->resize(163, 32);
    group->SetItems({QString::fromUtf8("逐张"), QString::fromUtf8("汇总")});
    group->SetValues({"1", "2"});
    group->SetDataSource(&source);
    group->SetDataField("MB048");
    showForm();
    addRecord("A1", "Y", "1");
    QAbstractButton* second = group->Buttons()[1];
    expectRefusedThenWritten(
        group->Buttons()[0], [second] { second->click(); }, "MB048", "2", second);
}

TEST_F(LeavingBoundControl, ComboBox)
{
    auto* combo = new qx::DBComboBox(&form);
    combo->SetItems({"1", "2"});
    combo->SetDataSource(&source);
    combo->SetDataField("MB048");
    showForm();
    addRecord("A1", "Y", "1");
    expectRefusedThenWritten(
        combo, [combo] { pressKey(combo, Qt::Key_Down); }, "MB048", "2", combo);
}

}  // namespace
