// The radical form's keys and messages: Enter as Tab outside grids, the
// function keys, the controls' look-up messages and F1 help.

#include "RadicalScreenFixture.h"

#include "controls/F2Button.h"
#include "controls/FDBGrid.h"
#include "controls/QrxEdit.h"
#include "controls/SGSpdBtn.h"
#include "platform/core/Dispatch.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "settings/Brokers.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QPointer>

namespace {

// The keys need the screen to be the active window.
class RadicalKeys : public RadicalScreenTest {
protected:
    // The base SetUp must run first, because it creates the form that showActive then shows and
    // activates.
    void SetUp() override
    {
        RadicalScreenTest::SetUp();
        showActive(form);
    }
};

TEST_F(RadicalKeys, EnterMovesToTheNextControlOutsideGrids)
{
    form->edFirst->setFocus();
    ASSERT_EQ(form->focusWidget(), form->edFirst);
    // Return is sent with its "\r" text. Outside a grid the form turns it into a focus move, here
    // from edFirst on to edSecond.
    pressKey(form->edFirst, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_EQ(form->focusWidget(), form->edSecond);
}

TEST_F(RadicalKeys, EnterInsideAGridKeepsItsOwnMeaning)
{
    form->gdHead->setFocus();
    ASSERT_EQ(form->focusWidget(), form->gdHead);
    // Inside the grid Return is not turned into a focus move, so the focus stays on gdHead.
    pressKey(form->gdHead, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_EQ(form->focusWidget(), form->gdHead);

    // A cell editor lives inside the grid: the same.
    auto* cellEditor = new QLineEdit(form->gdHead->viewport());
    // Parenting the editor to the grid's viewport puts it inside the grid, so the form again
    // leaves Return alone.
    cellEditor->show();
    cellEditor->setFocus();
    pressKey(cellEditor, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_EQ(form->focusWidget(), cellEditor);
}

struct FunctionKeyCase {
    int qtKey;
    int hook;
    quint16 code;
};

TEST_F(RadicalKeys, FunctionKeysRunTheirHooksForTheActiveControl)
{
    // Each row pairs a Qt key with the hook number and key code the logged call must carry. For
    // example, F11 must run hook 11 with code 122.
    const FunctionKeyCase cases[] = {
        {Qt::Key_F2, 2, 113}, {Qt::Key_F3, 3, 114}, {Qt::Key_F4, 4, 115}, {Qt::Key_F11, 11, 122}};
    form->edSecond->setFocus();
    for (const FunctionKeyCase& c : cases) {
        SCOPED_TRACE(c.hook);
        form->keyCalls.clear();
        // State 2 is set before every press so the log shows whether the hook reset it: F2 must
        // see 0, and the other keys must still see 2.
        form->SetLookupState(2);
        pressKey(form->edSecond, c.qtKey);
        ASSERT_EQ(form->keyCalls.size(), 1);
        EXPECT_EQ(form->keyCalls[0].hook, c.hook);
        EXPECT_EQ(form->keyCalls[0].key, c.code);
        EXPECT_EQ(form->keyCalls[0].control, form->edSecond);
        // F2 starts a fresh look-up; the others leave the state alone.
        EXPECT_EQ(form->keyCalls[0].lookupState, c.hook == 2 ? 0 : 2);
    }
    // Other keys reach the control untouched.
    form->keyCalls.clear();
    // F5 has no hook, so no call may be logged.
    pressKey(form->edSecond, Qt::Key_F5);
    EXPECT_TRUE(form->keyCalls.isEmpty());
}

struct MessageCase {
    unsigned message;
    int hook;
    quint16 code;
};

TEST_F(RadicalKeys, LookupMessagesOfControlsReachTheirHooks)
{
    // Each control message maps to the same hook and code as a function key. For example, 0x40D
    // must run hook 11 with code 122.
    const MessageCase cases[] = {{0x40A, 2, 113}, {0x40B, 3, 114}, {0x40C, 4, 115}, {0x40D, 11, 122}};
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(c.hook);
        form->keyCalls.clear();
        // Starting from state 1 here shows that the F2 message resets the state to 0 whatever it
        // was before.
        form->SetLookupState(1);
        // The control travels in the lParam, packed from its object pointer.
        qx::SendMessage(form, c.message, 0, qx::objectToLParam(form->edFirst));
        ASSERT_EQ(form->keyCalls.size(), 1);
        EXPECT_EQ(form->keyCalls[0].hook, c.hook);
        EXPECT_EQ(form->keyCalls[0].key, c.code);
        EXPECT_EQ(form->keyCalls[0].control, form->edFirst);
        EXPECT_EQ(form->keyCalls[0].lookupState, c.hook == 2 ? 0 : 1);
    }
    // The default hook gives the control the focus.
    EXPECT_EQ(form->focusWidget(), form->edFirst);
}

TEST_F(RadicalKeys, LookupMessageNamingNoControlOfTheFormPassesNone)
{
    QLineEdit stranger;
    // This edit is not one of the form's controls, so hook 2 still runs but is passed no control.
    qx::SendMessage(form, 0x40A, 0, qx::objectToLParam(&stranger));
    ASSERT_EQ(form->keyCalls.size(), 1);
    EXPECT_EQ(form->keyCalls[0].control, nullptr);
}

TEST_F(RadicalKeys, ButtonOfAButtonEditAsksTheFormForTheLookup)
{
    // Clicking the button of the button edit goes through the form's F2 hook, with the button edit
    // named as the control.
    form->edLookup->ButtonClick();
    ASSERT_EQ(form->keyCalls.size(), 1);
    EXPECT_EQ(form->keyCalls[0].hook, 2);
    EXPECT_EQ(form->keyCalls[0].control, form->edLookup);
}

// A work centre that records the help it was asked for.
class HelpWorkCenter : public qx::DispatchObject {
public:
    HelpWorkCenter() : DispatchObject(QStringLiteral("OstrelWorkCenter.Manager"))
    {
        // CallHelp takes an array as its first argument and logs that array's first two elements
        // as "file|context".
        addMethod(QStringLiteral("CallHelp"), [this](qx::VariantList& args) {
            const qx::VariantArray& request = args.value(0).toArray();
            calls << qx::varToStr(request.at(0)) + QLatin1Char('|') + qx::varToStr(request.at(1));
            return qx::Variant();
        });
    }
    QStringList calls;
};

TEST_F(RadicalKeys, F1OpensTheProgramsHelpTopicForTheActiveControl)
{
    auto workCenter = std::make_shared<HelpWorkCenter>();
    // The brokers pass the form's F1 help request on to this work centre.
    form->Brokers()->SetWorkCenter(qx::Variant(qx::DispatchPtr(workCenter)));
    form->edFirst->setFocus();
    // edFirst has no HelpContext, so the request uses the program's default context: KPV|11420000
    // for KPVI42.
    pressKey(form->edFirst, Qt::Key_F1);
    // A HelpContext property on the control overrides the default context, which gives KPV|7702.
    form->edSecond->setProperty("HelpContext", 7702);
    form->edSecond->setFocus();
    pressKey(form->edSecond, Qt::Key_F1);
    EXPECT_EQ(workCenter->calls, QStringList({"KPV|11420000", "KPV|7702"}));
}

TEST_F(RadicalKeys, ProgramWithoutHelpBookAsksForNoHelp)
{
    auto workCenter = std::make_shared<HelpWorkCenter>();
    form->Brokers()->SetWorkCenter(qx::Variant(qx::DispatchPtr(workCenter)));
    // This module name gives program code KPVX42, which has no help book, so F1 makes no call at
    // all.
    form->SetModulePath(QStringLiteral("/opt/suite/KPVX42C.so"));
    pressKey(form->edFirst, Qt::Key_F1);
    EXPECT_TRUE(workCenter->calls.isEmpty());
}

TEST(RadicalHosting, AProgramOfItsOwnDoesNotHostTheScreen)
{
    // This test has no fixture, so it sets up the application, the presenter and the form itself.
    ensureRadicalTestApplication();
    qx::ScopedScriptedPresenter presenter;
    QPointer<TfrmRadicalTest> form = CreateForm<TfrmRadicalTest>(false);
    // An empty module path falls back to the running executable's path, and the form does not
    // count that as hosted.
    form->SetModulePath(QString());
    EXPECT_FALSE(form->IsHostedByShell());
    EXPECT_EQ(form->ModulePath(), QCoreApplication::applicationFilePath());
    // Back on the module library path, the program code comes from the library's file name:
    // KPVI42C.so gives KPVI42.
    form->SetModulePath(TfrmRadicalTest::modulePath());
    EXPECT_TRUE(form->IsHostedByShell());
    EXPECT_EQ(form->GetProgramCode(), "KPVI42");
    // The form is freed by hand because no fixture TearDown runs here.
    qx::freeComponent(form.data());
}

}  // namespace
