#pragma once
// TfrmRadical: the root of the maintenance screens. It owns the brokers
// object, receives the login from the host's controller and keeps what the
// controller reads and writes: version, command mask, start key, value,
// mode and parameter, result code and value, the module's file.

#include "forms/QXForm.h"
#include "platform/Variant.h"

class TBrokers;

class TfrmRadical : public TQXForm {
    Q_OBJECT

public:
    explicit TfrmRadical(QWidget* parent = nullptr);
    ~TfrmRadical() override;

    // The full file name of the library the screen was loaded from.
    void SetModulePath(const QString& Path);
    // Whether the screen runs inside the shell (see checkHostedByShell);
    // when it runs alone the program's file becomes the module path.
    bool IsHostedByShell();
    // The program code taken from the module's file name ("KPVI42C.so"
    // gives "KPVI42"); empty without a module path.
    QString GetProgramCode() const;

    // Takes the login array [user, company, third login string, host
    // window, extra] and prepares the screen. Returns true; failures raise.
    virtual bool InitializeForm(const qx::Variant& Params);
    // Makes the commands follow FCommandMask and the rights.
    virtual void UpdateCommandStates();

    // Elements 0..14 and 22..59: what a screen may do before the user's
    // own rights are known.
    static constexpr quint64 kDefaultRights = 0x0FFFFFFFFFC07FFFull;
    // Bits 0..8: every command switched on.
    static constexpr quint16 kAllCommands = 0x1FF;

    // Read and written by the host's controller.
    QString FVersion;
    quint64 FRights = 0;               // bit n: rights element n
    quint16 FCommandMask = kAllCommands;  // 0x01 add, 0x02 change, 0x04 query, 0x08 delete, 0x10 print
    qx::Variant FLoginExtra;           // element 4 of the login array
    QString FStartKey;
    qx::Variant FStartValue;
    quint8 FStartMode = 0;
    qx::WindowHandle FHostWindow = 0;  // the shell's main window
    TBrokers* FBrokers = nullptr;      // owned; created by FormCreate
    qx::Variant FStartParam;           // parameter of start modes 7, 8 and 9
    qx::Variant FResultValue;          // handed back to the host when the form ends
    qint32 FResultCode = 0;
    QString FThirdLogin;               // the third login string once initialised
    QString FModulePath;

protected:
    void FormCreate(QObject* Sender) override;
    // Bound to OnClose: the screen frees itself when it closes.
    virtual void FormClose(QObject* Sender, qx::CloseAction& Action);

    // Start-up of a screen that runs outside the shell.
    virtual void StartStandalone();

    // The steps of InitializeForm, in the order it runs them. The base
    // versions of the steps that need the configuration, services,
    // language and data layers do nothing; those layers override them.
    virtual void TakeLoginExtra(const qx::Variant& Params);
    // Under the shell a login without its extra element cannot go on.
    virtual void LoginExtraMissing();
    virtual void ReadHostConfiguration();
    virtual void FillLoginIdentity(const qx::Variant& Params);
    virtual void ConnectServices();
    virtual void LoadSystemSettings();
    virtual void LocalizeForm();
    virtual void PrepareDataModule();
    virtual void UpdateCaption();
    virtual void ApplyFieldRights();
    virtual void TakeReportProgram();
};

// The factory a module registers as its screen class.
template <class Form>
TfrmRadical* CreateRadicalForm()
{
    return CreateForm<Form>();
}
