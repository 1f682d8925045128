#pragma once
// TdmRadical: the root of the module's data modules. It owns the connection
// to the application server, stamps the audit fields of every record, and
// offers the shared field-display and field-entry handlers (dates in five
// formats, year-months, month-days, times, percentages, code-or-abbreviation
// entry) and the look-up checks through which field validations ask the
// suite's validator whether a code exists.
//
// A data module is a component owned by its form. The form hands it the
// brokers (the suite's services) and the date format; everything else it
// needs of the form goes through TDataModuleHost, which the owning form
// implements (or which a test supplies with SetHost).
//
// Field definitions bind their events by handler name (see
// FieldHandlerTable.h): BindFieldEvent(field, "OnGetText", "DateFieldGetText").
// The mask and format handlers return the text a descendant assigns to the
// field's EditMask, DisplayFormat or EditFormat.

#include "data/DataModuleHost.h"
#include "data/DataServices.h"
#include "data/DateMaskBinding.h"
#include "data/FieldHandlerTable.h"
#include "platform/core/Component.h"
#include "platform/core/Variant.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/wire/SocketConnection.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>

class TBrokers;

class TdmRadical : public QObject, public qx::ComponentEvents {
    Q_OBJECT

public:
    explicit TdmRadical(QObject* owner = nullptr);
    ~TdmRadical() override;

    // ---- designed components
    qx::SocketConnection* MIDAS = nullptr;          // the application server
    qx::ClientDataSet* cdsSaveCondition = nullptr;  // saved query schemes ("pvdConSave")
    qx::SocketConnection* scLookUpData = nullptr;   // the look-up window server

    // ---- what the form hands over
    // The form's brokers, through which the suite's services are reached.
    void SetBrokers(TBrokers* brokers);
    TBrokers* Brokers() const { return FBrokers; }
    // Other services instead of the brokers' (not owned; tests).
    void SetServices(TDataServices* services) { FServices = services; }
    TDataServices* Services() const { return FServices; }
    // Replaces the host found through the owner (tests, or a form that
    // serves the data module through another object).
    void SetHost(TDataModuleHost* host) { FHost = host; }
    TDataModuleHost* Host() const { return FHost; }
    void SetDateFormat(int formatNo, const QString& separator);
    int DateFormat() const { return FDateFormat; }
    QString DateSeparator() const { return FDateSeparator; }

    // The application server object, valid after ConnectServer.
    const qx::Variant& AppServer() const { return FAppServer; }
    // The server's answer to the last login of ConnectServer: 0 accepted,
    // -1 when no server was there to ask.
    int LoginResult() const { return FLoginResult; }
    // The server's business date ("YYYYMMDD").
    QString Today() const { return FToday; }
    bool ConnectFlag() const { return FConnectFlag; }

    // ---- virtual operations
    // Descendants fill the default values of a new record.
    virtual void SetNewRecordDefaults();
    // Stamps the audit fields of the record being inserted or edited.
    virtual void StampAuditFields(qx::ClientDataSet* DataSet);
    virtual int AfterConnect();
    // Connects to the application server of the host configuration: in
    // process for the local machine, over TCP otherwise; logs in and loads
    // the login's system data into the brokers. False when the server
    // refuses the login. Connection failures raise.
    virtual bool ConnectServer();
    virtual bool ConnectLookUp();
    // The configuration's server list (a 2-D array: [0, i] host, [1, i]
    // port) in order; a port out of range is 0.
    static QList<qx::ServerAddress> ConfiguredServers(const qx::Variant& list);
    virtual bool ApplyDataSet(qx::ClientDataSet* DataSet);
    virtual void OpenNestedDataSets();

    // ---- field handlers bound by name
    // A date, year-month or year handler also gives the field that family's
    // edit mask (DateMaskBinding.h).
    bool BindFieldEvent(qx::Field* field, const QString& event, const QString& handlerName);
    const TFieldHandlerTable& FieldHandlers() const { return FHandlers; }

    void DateFieldGetText(qx::Field& Sender, QString& Text, bool DisplayText);
    void DateFieldSetText(qx::Field& Sender, const QString& Text);
    void DateFieldValidate(qx::Field& Sender);
    Q_INVOKABLE QString DateFieldEditMask() const;
    void DateTimeFieldGetText(qx::Field& Sender, QString& Text, bool DisplayText);

    void YMFieldGetText(qx::Field& Sender, QString& Text, bool DisplayText);
    void YMFieldSetText(qx::Field& Sender, const QString& Text);
    void YMFieldValidate(qx::Field& Sender);
    Q_INVOKABLE QString YMFieldEditMask() const;

    void YearFieldGetText(qx::Field& Sender, QString& Text, bool DisplayText);
    void YearFieldSetText(qx::Field& Sender, const QString& Text);
    Q_INVOKABLE QString YearFieldEditMask() const;

    void MDFieldGetText(qx::Field& Sender, QString& Text, bool DisplayText);
    void MDFieldSetText(qx::Field& Sender, const QString& Text);
    void MDFieldValidate(qx::Field& Sender);
    Q_INVOKABLE QString MDFieldEditMask() const;

    void TimeFieldGetText(qx::Field& Sender, QString& Text, bool DisplayText);
    void TimeFieldSetText(qx::Field& Sender, const QString& Text);
    void TimeFieldValidate(qx::Field& Sender);
    Q_INVOKABLE QString TimeFieldEditMask() const;

    void DayFieldSetText(qx::Field& Sender, const QString& Text);
    void DayFieldValidate(qx::Field& Sender);
    Q_INVOKABLE QString DayFieldEditMask() const;
    void MonthFieldSetText(qx::Field& Sender, const QString& Text);
    void MonthFieldValidate(qx::Field& Sender);
    Q_INVOKABLE QString MonthFieldEditMask() const;

    void SecondFldGetText(qx::Field& Sender, QString& Text, bool DisplayText);
    void SecondFldSetText(qx::Field& Sender, const QString& Text);
    Q_INVOKABLE QString SecondFieldEditMask() const;

    void PercentFieldGetText(qx::Field& Sender, QString& Text, bool DisplayText);
    void PercentFieldSetText(qx::Field& Sender, const QString& Text);
    Q_INVOKABLE QString PercentFieldEditMask() const;

    Q_INVOKABLE QString NumberFieldDisplayFormat(int Decimals) const;
    Q_INVOKABLE QString NumberFieldEditFormat() const;

    void DOGetText(qx::Field& Sender, QString& Text, bool DisplayText);
    void DOSetText(qx::Field& Sender, const QString& Text);

    // Code-or-abbreviation entry: the text is looked up in the table with
    // the query number (the next number when the system setting is "2") and
    // the first column of the first row found is stored; without a row, the
    // text itself. Empty defaults take each entry's own table and query.
    void CostFieldSetText(qx::Field& Field, const QString& Text, const qx::Variant& KeyValues = {},
                          const QString& QueryNo = {}, const QString& Table = {});
    void CustomerFieldSetText(qx::Field& Field, const QString& Text, const qx::Variant& KeyValues = {},
                              const QString& QueryNo = {}, const QString& Table = {});
    void ProviderFieldSetText(qx::Field& Field, const QString& Text, const qx::Variant& KeyValues = {},
                              const QString& QueryNo = {}, const QString& Table = {});
    void BarCodeFieldSetText(qx::Field& Field, const QString& Text, const qx::Variant& KeyValues = {},
                             const QString& QueryNo = {}, const QString& Table = {});

    // ---- look-up checks through the validator
    // True when the field is empty or its code exists (Result: the row).
    // Level "E" shows E 000001 and aborts, "W" asks W 000004 and aborts
    // unless confirmed, anything else is quiet.
    bool CheckCode(qx::Field* Field, const QString& QueryName, const QString& Level, qx::Variant& Result,
                   const qx::Variant& KeyValues = {}, const QString& Mode = {});
    // CheckCode, then (while editing) fills the comma-separated target
    // fields from the row found, or clears them for an empty field.
    bool CheckCodeAndFill(qx::Field* Field, const QString& QueryName, const QString& Level,
                          const qx::Variant& KeyValues, const QString& TargetFields, const QString& Mode = {});
    bool CheckCodeQuiet(qx::Field* Field, const QString& QueryName, qx::Variant& Result,
                        const qx::Variant& KeyValues = {}, const QString& Mode = {});
    // Rows: [n, element 1, ..., element n] of the row found ([0] without).
    bool GetCodeRows(qx::Field* Field, const QString& QueryName, qx::Variant& Rows, const qx::Variant& KeyValues = {},
                     const QString& Mode = {});
    // True when the key (the comma-separated KeyFields, default the field
    // itself) does not exist yet. "E" shows E 000002 and aborts, "W" asks
    // W 000005.
    bool CheckDuplicate(qx::Field* Field, const QString& QueryName, const QString& Level, const QString& KeyFields = {},
                        const QString& Mode = {});

    // ---- audit fields and other operations
    static bool IsAuditField(const QString& FieldName);
    void ShowAuditFields(qx::ClientDataSet* DataSet, bool Show);
    void SetAuditLabels(qx::ClientDataSet* DataSet);
    void RefreshToday();
    void FillNullFields(qx::ClientDataSet* DataSet);
    void TranslateLabels();
    // The equality condition naming the current record by the
    // comma-separated fields; Aliases (comma-separated, by position) give
    // the column names, "T.NAME" or DefaultPrefix their table.
    void BuildKeyFilter(qx::ClientDataSet* DataSet, const QString& FieldNames, QString& Filter,
                        const QString& DefaultPrefix = {}, const QString& Aliases = {}) const;

    // Every client dataset the data module owns, in creation order.
    QList<qx::ClientDataSet*> ClientDataSets() const;

protected:
    // Runs once while the data module is still whole, before the components
    // it owns are freed.
    virtual void DataModuleDestroy();
    void beforeDestruction() override;
    // Runs DataModuleDestroy unless it has run. A data module freed as a
    // component runs it first thing; one deleted directly runs it from the
    // destructor of each class that overrides it.
    void DestroyOnce();

    // ---- the login and the suite's services (nothing without services)
    QString UserID() const;
    QString CompanyCode() const;
    QString ProgramCode() const;
    QString ThirdLogin() const;
    // The program master's "Y" flag, sent with the login.
    bool ProgramFlag() const;
    QString SysValue(const QString& name) const;
    void SetSysValue(const QString& name, const QString& value);
    QString UserGroup() const;
    // Shows a numbered message; "W" aborts silently unless confirmed.
    int ShowMessage(const QString& type, const QString& msgId, const QStringList& args = {});
    // Shows an "E" message and aborts the current operation silently.
    [[noreturn]] void Fail(const QString& msgId, const QStringList& args = {});
    bool ValidatorCheck(const QString& queryName, const QString& mode, qx::Variant& result, const qx::Variant& keys);
    bool GeneralQuery(const QString& table, const QString& queryNo, qx::Variant& result, const qx::Variant& keys);
    qx::Variant CounterCall(const QString& name, const qx::Variant& params);

    // ---- the form's side
    QString OutputText(const QString& text) const;
    QString InputText(const QString& text) const;
    QString LanguageText(const QString& section, const QString& key, const QString& defaultText) const;
    int FormState() const;

    // Descendants add their own handlers under their names.
    TFieldHandlerTable FHandlers;
    TDateMaskedFields FDateMaskedFields;

    int FDateFormat = 1;
    QString FDateSeparator;
    bool FConnectFlag = false;
    QString FToday;
    qx::Variant FAppServer;
    int FLoginResult = -1;
    TBrokers* FBrokers = nullptr;
    TDataServices* FServices = nullptr;
    TDataModuleHost* FHost = nullptr;

private:
    void RegisterHandlers();
    // Another server took over the application server's connection: the
    // form tells the user once.
    void TellFailover(const QString& server);
    // Makes the server object of a connection: in process on the local
    // machine, else by opening the connection.
    void OpenConnection(qx::SocketConnection* connection, const QString& inProcessClass);
    void LoadSystemData();
    void CodeEntry(qx::Field& field, const QString& text, const qx::Variant& keyValues, const QString& queryNo,
                   const QString& table, const QString& setting);
    // The customer, supplier and cost-account entries: their system setting
    // "2" selects the query after the default one.
    void SettingCodeEntry(qx::Field& field, const QString& text, const qx::Variant& keyValues, const QString& queryNo,
                          const QString& table, const QString& settingName, const QString& defaultQuery,
                          const QString& defaultTable);
    bool isEditing(const qx::Field& field) const;

    bool m_destroyed = false;
    std::unique_ptr<TDataServices> m_brokerServices;  // over FBrokers
};
