/*
 * Drives controllers made through the library's exported GetController, using the fixture's
 * login() and the presenter. Each test initializes a controller, acts on it or its HostTestForm,
 * and compares the notification codes gathered in `codes` in order. It also checks the form's
 * own-handler counters and the controller's result fields. The cases cover creating, showing,
 * freeing, self-closing and modal forms, destroying the controller, and the failure paths with -1
 * or a qx::Exception.
 */
#include "HostingFixture.h"

#include "hosting/DLLMTCtrller.h"
#include "platform/core/Exception.h"
#include "settings/Brokers.h"

#include <QFileInfo>

namespace {

using Codes = QList<int>;

}  // namespace

using Controller = HostingTest;

// Compares the function the fixture found through the export with the address of GetController
// itself.
TEST_F(Controller, TheExportIsTheLibrarysOwnUnmangledFunction)
{
    // The shell finds it by its plain name in the dynamic symbol table.
    EXPECT_EQ(reinterpret_cast<void*>(exportedGetController()), reinterpret_cast<void*>(&GetController));
}

// The second controller reports no form until its own Initialize, and freeing the first one's form
// leaves the second's in place. Together these show the two share no form.
TEST_F(Controller, EachGetControllerCallGivesAnIndependentController)
{
    auto first = newController();
    auto second = newController();
    ASSERT_NE(first.get(), second.get());
    EXPECT_NE(dynamic_cast<TDLLMTCtrller*>(first.get()), nullptr);
    ASSERT_EQ(first->Initialize(login()), 0);
    EXPECT_TRUE(second->IsFormEmpty());
    ASSERT_EQ(second->Initialize(login()), 0);
    first->FreeForm(1);
    EXPECT_TRUE(first->IsFormEmpty());
    EXPECT_FALSE(second->IsFormEmpty());
}

// The login's user, company, third login, program code and host window reach the form's brokers
// and session. Both paths go through canonicalFilePath so that different spellings of the library
// path compare equal. The form is created hidden.
TEST_F(Controller, InitializeCreatesTheFormHandsItTheLoginAndNotifiesOnce)
{
    auto controller = newController();
    EXPECT_EQ(controller->Initialize(login()), 0);
    EXPECT_EQ(codes, Codes({ncFormCreated}));
    ASSERT_FALSE(controller->IsFormEmpty());
    HostTestForm* form = HostTestForm::last;
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(QFileInfo(form->ModulePath()).canonicalFilePath(), QFileInfo(libraryPath()).canonicalFilePath());
    EXPECT_EQ(form->Brokers()->UserID(), QString("DS"));
    EXPECT_EQ(form->Brokers()->CompanyCode(), QString("TEST01"));
    EXPECT_EQ(form->Brokers()->ThirdLogin(), QString("login-3"));
    EXPECT_EQ(form->Brokers()->ProgramCode(), QString("KPVI42"));
    EXPECT_EQ(form->Brokers()->WorkCenter(), controller->FWorkCenter);
    EXPECT_EQ(form->Session().hostWindow, qx::WindowHandle(4711));
    EXPECT_EQ(form->Session().loginExtra, qx::Variant("extra"));
    EXPECT_EQ(form->Session().thirdLogin, QString("login-3"));
    EXPECT_FALSE(form->isVisible());
}

TEST_F(Controller, ConnectInfoHasExactlyFourElements)
{
    auto controller = newController();
    ASSERT_EQ(controller->Initialize(login()), 0);
    // Set after Initialize, so GetConnectInfo reads the program name when it is called. The array
    // keeps the fixed order: user, company, program code, name.
    HostTestForm::last->Brokers()->SetProgramName(QStringLiteral("凭证设置"));
    qx::Variant info;
    ASSERT_EQ(controller->GetConnectInfo(info), 0);
    ASSERT_TRUE(info.isArray());
    EXPECT_EQ(info.toArray().lowBound(), 0);
    EXPECT_EQ(info.toArray().highBound(), 3);
    EXPECT_EQ(info.toArray().toList(),
              QList<qx::Variant>({QString("DS"), QString("TEST01"), QString("KPVI42"), QString("凭证设置")}));
}

// The version is read from the form at the time of the call. The handle is nonzero while a form
// exists.
TEST_F(Controller, VersionAndVisibilityComeFromTheForm)
{
    auto controller = newController();
    ASSERT_EQ(controller->Initialize(login()), 0);
    HostTestForm::last->SetVersion(QStringLiteral("890412-1.00.01"));
    QString version;
    controller->GetVersion(version);
    EXPECT_EQ(version, QString("890412-1.00.01"));
    EXPECT_NE(controller->GetHandle(), qx::WindowHandle(0));

    controller->SetVisible(true);
    EXPECT_TRUE(controller->GetVisible());
    HostTestForm::last->showMinimized();
    controller->SetVisible(true);  // showing again restores a minimised form
    EXPECT_FALSE(HostTestForm::last->windowState() & Qt::WindowMinimized);
    controller->SetVisible(false);
    EXPECT_FALSE(controller->GetVisible());
}

// With Silent 0 the form closes first, so ncFormClose comes before ncFormDestroy and its own close
// handler runs once. Silent 1 skips the close. Both destroy the form once and copy result code 3
// into FResultCode.
TEST_F(Controller, FreeFormClosesFirstUnlessSilent)
{
    struct Case {
        int silent;
        Codes expected;
        int ownCloses;
    };
    const Case cases[] = {
        {0, {ncFormCreated, ncFormClose, ncFormDestroy}, 1},
        {1, {ncFormCreated, ncFormDestroy}, 0},
    };
    for (const Case& c : cases) {
        // Both rows run in one test, so the codes and the static form counters are cleared before
        // each row.
        codes.clear();
        HostTestForm::resetCounters();
        auto controller = newController();
        ASSERT_EQ(controller->Initialize(login()), 0);
        QPointer<HostTestForm> form = HostTestForm::last;
        form->SetResultCode(3);
        controller->FreeForm(c.silent);
        EXPECT_EQ(codes, c.expected) << "Silent " << c.silent;
        EXPECT_EQ(HostTestForm::ownCloses, c.ownCloses);
        EXPECT_EQ(HostTestForm::ownDestroys, 1);
        EXPECT_TRUE(form.isNull());
        EXPECT_TRUE(controller->IsFormEmpty());
        EXPECT_EQ(controller->FResultCode, 3);
        // With the form already gone, a second FreeForm adds no notifications.
        controller->FreeForm(c.silent);  // nothing left to free
        EXPECT_EQ(codes, c.expected);
    }
}

TEST_F(Controller, AFormClosingItselfHandsBackItsResult)
{
    auto controller = newController();
    ASSERT_EQ(controller->Initialize(login()), 0);
    QPointer<HostTestForm> form = HostTestForm::last;
    form->SetResultCode(42);
    form->SetResultValue(QStringLiteral("done"));
    form->close();
    // The form deletes itself only once the event loop has handled the close. Before processEvents
    // the QPointer would still be set.
    processEvents();  // the form frees itself once the close has been handled
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(codes, Codes({ncFormCreated, ncFormClose, ncFormDestroy}));
    EXPECT_TRUE(controller->IsFormEmpty());
    EXPECT_EQ(controller->GetHandle(), qx::WindowHandle(0));
    // The result code and value are copied out while the form closes itself, and the handle drops
    // back to 0.
    EXPECT_EQ(controller->FResultCode, 42);
    EXPECT_EQ(controller->FResultValue, qx::Variant("done"));
}

TEST_F(Controller, ShowModalFormReturnsTheResultValueAndFreesTheForm)
{
    auto controller = newController();
    ASSERT_EQ(controller->Initialize(login()), 0);
    // The presenter's handler runs in place of a modal loop. It sets the result value and answers
    // mrOk. ShowModalForm hands that value back and then closes and destroys the form.
    presenter->onModal([](QWidget* window) {
        static_cast<HostTestForm*>(window)->SetResultValue(QStringLiteral("picked"));
        return int(qx::mrOk);
    });
    qx::Variant result;
    controller->ShowModalForm(result);
    EXPECT_EQ(result, qx::Variant("picked"));
    EXPECT_EQ(presenter->modalWindows(), QList<QString>({"frmHostTest"}));
    EXPECT_EQ(codes, Codes({ncFormCreated, ncFormClose, ncFormDestroy}));
    EXPECT_TRUE(controller->IsFormEmpty());
    EXPECT_EQ(controller->FResultValue, qx::Variant("picked"));
}

// Even when the form closes and frees itself inside the modal run and the answer is mrCancel, the
// result value 9 still reaches the caller.
TEST_F(Controller, AModalFormThatFreesItselfStillHandsBackItsResult)
{
    auto controller = newController();
    ASSERT_EQ(controller->Initialize(login()), 0);
    presenter->onModal([](QWidget* window) {
        auto* form = static_cast<HostTestForm*>(window);
        form->SetResultValue(9);
        form->close();
        processEvents();  // freed before the modal run returns
        return int(qx::mrCancel);
    });
    qx::Variant result;
    controller->ShowModalForm(result);
    EXPECT_EQ(result, qx::Variant(9));
    EXPECT_EQ(codes, Codes({ncFormCreated, ncFormClose, ncFormDestroy}));
    EXPECT_TRUE(controller->IsFormEmpty());
}

TEST_F(Controller, DestroyingTheControllerClosesAndFreesTheForm)
{
    auto controller = newController();
    ASSERT_EQ(controller->Initialize(login()), 0);
    QPointer<HostTestForm> form = HostTestForm::last;
    // Deleting the controller through the owning pointer closes and then destroys its form, with
    // one call to the form's own destroy handler.
    controller.reset();
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(codes, Codes({ncFormCreated, ncFormClose, ncFormDestroy}));
    EXPECT_EQ(HostTestForm::ownDestroys, 1);
}

TEST_F(Controller, ShowAndHideChainToTheFormsOwnHandlers)
{
    auto controller = newController();
    ASSERT_EQ(controller->Initialize(login()), 0);
    controller->SetVisible(true);
    controller->SetVisible(false);
    EXPECT_EQ(codes, Codes({ncFormCreated, ncFormShow, ncFormHide}));
    EXPECT_EQ(HostTestForm::ownShows, 1);
}

// A second Initialize posts no second ncFormCreated. After show and free, each of the form's own
// handlers has run exactly once, so its hooks are not wrapped twice.
TEST_F(Controller, ASecondInitializeDoesNotChainToItself)
{
    auto controller = newController();
    ASSERT_EQ(controller->Initialize(login()), 0);
    ASSERT_EQ(controller->Initialize(login()), 0);
    EXPECT_EQ(codes, Codes({ncFormCreated}));
    controller->SetVisible(true);
    controller->FreeForm(0);
    // One notification each, and the form's own handlers ran once.
    EXPECT_EQ(codes, Codes({ncFormCreated, ncFormShow, ncFormClose, ncFormDestroy}));
    EXPECT_EQ(HostTestForm::ownShows, 1);
    EXPECT_EQ(HostTestForm::ownCloses, 1);
    EXPECT_EQ(HostTestForm::ownDestroys, 1);
}

// With no form, GetVersion, GetConnectInfo and ShowModalForm leave their outputs untouched.
// SetParams, SetAction and GetConnectInfo return -1. No notification is sent and no modal window
// opens.
TEST_F(Controller, OperationsWithoutAFormDoNothing)
{
    auto controller = newController();
    QString version = QStringLiteral("untouched");
    controller->GetVersion(version);
    EXPECT_EQ(version, QString("untouched"));
    EXPECT_FALSE(controller->GetVisible());
    controller->SetVisible(true);
    EXPECT_EQ(controller->GetHandle(), qx::WindowHandle(0));
    EXPECT_EQ(controller->SetParams(qx::Variant::array({0, "key"})), -1);
    EXPECT_EQ(controller->SetAction(1, 0xFF, qx::Variant()), -1);
    qx::Variant info = QStringLiteral("untouched");
    EXPECT_EQ(controller->GetConnectInfo(info), -1);
    EXPECT_EQ(info, qx::Variant("untouched"));
    qx::Variant result = 1;
    controller->ShowModalForm(result);
    EXPECT_EQ(result, qx::Variant(1));
    controller->FreeForm(0);
    EXPECT_TRUE(controller->IsFormEmpty());
    EXPECT_TRUE(codes.isEmpty());
    EXPECT_TRUE(presenter->modalWindows().isEmpty());
}

// The controller's side of a form whose InitializeForm answers false (the
// framework's own forms raise instead; a module's form may refuse): -1, and
// the form stays for the host to free.
TEST_F(Controller, AFormThatRefusesItsInitialisationGivesMinusOneAndStays)
{
    // A static flag on the test form makes its InitializeForm answer false for every form created
    // after this point.
    HostTestForm::acceptInitialisation = false;
    auto controller = newController();
    EXPECT_EQ(controller->Initialize(login()), -1);
    EXPECT_FALSE(controller->IsFormEmpty());
    EXPECT_EQ(codes, Codes({ncFormCreated}));
}

TEST_F(Controller, ALoginWithoutTheExtraElementClosesTheForm)
{
    auto controller = newController();
    // login(false) leaves out the extra element. Initialize still returns 0, and the form stays
    // until the posted close is processed.
    EXPECT_EQ(controller->Initialize(login(false)), 0);
    EXPECT_FALSE(controller->IsFormEmpty());
    processEvents();  // the close was posted to the form
    EXPECT_TRUE(controller->IsFormEmpty());
    EXPECT_EQ(codes, Codes({ncFormCreated, ncFormClose, ncFormDestroy}));
}

TEST_F(Controller, AMissingScreenClassIsAnInternalError)
{
    // With no screen class, Initialize throws the internal-error qx::Exception before any form
    // exists. No codes are sent, and FAIL marks a call that returns normally.
    frmRadicalClass = nullptr;
    auto controller = newController();
    try {
        controller->Initialize(login());
        FAIL() << "no exception";
    } catch (const qx::Exception& e) {
        EXPECT_EQ(e.message(), QString("QRX DLL Internal Error :\rNot Assign \"frmRadicalClass\" varible"));
    }
    EXPECT_TRUE(controller->IsFormEmpty());
    EXPECT_TRUE(codes.isEmpty());
}

TEST_F(Controller, AMissingControllerClassIsAnInternalError)
{
    // The global controller class is saved and restored after the call, so the tests that follow
    // see it again. The throw happens inside GetController, so delete is never reached.
    const TDLLControllerClass saved = DLLControllerClass;
    DLLControllerClass = nullptr;
    QString message;
    try {
        delete exportedGetController()();
    } catch (const qx::Exception& e) {
        message = e.message();
    }
    DLLControllerClass = saved;
    EXPECT_EQ(message, QString("QRX DLL Internal Error :\rNot Assign \"DLLControllerClass\" varible"));
}
