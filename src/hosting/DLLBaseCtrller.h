#pragma once
// TDLLBaseController: the whole contract between the shell and a module.
//
// The shell is built against this same declaration and calls the
// operations through the virtual table, so the order of the data fields and
// of the virtual operations below is part of the contract: add nothing
// before them and reorder nothing. The destructor is declared last so that
// the operations keep table positions 0 to 17.

#include "platform/core/Events.h"
#include "platform/core/Variant.h"
#include "platform/widgets/WindowMessages.h"

#include <QString>
#include <functional>

class QObject;
class TDLLBaseController;

// The shell's notification handler: a code below and the controller.
using TControllerNotifyEvent = std::function<void(int Code, TDLLBaseController* Sender)>;

// Codes passed to the shell's notification handler.
enum ControllerNotification : int {
    ncFormCreated = 0x100,  // Initialize created the form
    ncFormShow = 0x110,
    ncFormHide = 0x120,
    ncFormDestroy = 0x130,
    ncFormClose = 0x140,
};

class TDLLBaseController {
public:
    TDLLBaseController();

    // 0..10: implemented by the concrete controller.
    virtual void GetVersion(QString& Version) = 0;
    virtual bool GetVisible() = 0;
    virtual void SetVisible(bool Value) = 0;
    virtual qx::WindowHandle GetHandle() = 0;
    virtual int Initialize(const qx::Variant& Params) = 0;
    virtual int SetParams(const qx::Variant& Params) = 0;
    virtual int SetAction(int Action, int Rights, const qx::Variant& Param) = 0;
    virtual void ShowModalForm(qx::Variant& Result) = 0;
    virtual void FreeForm(int Silent) = 0;
    virtual int GetConnectInfo(qx::Variant& Info) = 0;
    virtual bool IsFormEmpty() = 0;
    // 11..17: notification plumbing.
    virtual void DoCreate();
    virtual void DoShow(QObject* Sender);
    virtual void DoHide(QObject* Sender);
    virtual void DoDestroy(QObject* Sender);
    virtual void DoClose(QObject* Sender, qx::CloseAction& Action);
    virtual void Notify(int Code);
    virtual void Reserved();

    virtual ~TDLLBaseController();

    TDLLBaseController(const TDLLBaseController&) = delete;
    TDLLBaseController& operator=(const TDLLBaseController&) = delete;

    // Read and written by the shell directly.
    qint32 FReserved = 0;              // not touched by the module
    qx::Variant FWorkCenter;           // the shell's work-centre object, set before Initialize
    qint32 FResultCode = 0;            // the form's result code, copied when it is destroyed
    qx::Variant FResultValue;          // the form's result value, copied when it is destroyed
    TControllerNotifyEvent FOnNotify;  // may be empty
};
