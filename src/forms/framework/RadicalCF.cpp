// TfrmRadical: creation, the login and the initialisation steps, settings
// and rights, and what the form offers its data module and brokers.

#include "forms/framework/RadicalCF.h"

#include "data/LoginRefusal.h"
#include "data/RadicalCD.h"
#include "lang/CodeConverter.h"
#include "lang/LanguageController.h"
#include "lib/CodePages.h"
#include "lib/EscapedExceptionAlertLog.h"
#include "lib/ModuleIdentity.h"
#include "platform/core/Abort.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Exception.h"
#include "platform/core/Presenter.h"
#include "platform/widgets/HintTimings.h"
#include "settings/Brokers.h"
#include "settings/StagehandINI.h"

#include <QApplication>
#include <QToolTip>

namespace {

// The login a screen running on its own uses.
qx::Variant standaloneLogin()
{
    return qx::Variant::array({qx::Variant(QStringLiteral("QX")), qx::Variant(QStringLiteral("IUKbyk37")),
                               qx::Variant(QStringLiteral("IUKbyk37")), qx::Variant(0), qx::Variant(QString())});
}

int loginCount(const qx::Variant& params)
{
    return params.isArray() ? params.toArray().count() : 0;
}

// A hint shows after the pointer rests 100 ms and stays until it moves on.
constexpr int kHintPauseMs = 100;
constexpr int kHintShownMs = 500000;

// How many controllers are making a screen just now.
int g_controllerCreations = 0;

}  // namespace

TfrmRadical::TfrmRadical(QWidget* parent) : TQXForm(parent), m_hostedByController(g_controllerCreations > 0)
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
    m_modulePath = Path;
}

TfrmRadical::ControllerCreation::ControllerCreation()
{
    ++g_controllerCreations;
}
TfrmRadical::ControllerCreation::~ControllerCreation()
{
    --g_controllerCreations;
}

bool TfrmRadical::IsHostedByShell()
{
    const HostCheck check =
        checkHostedByShell(m_modulePath, QCoreApplication::applicationFilePath(), m_hostedByController);
    m_modulePath = check.modulePath;
    return check.hosted;
}

QString TfrmRadical::GetProgramCode() const
{
    return programCodeFromModulePath(m_modulePath);
}

TDataModuleClass TfrmRadical::DataModuleClass() const
{
    return nullptr;
}

void TfrmRadical::CreateDataModule()
{
    if (m_dataModule) return;
    if (const TDataModuleClass makeDataModule = DataModuleClass()) m_dataModule = makeDataModule(this);
}

// ---- creation

void TfrmRadical::FormCreate(QObject* Sender)
{
    // The data module exists before anything of the form is prepared.
    CreateDataModule();
    TQXForm::FormCreate(Sender);
    m_brokers = new TBrokers(this);
    m_brokers->SetHost(this);
    InstallEscapedExceptionAlertLog();
    m_numberedTexts =
        std::make_unique<qx::NumberedMessageTextsScope>([brokers = m_brokers](const qx::NumberedMessage& message) {
            return brokers->MessageText(message.type, message.id, message.args);
        });
    FTranslateOnShow = false;
    m_rights = kDefaultRights;
    m_commandMask = kAllCommands;
    m_start.key.clear();
    m_start.mode = 0;
    if (!IsHostedByShell()) StartStandalone();
    qx::setHintTimings(kHintPauseMs, kHintShownMs);
    ClearImeNames();
    m_lookup.state = 0;
}

void TfrmRadical::StartStandalone()
{
    try {
        const qx::Variant workCenter = qx::CreateOleObject(QStringLiteral("OstrelWorkCenter.Manager"));
        m_brokers->SetWorkCenter(workCenter);
        qx::oleInvoke(workCenter, QStringLiteral("Connect"), {});
        m_closeOnPaint = !InitializeForm(standaloneLogin());
    } catch (const std::exception& e) {
        qx::MessageRequest request;
        request.text = qx::exceptionText(e);
        request.caption = QStringLiteral("Error!!");
        request.kind = qx::DialogKind::Error;
        request.buttons = qx::mbOK;
        qx::presenter().showMessage(request);
        m_closeOnPaint = true;
    }
}

// ---- initialisation

bool TfrmRadical::InitializeForm(const qx::Variant& Params)
{
    hide();
    BeforeInitialize();
    TakeLoginExtra(Params);
    ReadHostConfiguration();
    FillLoginIdentity(Params);
    ConnectServices();
    LoadSystemSettings();
    LocalizeForm();
    PrepareDataModule();
    UpdateCaption();
    ApplyFieldRights();
    m_session.hostWindow = qx::WindowHandle(loginCount(Params) > 3 ? Params[3].toInt64() : 0);
    TakeReportProgram();
    m_session.thirdLogin = m_brokers->ThirdLogin();
    return true;
}

void TfrmRadical::BeforeInitialize() {}

void TfrmRadical::TakeLoginExtra(const qx::Variant& Params)
{
    if (!IsHostedByShell()) {
        m_session.loginExtra = qx::VariantArray(0, 11);
        return;
    }
    if (loginCount(Params) > 4)
        m_session.loginExtra = Params[4];
    else
        LoginExtraMissing();
}

void TfrmRadical::LoginExtraMissing()
{
    // The close is posted first: the screen must not stay open on a bad
    // login even when the message cannot be shown.
    qx::PostMessage(this, qx::WM_CLOSE);
    ShowNumberedMessage(QStringLiteral("E"), QStringLiteral("000038"));
}

void TfrmRadical::LoginRefused()
{
    const TLoginRefusal refusal = LoginRefusalOf(m_dataModule->LoginResult(), m_brokers->UserID(),
                                                 m_brokers->CompanyCode(), m_brokers->ThirdLogin());
    ShowNumberedMessage(QStringLiteral("E"), refusal.msgId, refusal.args);
    qx::Abort();
}

void TfrmRadical::ShowNumberedMessage(const QString& Type, const QString& MsgId, const QStringList& Args)
{
    try {
        m_brokers->ShowMessage(Type, MsgId, 2, false, Args);
    } catch (const std::exception& e) {
        // Without the suite's message texts the user still learns which
        // message it was.
        qx::MessageRequest request;
        request.messageId = Type + QLatin1Char(' ') + MsgId;
        request.text = request.messageId + QStringLiteral("\n") + qx::exceptionText(e);
        request.kind = qx::DialogKind::Error;
        request.buttons = qx::mbOK;
        qx::presenter().showMessage(request);
    }
}

void TfrmRadical::ReadHostConfiguration()
{
    const TStagehandIniC configuration = TStagehandIniC::Current();
    // A screen with data to connect: no host key or no server named is
    // told by its number (E 000015, E 000016) before anything is asked of
    // the services or the server, not as a login refused at no address.
    if (m_dataModule && !configuration.ErrorCode.isEmpty()) {
        ShowNumberedMessage(configuration.ErrorCode.section(QLatin1Char(';'), 0, 0),
                            configuration.ErrorCode.section(QLatin1Char(';'), 1));
        qx::Abort();
    }
    m_hostConfiguration.profilePath = configuration.ProfilePath;
    m_hostConfiguration.configFile = configuration.IniFileName;
    m_hostConfiguration.createGifBeforeSendEF = configuration.CreateGifBeforeSendEF;
    m_hostConfiguration.extraFlag = false;
}

void TfrmRadical::FillLoginIdentity(const qx::Variant& Params)
{
    // A short login array leaves the missing parts empty rather than
    // failing on an index.
    const int count = loginCount(Params);
    const auto text = [&](int i) { return i < count ? qx::varToStr(Params[i]) : QString(); };
    m_brokers->SetUserID(text(0));
    m_brokers->SetCompanyCode(text(1));
    m_brokers->SetThirdLogin(text(2));
    m_brokers->SetProgramCode(GetProgramCode().toUpper());
}

void TfrmRadical::ConnectServices()
{
    m_brokers->Connect();
    m_brokers->LoadSysInfo();
}

void TfrmRadical::LoadSystemSettings()
{
    bool numeric = false;
    const int dateFormat = m_brokers->GetSysValue(QStringLiteral("SYS001")).trimmed().toInt(&numeric);
    m_session.dateFormat = numeric ? dateFormat : 1;
    m_session.dateSeparator = m_brokers->GetSysValue(QStringLiteral("SYS002"));
    if (!m_dataModule) return;
    m_dataModule->SetBrokers(m_brokers);
    // A refused or failed login must not leave the screen with the rights
    // it starts with: nothing is permitted until the server accepts it.
    m_rights = UserRights::kNoRights;
    if (!m_dataModule->ConnectServer()) LoginRefused();
    ParseRights(m_brokers->GetSysValue(QStringLiteral("POWER_DATA")),
                m_brokers->GetSysValue(QStringLiteral("GROUP_LIST")),
                m_brokers->GetSysValue(QStringLiteral("EX_POWER")));
    m_dataModule->SetDateFormat(m_session.dateFormat, m_session.dateSeparator);
    const qx::Variant sqlType =
        qx::oleInvoke(m_dataModule->AppServer(), QStringLiteral("WhatIs"), {qx::Variant(QStringLiteral("SQLTYPE"))});
    bool sqlNumeric = false;
    const int type = qx::varToStr(sqlType).trimmed().toInt(&sqlNumeric);
    SetServerSqlType(sqlNumeric ? quint8(type) : 0);
}

void TfrmRadical::ParseRights(const QString& PowerData, const QString& GroupList, const QString& ExPower)
{
    m_session.groupList = GroupList;
    m_session.exPower = ExPower;
    m_rights = UserRights::parsePowerData(PowerData);
    if (PowerData.isEmpty()) ShowNumberedMessage(QStringLiteral("E"), QStringLiteral("000004"));
}

void TfrmRadical::LocalizeForm()
{
    ConvertFormCodePage();
    TranslateForm(true);
    // Tool tips and menus take the interface's font the next time they show.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QFont hintFont = QToolTip::font();
        TCodeConverter::SetModeFont(UIConversionMode(), hintFont);
        QToolTip::setFont(hintFont);
        QFont menuFont = QApplication::font("QMenu");
        TCodeConverter::SetModeFont(UIConversionMode(), menuFont);
        QApplication::setFont(menuFont, "QMenu");
    }
}

void TfrmRadical::PrepareDataModule()
{
    if (!m_dataModule) return;
    m_dataModule->TranslateLabels();
    ApplyLanguageBelowRoot(m_dataModule, true);
}

void TfrmRadical::UpdateCaption()
{
    // The program's and the company's names are database texts.
    QString caption = FromDBText(m_brokers->ProgramName()) + QStringLiteral("[") +
                      FromDBText(m_brokers->GetSysValue(QStringLiteral("QRX002"))) + QStringLiteral("]");
    if (CodePageId(SystemCodePage()).isBig5()) caption = QxConverter->ConvertText(kGBToBig5, caption);
    SetCaption(caption);
}

void TfrmRadical::TakeReportProgram()
{
    const QString reportProgram = m_brokers->ReportProgram().trimmed();
    if (!reportProgram.isEmpty()) m_session.reportProgram = reportProgram;
}

// ---- hooks for descendants

void TfrmRadical::AfterFormShow() {}
void TfrmRadical::ApplyFieldRights() {}
void TfrmRadical::LoadUserSettings() {}
void TfrmRadical::SetupUserDefinedFields() {}
void TfrmRadical::UpdateCommandStates() {}

int TfrmRadical::RunProgram(const QString& ProgramCode, const QString& Param)
{
    qx::VariantArray start(0, 11);
    start.raw()[0] = qx::Variant(0);
    start.raw()[1] = qx::Variant(0);
    qx::Variant result;
    return m_brokers->ExecWork(ProgramCode, qx::Variant(Param), true, result, qx::Variant(start));
}

void TfrmRadical::GetProgramName(const QString& Code, QString& Name)
{
    Name = m_brokers->GetProgramName(Code);
}

// ---- show and close

void TfrmRadical::FormShow(QObject* Sender)
{
    TQXForm::FormShow(Sender);
    if (isMinimized()) showNormal();
    AfterFormShow();
    raise();
    activateWindow();
}

void TfrmRadical::FormClose(QObject*, qx::CloseAction& Action)
{
    if (m_dataModule) {
        for (qx::SocketConnection* connection : {m_dataModule->MIDAS, m_dataModule->scLookUpData})
            if (connection && connection->connected()) connection->Close();
    }
    Action = qx::caFree;
}

// ---- the data module's and the brokers' host

QString TfrmRadical::OutputText(const QString& text) const
{
    return FromDBText(text);
}

QString TfrmRadical::InputText(const QString& text) const
{
    return ToDBText(text);
}

QString TfrmRadical::LanguageText(const QString& section, const QString& key, const QString& defaultText) const
{
    return GetLangMsg(LangController->DesignType(), section, key, QxConverter->DesignToUIText(defaultText));
}

void TfrmRadical::SetStartKey(const QString& Key, const qx::Variant& Value)
{
    m_start.key = Key;
    m_start.value = Value;
}

QString TfrmRadical::BrokersCaption() const
{
    return Caption();
}

QString TfrmRadical::Big5ToGB(const QString& text) const
{
    return QxConverter->Big5ToGBText(text);
}

QString TfrmRadical::GBToBig5(const QString& text) const
{
    return QxConverter->GBToBig5Text(text);
}

qint64 TfrmRadical::BrokersWindowHandle() const
{
    return qint64(const_cast<TfrmRadical*>(this)->winId());
}

int TfrmRadical::BrokersRights() const
{
    // The amount-group elements 32..35 as the bits 1, 2, 4 and 8.
    return int((m_rights >> UserRights::kFirstAmountFull) & 0xF);
}
