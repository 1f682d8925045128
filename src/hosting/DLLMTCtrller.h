#pragma once
// TDLLMTCtrller: the controller through which the shell drives this
// module's screen. It creates the form, checks the shell's version, hooks
// the form's show, hide, destroy and close events to tell the shell about
// them, and hands the shell's requests on to the form.

#include "hosting/DLLBaseCtrller.h"

#include <QMetaObject>

class TfrmRadical;

class TDLLMTCtrller : public TDLLBaseController {
public:
    TDLLMTCtrller();
    ~TDLLMTCtrller() override;

    void GetVersion(QString& Version) override;
    bool GetVisible() override;
    void SetVisible(bool Value) override;
    qx::WindowHandle GetHandle() override;
    int Initialize(const qx::Variant& Params) override;
    int SetParams(const qx::Variant& Params) override;
    int SetAction(int Action, int Rights, const qx::Variant& Param) override;
    void ShowModalForm(qx::Variant& Result) override;
    void FreeForm(int Silent) override;
    int GetConnectInfo(qx::Variant& Info) override;
    bool IsFormEmpty() override;
    void DoShow(QObject* Sender) override;
    void DoHide(QObject* Sender) override;
    void DoDestroy(QObject* Sender) override;
    void DoClose(QObject* Sender, qx::CloseAction& Action) override;

protected:
    TfrmRadical* FForm = nullptr;
    qx::NotifyEvent FOldOnShow;
    qx::NotifyEvent FOldOnHide;
    qx::NotifyEvent FOldOnDestroy;
    qx::CloseEvent FOldOnClose;

private:
    void CreateForm();
    void CheckHostVersion();
    void HookFormEvents();
    bool IsOwnHandler(const qx::NotifyEvent& handler) const;
    bool IsOwnHandler(const qx::CloseEvent& handler) const;

    // Forgets the form however it goes, also when its events are not hooked.
    QMetaObject::Connection m_formWatch;
};
