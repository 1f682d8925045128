#pragma once
// TfrmRadical: the root of the maintenance screens. It owns the brokers
// object, receives the login from the host's controller and keeps what the
// controller reads and writes: version, command mask, start key, value,
// mode and parameter, result code and value, the module's file.
//
// It parses the user's rights from the login data, handles the form-wide
// function keys F1 to F4 and F11, turns Enter into Tab outside grids and
// serves the suite's look-up window through two methods called by name
// (GetBaseClassParam, SetReturn). It is the host its data module and its
// brokers ask for conversions, texts and the form's state.

#include "data/DataModuleHost.h"
#include "forms/framework/HostExchange.h"
#include "forms/framework/QXForm.h"
#include "forms/framework/RadicalLookupParam.h"
#include "platform/core/NumberedMessage.h"
#include "platform/core/UserRights.h"
#include "platform/core/Variant.h"
#include "settings/BrokersHost.h"

#include <QStringList>

#include <memory>

class TBrokers;
class TdmRadical;
class QWidget;
namespace qx {
class DataSource;
class Field;
}  // namespace qx
struct TLookupRequest;

// The class of a screen's data module: makes one owned by the form.
using TDataModuleClass = TdmRadical* (*)(QObject* owner);

template <class DataModule>
TdmRadical* CreateDataModuleOf(QObject* owner)
{
    return new DataModule(owner);
}

class TfrmRadical : public TQXForm, public TDataModuleHost, public TBrokersHost {
    Q_OBJECT

public:
    explicit TfrmRadical(QWidget* parent = nullptr);
    ~TfrmRadical() override;

    // ---- virtual operations, in the order descendants know them
    // Look-up keys and F11 for Control: by default Control takes the focus
    // when it can and is not inside a grid. Descendants open their look-ups.
    virtual void DoF2Key(quint16& Key, QWidget* Control);
    virtual void DoF3Key(quint16& Key, QWidget* Control);
    virtual void DoF4Key(quint16& Key, QWidget* Control);
    virtual void DoF11Key(quint16& Key, QWidget* Control);
    // Runs at the end of FormShow.
    virtual void AfterFormShow();
    virtual void BeforeInitialize();
    // Enables or disables what the field rights govern.
    virtual void ApplyFieldRights();
    // Date format and separator, the user's rights and the server's SQL type.
    virtual void LoadSystemSettings();
    // Copies the profile folder, configuration file and CreateGifBeforeSendEF
    // of the host configuration.
    virtual void ReadHostConfiguration();
    // Starts another program of the suite; the brokers' ExecWork result.
    virtual int RunProgram(const QString& ProgramCode, const QString& Param);
    virtual void GetProgramName(const QString& Code, QString& Name);
    virtual void LoadUserSettings();
    virtual void SetupUserDefinedFields();
    // Takes the login array [user, company, third login string, host
    // window, extra] and prepares the screen. Returns true; failures raise.
    virtual bool InitializeForm(const qx::Variant& Params);
    // Makes the commands follow the command mask and the rights.
    virtual void UpdateCommandStates();
    // The data module class of the screen; none here.
    virtual TDataModuleClass DataModuleClass() const;

    // ---- message-indexed operations
    // The program code taken from the module's file name ("KPVI42C.so"
    // gives "KPVI42"); empty without a module path.
    virtual QString GetProgramCode() const;
    // The help context F1 appends to the topic (see RadicalHelp.h).
    virtual QString GetHelpContext(const QString& Prefix);

    // ---- host and module
    // The screen's data module, owned by the form; null before FormCreate.
    TdmRadical* DataModule() const { return m_dataModule; }
    // A data module made elsewhere (a test's own), which the form then
    // uses instead of making one; the form does not own it.
    void UseDataModule(TdmRadical* DataModule) { m_dataModule = DataModule; }
    // The suite's services of this screen: owned, made by FormCreate.
    TBrokers* Brokers() const { return m_brokers; }
    // The version the screen reports to the host.
    const QString& Version() const { return m_version; }
    void SetVersion(const QString& Version) { m_version = Version; }
    // Bits 0..8 (0x01 add, 0x02 change, 0x04 query, 0x08 delete, 0x10
    // print): the commands the host leaves switched on.
    quint16 CommandMask() const { return m_commandMask; }
    void SetCommandMask(quint16 Mask) { m_commandMask = Mask; }
    // What the host asked the screen to start with.
    const TStartRequest& StartRequest() const { return m_start; }
    // A start key with its value; without a value the previous one stays.
    void SetStartKey(const QString& Key, const qx::Variant& Value);
    void SetStartKey(const QString& Key) { m_start.key = Key; }
    void SetStartMode(quint8 Mode) { m_start.mode = Mode; }
    void SetStartParam(const qx::Variant& Param) { m_start.param = Param; }
    // What the login and the server told the screen.
    const TSessionFacts& Session() const { return m_session; }
    // The server's SQL dialect, as LoadSystemSettings reads it.
    void SetServerSqlType(quint8 Type) { m_session.serverSqlType = Type; }
    // What the screen hands back to the host when it ends.
    const TFormResult& Result() const { return m_result; }
    void SetResultCode(qint32 Code) { m_result.code = Code; }
    void SetResultValue(const qx::Variant& Value) { m_result.value = Value; }
    // The full file name of the library the screen was loaded from.
    const QString& ModulePath() const { return m_modulePath; }
    void SetModulePath(const QString& Path);
    // The date display of the server's system settings (SYS001, SYS002).
    void SetDateFormat(int Format, const QString& Separator)
    {
        m_session.dateFormat = Format;
        m_session.dateSeparator = Separator;
    }
    // Bit n: the user holds rights element n.
    quint64 Rights() const { return m_rights; }
    void SetRights(quint64 Rights) { m_rights = Rights; }
    // The look-up window's call being served and what passes between them.
    const TLookupExchange& LookupExchange() const { return m_lookup; }
    void SetLookupState(quint8 State) { m_lookup.state = State; }
    void SetFastInput(bool On) { m_lookup.fastInput = On; }
    // Whether the screen closes as soon as it paints: its start outside the
    // shell failed.
    bool ClosesOnPaint() const { return m_closeOnPaint; }
    // Screens made while one lives are made by a controller, which the shell
    // obtained through the library's export: they know it before their
    // creation handlers ask whether they run inside the shell.
    class ControllerCreation {
    public:
        ControllerCreation();
        ~ControllerCreation();
        ControllerCreation(const ControllerCreation&) = delete;
        ControllerCreation& operator=(const ControllerCreation&) = delete;
    };
    // Whether the screen runs inside the shell; when it runs alone the
    // program's file becomes the module path.
    bool IsHostedByShell();

    // ---- look-up window entry points (called by name)
    Q_INVOKABLE void GetBaseClassParam(QObject* Sender, TInteraParam& Param);
    Q_INVOKABLE void SetReturn(QObject* Sender, const qx::Variant& Value);

    // ---- services for descendants
    // Fills the comma-separated FieldList from the look-up service's rows
    // for the active control's text; more rows append more records.
    void FillFieldsFromLookup(qx::Field* Field, const QString& FieldList, const TLookupRequest& Request);
    void FillFieldsFromLookup(qx::Field* Field, const QString& FieldList);
    // The rows the look-up service answers Request with (one row when it
    // answers a plain array); none without an answer.
    QList<QList<qx::Variant>> LookupRows(const TLookupRequest& Request);
    // Writes the user's phrase for the field's text into the field.
    void FillPhrase(qx::Field* Field);
    // Points every component bound to a data source named like Source at Source.
    void RebindDataSource(qx::DataSource* Source);
    // Lays the visible buttons of Bar side by side from the left, without
    // gaps, in their order (a tool bar or a panel of placed buttons).
    void PackToolBar(QWidget* Bar);
    // The list picker (TfrmFArray): a code chosen from Codes with their
    // Names; false when cancelled or while the look-up window is served.
    bool PickFromList(const qx::Variant& Codes, const qx::Variant& Names, QString& Selected);
    // Opens help for the active control (F1).
    void ShowHelp();
    // Whether the user holds rights element n.
    bool HasRight(int Element) const { return UserRights::has(m_rights, Element); }
    // A numbered message of the suite (type letter and six-digit id, Args
    // for its "%s" places); when the suite cannot give its text, the user
    // is told the number.
    void ShowNumberedMessage(const QString& Type, const QString& MsgId, const QStringList& Args = {});
    // Parses the login's rights into Rights() and the session's group list
    // and extra rights;
    // an empty PowerData shows E 000004 and leaves nothing permitted.
    void ParseRights(const QString& PowerData, const QString& GroupList, const QString& ExPower);

    // ---- conversions through the converter
    qx::Variant ConvertByMode(int Mode, const qx::Variant& Value) const;
    qx::Variant ToDBCodePage(const qx::Variant& Value) const;
    qx::Variant FromDBCodePage(const qx::Variant& Value) const;
    qx::Variant ConvertByUIMode(const qx::Variant& Value) const;
    QString ToDBText(const QString& Text) const;
    QString FromDBText(const QString& Text) const;

    // ---- TDataModuleHost
    QString OutputText(const QString& text) const override;
    QString InputText(const QString& text) const override;
    QString LanguageText(const QString& section, const QString& key, const QString& defaultText) const override;

    // ---- TBrokersHost
    QString BrokersCaption() const override;
    QString UICodePage() const override { return TQXForm::UICodePage(); }
    QString SystemCodePage() const override { return TQXForm::SystemCodePage(); }
    int UIConvertMode() const override { return UIConversionMode(); }
    QString Big5ToGB(const QString& text) const override;
    QString GBToBig5(const QString& text) const override;
    qint64 BrokersWindowHandle() const override;
    int BrokersRights() const override;

    // Elements 0..14 and 22..59: what a screen may do before the user's
    // own rights are known.
    static constexpr quint64 kDefaultRights = 0x0FFFFFFFFFC07FFFull;
    // Bits 0..8: every command switched on.
    static constexpr quint16 kAllCommands = 0x1FF;
    // The look-up messages of the controls: F2, F3, F4 and F11 for the
    // control in LParam.
    static constexpr unsigned WM_LOOKUP_F2 = 0x0400 + 10;
    static constexpr unsigned WM_LOOKUP_F3 = 0x0400 + 11;
    static constexpr unsigned WM_LOOKUP_F4 = 0x0400 + 12;
    static constexpr unsigned WM_LOOKUP_F11 = 0x0400 + 13;
    // Key codes handed to DoF2Key and its siblings.
    static constexpr quint16 VK_F2 = 113, VK_F3 = 114, VK_F4 = 115, VK_F11 = 122;

protected:
    void FormCreate(QObject* Sender) override;
    void FormShow(QObject* Sender) override;
    // Bound to OnClose: closes the data module's connections; the screen
    // frees itself when it closes.
    virtual void FormClose(QObject* Sender, qx::CloseAction& Action);
    void FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) override;
    void FormKeyPress(QObject* Sender, QChar& Key) override;

    // Start-up of a screen that runs outside the shell.
    virtual void StartStandalone();

    // The steps of InitializeForm, in the order it runs them.
    virtual void TakeLoginExtra(const qx::Variant& Params);
    // Under the shell a login without its extra element cannot go on.
    virtual void LoginExtraMissing();
    // The application server refused the login: the user is told why and
    // the start ends (EAbort), so that no empty screen opens.
    [[noreturn]] void LoginRefused();
    virtual void FillLoginIdentity(const qx::Variant& Params);
    // The brokers fetch the services and the program data, then the
    // login's system data.
    virtual void ConnectServices();
    virtual void LocalizeForm();
    virtual void PrepareDataModule();
    virtual void UpdateCaption();
    virtual void TakeReportProgram();

    // The data module of DataModuleClass, unless one exists already.
    void CreateDataModule();

    // What a descendant's F2 hook gives the look-up window to open with.
    void SetLookupOpenParam(const qx::Variant& Param) { m_lookup.openParam = Param; }

    bool windowMessage(qx::WindowMessage& message) override;
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString m_version;
    quint16 m_commandMask = kAllCommands;
    TBrokers* m_brokers = nullptr;
    TdmRadical* m_dataModule = nullptr;
    TStartRequest m_start;
    TSessionFacts m_session;
    THostConfiguration m_hostConfiguration;
    bool m_hostedByController = false;
    TFormResult m_result;
    quint64 m_rights = 0;
    QString m_modulePath;
    TLookupExchange m_lookup;
    bool m_closeOnPaint = false;
    // The platform's numbered errors read from this screen's message table.
    std::unique_ptr<qx::NumberedMessageTextsScope> m_numberedTexts;

    // The control of a look-up message, found among the form's widgets.
    QWidget* controlOfMessage(const qx::WindowMessage& message) const;
    void defaultFunctionKey(QWidget* Control);
};

// The factory a module registers as its screen class.
template <class Form>
TfrmRadical* CreateRadicalForm()
{
    return CreateForm<Form>();
}
