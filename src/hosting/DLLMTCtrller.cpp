/*
 * Drives one form on behalf of the shell. Initialize creates the form once through
 * frmRadicalClass, checks the shell's version, hands the work centre to the form's brokers and
 * reports creation; later calls only rehook the form's events and reinitialise it. The Do handlers
 * first call whatever handler the form had before and then notify the shell. FForm is cleared by
 * DoDestroy, by FreeForm and by a watch on the destroyed signal. Every method therefore tests it
 * first, and tests it again after any call that may destroy the form.
 */
#include "hosting/DLLMTCtrller.h"

#include "forms/framework/RadicalCF.h"
#include "hosting/DLLFunc.h"
#include "hosting/HostActions.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Exception.h"
#include "platform/core/ModuleFile.h"
#include "platform/core/Presenter.h"
#include "settings/Brokers.h"

namespace {

// The only version of the shell this module works with.
constexpr int kHostVersion = 8000;

const QString kProgramTooOld = QStringLiteral("This program's version is too old, please update.");
const QString kHostTooOld = QStringLiteral("OstrelWorkCenter version too old,please update.");
const QString kHostCheckFailed = QStringLiteral("OstrelWorkCenter version too old,please update!");

// The controller's own handlers carry their controller, so that hooking a
// form twice never saves them as "the form's handler" (which would make the
// chained call call itself).
struct NotifyHook {
    TDLLMTCtrller* controller;
    void (TDLLBaseController::*handler)(QObject*);
    void operator()(QObject* sender) const { (controller->*handler)(sender); }
};

struct CloseHook {
    TDLLMTCtrller* controller;
    void operator()(QObject* sender, qx::CloseAction& action) const { controller->DoClose(sender, action); }
};

// Any symbol of this library tells its file.
QString thisLibraryFile()
{
    // The address of GetController lies inside this library, so moduleFileName gives the library's
    // own path.
    return qx::moduleFileName(reinterpret_cast<const void*>(&GetController));
}

int hostVersion(const qx::Variant& workCenter)
{
    return qx::oleInvoke(workCenter, QStringLiteral("DependencyVersion")).toInt();
}

// Registers the controller class when the library is loaded.
const bool kRegistered = (DLLControllerClass = &CreateController<TDLLMTCtrller>, true);

}  // namespace

TDLLMTCtrller::TDLLMTCtrller() = default;

TDLLMTCtrller::~TDLLMTCtrller()
{
    // FreeForm(0) tells the shell about the close before freeing the form; the watch is cut only
    // afterwards, so it still clears FForm if the form is destroyed during the free.
    if (FForm) FreeForm(0);
    QObject::disconnect(m_formWatch);
}

void TDLLMTCtrller::GetVersion(QString& Version)
{
    if (FForm) Version = FForm->Version();
}

bool TDLLMTCtrller::GetVisible()
{
    return FForm && FForm->isVisible();
}

void TDLLMTCtrller::SetVisible(bool Value)
{
    if (!FForm) return;
    FForm->setVisible(Value);
    // setVisible can run show or hide handlers that free the form, so FForm is tested again before
    // it is restored and raised.
    if (!Value || !FForm) return;
    // Only the minimised flag is removed; any other window state bits stay as they were.
    if (FForm->windowState() & Qt::WindowMinimized) FForm->setWindowState(FForm->windowState() & ~Qt::WindowMinimized);
    FForm->raise();
    FForm->activateWindow();
}

qx::WindowHandle TDLLMTCtrller::GetHandle()
{
    return FForm ? FForm->Handle() : 0;
}

int TDLLMTCtrller::Initialize(const qx::Variant& Params)
{
    if (!FForm) {
        // CreateForm throws when no screen class is registered, before any of the later steps run.
        CreateForm();
        FForm->SetModulePath(thisLibraryFile());
        CheckHostVersion();
        if (FForm->Brokers()) FForm->Brokers()->SetWorkCenter(FWorkCenter);
        DoCreate();
    }
    // Hooking runs on every call; IsOwnHandler keeps a second pass from saving the controller's
    // own hooks as the form's previous handlers.
    HookFormEvents();
    // Returns 0 on success, and -1 when the form is gone or its initialisation fails.
    return FForm && FForm->InitializeForm(Params) ? 0 : -1;
}

void TDLLMTCtrller::CreateForm()
{
    if (!frmRadicalClass)
        throw qx::Exception(QStringLiteral("QRX DLL Internal Error :\rNot Assign \"frmRadicalClass\" varible"));
    // byController stays alive while the factory runs and ends with CreateForm.
    const TfrmRadical::ControllerCreation byController;
    FForm = frmRadicalClass();
    QObject* form = FForm;
    // The lambda compares FForm with the captured pointer, so a destroyed signal only clears FForm
    // while it still points at that same form.
    m_formWatch = QObject::connect(form, &QObject::destroyed, [this, form] {
        if (FForm && static_cast<QObject*>(FForm) == form) FForm = nullptr;
    });
}

void TDLLMTCtrller::CheckHostVersion()
{
    try {
        // hostVersion is queried once per comparison. For example, a shell reporting 8001 gets
        // kProgramTooOld and one reporting 7999 gets kHostTooOld.
        if (kHostVersion < hostVersion(FWorkCenter)) {
            qx::showMessage(kProgramTooOld);
            throw qx::Exception(kProgramTooOld);
        }
        if (kHostVersion > hostVersion(FWorkCenter)) {
            qx::showMessage(kHostTooOld);
            throw qx::Exception(kHostTooOld);
        }
    } catch (const std::exception& e) {
        // Any std::exception raised above ends here: the user sees a second message, and the new
        // exception carries kHostCheckFailed followed by the earlier error text.
        qx::showMessage(kHostCheckFailed);
        throw qx::Exception(kHostCheckFailed + qx::exceptionText(e));
    }
}

void TDLLMTCtrller::HookFormEvents()
{
    if (!FForm) return;
    if (!IsOwnHandler(FForm->OnShow)) FOldOnShow = FForm->OnShow;
    FForm->OnShow = NotifyHook{this, &TDLLBaseController::DoShow};
    if (!IsOwnHandler(FForm->OnHide)) FOldOnHide = FForm->OnHide;
    FForm->OnHide = NotifyHook{this, &TDLLBaseController::DoHide};
    if (!IsOwnHandler(FForm->OnDestroy)) FOldOnDestroy = FForm->OnDestroy;
    FForm->OnDestroy = NotifyHook{this, &TDLLBaseController::DoDestroy};
    if (!IsOwnHandler(FForm->OnClose)) FOldOnClose = FForm->OnClose;
    FForm->OnClose = CloseHook{this};
}

bool TDLLMTCtrller::IsOwnHandler(const qx::NotifyEvent& handler) const
{
    // target gives null unless the stored callable is exactly a NotifyHook, so plain handlers and
    // other controllers' hooks count as foreign.
    const NotifyHook* hook = handler.target<NotifyHook>();
    return hook && hook->controller == this;
}

bool TDLLMTCtrller::IsOwnHandler(const qx::CloseEvent& handler) const
{
    const CloseHook* hook = handler.target<CloseHook>();
    return hook && hook->controller == this;
}

int TDLLMTCtrller::SetParams(const qx::Variant& Params)
{
    // Params must be an array; the start key is read from index 1, which holds either a [key,
    // value] pair or a plain key.
    if (!FForm || Params.isNull() || !Params.isArray()) return -1;
    try {
        const qx::Variant& element = Params[1];
        if (element.isArray()) {
            // Read both before changing anything: a short array keeps the
            // previous start key and value.
            QString key = element[0].toString();
            qx::Variant value = element[1];
            FForm->SetStartKey(key, value);
        } else {
            FForm->SetStartKey(element.toString());
        }
    } catch (const std::exception&) {
        // Any std::exception from reading the elements or setting the key gives -1.
        return -1;
    }
    return 0;
}

int TDLLMTCtrller::SetAction(int Action, int Rights, const qx::Variant& Param)
{
    if (!FForm) return -1;
    // Rights can only remove commands from the form's current mask. For example, rights 0x01 with
    // mask 0x0F leaves 0x01.
    FForm->SetCommandMask(restrictCommandMask(FForm->CommandMask(), Rights));
    FForm->UpdateCommandStates();
    // UpdateCommandStates may free the form; in that case the action is dropped but the call still
    // returns 0.
    if (!FForm) return 0;
    // Unknown actions give mode 0 and no parameter. For example, action 10 maps to mode 9 and
    // passes Param on.
    const StartModeChoice choice = startModeForAction(Action);
    FForm->SetStartMode(choice.mode);
    if (choice.carriesParam) FForm->SetStartParam(Param);
    return 0;
}

void TDLLMTCtrller::ShowModalForm(qx::Variant& Result)
{
    if (!FForm) return;
    // ShowModal may end with the form destroyed, in which case DoDestroy has already copied its
    // result into FResultValue.
    FForm->ShowModal();
    // A form that freed itself while its modal loop ended has already
    // handed its result over through DoDestroy.
    Result = FForm ? FForm->Result().value : FResultValue;
    FreeForm(0);
}

void TDLLMTCtrller::FreeForm(int Silent)
{
    // IsDestroying stops a second free of a form that is already inside its own destruction, for
    // instance when this is called from a destroy handler.
    if (!FForm || FForm->IsDestroying()) return;
    if (Silent == 0) {
        qx::CloseAction action = qx::caFree;
        // A non-silent free first tells the shell through DoClose, as if the form closed with
        // caFree; any change the handlers make to action is not used.
        DoClose(FForm, action);
        // The shell may have freed the form on the close notification.
        if (!FForm || FForm->IsDestroying()) return;
    }
    FForm->Free();
    FForm = nullptr;
}

int TDLLMTCtrller::GetConnectInfo(qx::Variant& Info)
{
    if (!FForm) return -1;
    // Bounds 0 to 3 give four elements. The loop fills them with empty strings, so the shell gets
    // texts even without brokers.
    qx::VariantArray info(0, 3);
    for (int i = 0; i <= 3; ++i) info.at(i) = QString();
    if (const TBrokers* brokers = FForm->Brokers()) {
        info.at(0) = brokers->UserID();
        info.at(1) = brokers->CompanyCode();
        // The program code is passed to the shell in upper case.
        info.at(2) = brokers->ProgramCode().toUpper();
        info.at(3) = brokers->ProgramName();
    }
    Info = info;
    return 0;
}

bool TDLLMTCtrller::IsFormEmpty()
{
    return FForm == nullptr;
}

void TDLLMTCtrller::DoShow(QObject* Sender)
{
    if (FOldOnShow) FOldOnShow(Sender);
    TDLLBaseController::DoShow(Sender);
}

void TDLLMTCtrller::DoHide(QObject* Sender)
{
    if (FOldOnHide) FOldOnHide(Sender);
    TDLLBaseController::DoHide(Sender);
}

void TDLLMTCtrller::DoDestroy(QObject* Sender)
{
    // The result is copied before the previous handler and the shell notification run, so
    // ShowModalForm and the shell can still read FResultCode and FResultValue after the form is
    // gone.
    if (FForm) {
        FResultCode = FForm->Result().code;
        FResultValue = FForm->Result().value;
        if (FOldOnDestroy) FOldOnDestroy(Sender);
        TDLLBaseController::DoDestroy(Sender);
    }
    // FForm is cleared even when it was already null, so no later call touches the dying form.
    FForm = nullptr;
}

void TDLLMTCtrller::DoClose(QObject* Sender, qx::CloseAction& Action)
{
    // The form's own close handler runs first and may change Action before the shell hears
    // ncFormClose.
    if (FOldOnClose) FOldOnClose(Sender, Action);
    TDLLBaseController::DoClose(Sender, Action);
}
