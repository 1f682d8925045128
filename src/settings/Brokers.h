#pragma once
// TBrokers: the object through which a maintenance screen talks to the
// host's services: the work centre and the three service objects it hands
// out (validator, look-up window, counter service). Every call is late-bound
// by member name; the brokers never hold a server connection themselves.
// The radical form owns one and fills its identity.

#include "platform/core/Variant.h"
#include "settings/BrokersHost.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

using qx::Variant;

namespace qx {
class ClientDataSet;
struct MessageRequest;
}  // namespace qx

// What a caller asks the look-up window for.
struct TLookupRequest {
    Variant value0, value1;  // the two request values
    Variant option;
    bool flag = false;
    QString text;
    qint64 window = 0;  // 0: the form's window
    bool option2 = false;
    QString text1, text2, text3;
    QString sysValue;  // passed on unchanged
};

class TBrokers : public QObject {
    Q_OBJECT

public:
    // Which service objects Connect fetches from the work centre.
    enum ServiceFlag : quint8 {
        sfValidator = 2,
        sfLookupWindow = 4,
        sfCounter = 8,
    };
    static constexpr quint8 kDefaultServiceFlags = 15;

    // The owner is the form the brokers serve.
    explicit TBrokers(QObject* owner);
    ~TBrokers() override;

    QString UserID() const { return m_userID; }
    void SetUserID(const QString& value) { m_userID = value; }

    QString CompanyCode() const { return m_companyCode; }
    void SetCompanyCode(const QString& value) { m_companyCode = value; }

    // The third login string, passed on to the application server.
    QString ThirdLogin() const { return m_thirdLogin; }
    void SetThirdLogin(const QString& value) { m_thirdLogin = value; }

    // The running program's code, always upper case.
    QString ProgramCode() const { return m_programCode; }
    void SetProgramCode(const QString& value) { m_programCode = value.toUpper(); }

    // The program's name as the program master data gives it.
    QString ProgramName() const { return m_programName; }
    void SetProgramName(const QString& value) { m_programName = value; }
    QString ReportProgram() const { return m_reportProgram; }
    // The five further program attributes, in master-data order.
    QStringList ProgramAttributes() const { return m_programAttributes; }
    bool ProgramFlagY() const { return m_programFlagY; }
    // "W" 1, "E" 2, "Z" 3, otherwise 0.
    quint8 ProgramMode() const { return m_programMode; }

    // The host's work-centre automation object.
    const qx::Variant& WorkCenter() const { return m_workCenter; }
    void SetWorkCenter(const qx::Variant& value) { m_workCenter = value; }

    const qx::Variant& Validator() const { return m_validator; }
    const qx::Variant& LookupWindow() const { return m_lookupWindow; }
    const qx::Variant& Counter() const { return m_counter; }

    quint8 ServiceFlags() const { return m_serviceFlags; }
    void SetServiceFlags(quint8 value) { m_serviceFlags = value; }

    // The form whose caption and code-page settings the brokers use; an
    // owner implementing TBrokersHost is taken at construction.
    TBrokersHost* Host() const { return m_host; }
    void SetHost(TBrokersHost* host) { m_host = host; }

    // The interface code page ("936", "950", "437" ...): the host's when
    // there is one, else the value set here.
    QString UICodePage() const { return m_host ? m_host->UICodePage() : m_uiCodePage; }
    void SetUICodePage(const QString& value) { m_uiCodePage = value; }

    // System settings and login values as name=value lines.
    void SetSysValue(const QString& name, const QString& value);
    QString GetSysValue(const QString& name) const;
    const QStringList& SysValues() const { return m_sysValues; }

    bool LoadSysInfo();
    bool Connect();
    void LoadProgramData();
    QString GetProgramName(const QString& code);
    int VersionType() const;
    int ProductID() const;

    qx::Variant CallCounter(const QString& name, const qx::Variant& params);
    bool CheckValue(const QString& table, const QString& kind, qx::Variant& result, const qx::Variant& params);
    bool QueryData(const QString& table, const QString& kind, qx::Variant& result, const qx::Variant& params);
    // The validator's next sequence text for fields of table under the
    // data set's current values of the comma-separated key fields;
    // "unKnow" when it cannot tell.
    QString QueryMaxSeq(const qx::ClientDataSet* dataSet, const QString& table, const QString& fields,
                        const QString& keyFields);
    QString GetMessageText(const QString& type, const QString& msgId) const;
    // The message converted for the interface with Args filled in; nothing
    // when the suite cannot be asked or no text was written for it.
    std::optional<QString> MessageText(const QString& type, const QString& msgId, const QStringList& args) const;

    // Shows the suite's message MsgId of Type ("T", "C", "D", "E", "I",
    // "Q", "W") converted for the interface, with Args filled into its
    // "%s" places; DefaultButton indexes the button-name table. A "W"
    // message not answered OK with abortOnReject set aborts silently.
    int ShowMessage(const QString& type, const QString& msgId, int defaultButton = 2, bool abortOnReject = false,
                    const QStringList& args = {});
    // Gives a message box the screen's caption, the interface's button
    // captions and the message font, as ShowMessage shows its messages.
    void DressMessage(qx::MessageRequest& request) const;
    // A phrase picked from the user's phrase list, starting from text;
    // empty when nothing was picked or there is no look-up window.
    QString GetPhrase(const QString& text);
    // The look-up window's answer; unassigned without the window.
    Variant LookupData(const TLookupRequest& request);
    // The request array the look-up window is sent.
    Variant LookupRequestArray(const TLookupRequest& request) const;
    // The characteristics window of the given kind (the screens' F11 pick
    // asks for kind 2): the picked value, the first one when the window
    // answers with several; empty when nothing was picked.
    QString ShowCharacters(int kind);
    // The calculator's answer for text; on failure the user is told to
    // update the look-up component and the text comes back unchanged.
    QString GetCalcValue(const QString& text);
    // Starts another program through the work centre: its result, -1
    // without a work centre; negative results are explained when
    // showErrors is set.
    int ExecWork(const QString& programCode, const Variant& param, bool showErrors, Variant& result,
                 const Variant& startArray = Variant());
    // The explanation of a negative ExecWork result ("%s": the program).
    static QString ExecWorkErrorText(int code);

    // The message text as ShowMessage shows it.
    QString MessageDialogText(const QString& type, const QString& msgId, const QStringList& args = {}) const;
    // A design-time (GB) text converted by the host's interface mode.
    QString ConvertForInterface(const QString& text) const;

private:
    bool callValidator(const QString& member, const QString& table, const QString& kind, qx::Variant& result,
                       const qx::Variant& params);
    void fetchService(quint8 flag, const char* property, qx::Variant& slot);

    QString m_userID;
    QString m_companyCode;
    QString m_thirdLogin;
    QString m_programCode;
    QString m_programName;
    QString m_reportProgram;
    QStringList m_programAttributes;
    bool m_programFlagY = false;
    quint8 m_programMode = 0;
    TBrokersHost* m_host = nullptr;
    QString m_uiCodePage = QStringLiteral("936");
    QStringList m_sysValues;
    quint8 m_serviceFlags = kDefaultServiceFlags;
    qx::Variant m_workCenter;
    qx::Variant m_validator;
    qx::Variant m_lookupWindow;
    qx::Variant m_counter;
};
