/*
 * Base life cycle of the maintenance screens. The constructor binds OnClose so that a closed
 * screen frees itself. FormCreate creates the brokers and resets the rights, command mask and
 * start settings. InitializeForm then takes the login array through a fixed order of virtual
 * steps. IsHostedByShell both answers and rewrites FModulePath, and GetProgramCode reads that
 * path. Most steps are empty here.
 */
#include "forms/RadicalCF.h"

#include "hosting/DLLFunc.h"
#include "hosting/ModuleIdentity.h"
#include "settings/Brokers.h"

#include <QCoreApplication>

TfrmRadical::TfrmRadical(QWidget* parent) : TQXForm(parent)
{
    OnClose = [this](QObject* sender, qx::CloseAction& action) { FormClose(sender, action); };
}

TfrmRadical::~TfrmRadical()
{
    // Deleted without Free: tell OnDestroy while the fields it reads exist.
    NotifyDestroyOnce();
}

void TfrmRadical::SetModulePath(const QString& Path)
{
    FModulePath = Path;
}

bool TfrmRadical::IsHostedByShell()
{
    const HostCheck check =
        checkHostedByShell(FModulePath, QCoreApplication::applicationFilePath(), ControllerRequested());
    FModulePath = check.modulePath;
    return check.hosted;
}

QString TfrmRadical::GetProgramCode() const
{
    return programCodeFromModulePath(FModulePath);
}

void TfrmRadical::FormCreate(QObject* Sender)
{
    TQXForm::FormCreate(Sender);
    // The brokers exist before IsHostedByShell is called, so StartStandalone and every later step
    // can use them.
    FBrokers = new TBrokers(this);
    FTranslateOnShow = false;
    FRights = kDefaultRights;
    FCommandMask = kAllCommands;
    FStartKey.clear();
    FStartMode = 0;
    if (!IsHostedByShell()) StartStandalone();
}

void TfrmRadical::FormClose(QObject*, qx::CloseAction& Action)
{
    Action = qx::caFree;
}

void TfrmRadical::StartStandalone() {}

bool TfrmRadical::InitializeForm(const qx::Variant& Params)
{
    hide();
    // This runs before FillLoginIdentity because it calls IsHostedByShell, which settles
    // FModulePath before GetProgramCode reads it.
    TakeLoginExtra(Params);
    ReadHostConfiguration();
    FillLoginIdentity(Params);
    ConnectServices();
    LoadSystemSettings();
    LocalizeForm();
    PrepareDataModule();
    UpdateCaption();
    ApplyFieldRights();
    // Element 3 of the login array carries the shell's window as an integer.
    FHostWindow = qx::WindowHandle(Params[3].toInt64());
    TakeReportProgram();
    // Read back from the brokers after FillLoginIdentity set the third login and the later steps
    // ran.
    FThirdLogin = FBrokers->ThirdLogin();
    return true;
}

void TfrmRadical::TakeLoginExtra(const qx::Variant& Params)
{
    // A standalone screen makes its own FLoginExtra instead of taking element 4 of the login.
    if (!IsHostedByShell()) {
        FLoginExtra = qx::VariantArray(0, 11);
        return;
    }
    // A count above 4 means element 4 exists. Without it, WM_CLOSE is only posted, so
    // InitializeForm still finishes and returns true, and the form closes and frees itself
    // afterwards.
    if (Params.toArray().count() > 4)
        FLoginExtra = Params[4];
    else
        LoginExtraMissing();
}

void TfrmRadical::LoginExtraMissing()
{
    qx::PostMessage(this, qx::WM_CLOSE);
}

void TfrmRadical::FillLoginIdentity(const qx::Variant& Params)
{
    FBrokers->SetUserID(Params[0].toString());
    FBrokers->SetCompanyCode(Params[1].toString());
    FBrokers->SetThirdLogin(Params[2].toString());
    FBrokers->SetProgramCode(GetProgramCode());
}

void TfrmRadical::ReadHostConfiguration() {}
void TfrmRadical::ConnectServices() {}
void TfrmRadical::LoadSystemSettings() {}
void TfrmRadical::LocalizeForm() {}
void TfrmRadical::PrepareDataModule() {}
void TfrmRadical::UpdateCaption() {}
void TfrmRadical::ApplyFieldRights() {}
void TfrmRadical::TakeReportProgram() {}
void TfrmRadical::UpdateCommandStates() {}
