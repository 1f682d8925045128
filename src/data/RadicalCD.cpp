/*
 * Implements TdmRadical, which connects to the application server and looks values up for the
 * forms. ConnectServer opens MIDAS over a socket, or as an in-process object for a local address,
 * and logs in with a code-page-converted array. After a zero login result it loads system values,
 * the day and the look-up connection, in that order. Field events are registered by name in
 * FHandlers and bound per field by BindFieldEvent; the handlers format dates, times, percentages
 * and texts with FDateFormat, FDateSeparator and the host's text conversion. Code-entry handlers
 * and the code checks go through GeneralQuery and ValidatorCheck. FHost, when the owner is a
 * TDataModuleHost, supplies translation and form state.
 */
#include "data/RadicalCD.h"

#include "data/AuditFields.h"
#include "data/DateFieldTexts.h"
#include "data/KeyFilterTexts.h"
#include "data/KnlRadical.h"
#include "data/NumberFieldTexts.h"
#include "data/TimeFieldTexts.h"
#include "lib/DateTexts.h"
#include "lib/HostPath.h"
#include "lib/TimeSpans.h"
#include "lib/Variants.h"
#include "platform/core/Abort.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Exception.h"
#include "platform/core/ExceptionBarrier.h"
#include "platform/core/LoginPassword.h"
#include "platform/core/Presenter.h"
#include "settings/StagehandINI.h"

#include <QDate>
#include <QRegularExpression>

using qx::ClientDataSet;
using qx::Field;
using qx::Variant;

namespace {

// These in-process classes are created directly when the configured address is local. kLookUpClass
// is also the server name of the look-up connection.
const QString kAppServerClass = QStringLiteral("SrvIS01S.Class1");
const QString kLookUpClass = QStringLiteral("PickWinS.Class1");
// The login array and the system data are converted with this code page on their way to and from
// the server.
constexpr int kDatabaseCodePage = 936;

bool isLocalAddress(const QString& address)
{
    // Adds the literal name localhost, ignoring case and blanks, to IsLocalHost. Such an address
    // opens the in-process object instead of a socket.
    return IsLocalHost(address) || address.trimmed().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0;
}

bool isNumericField(const Field& field)
{
    // Shared by FillNullFields and BuildKeyFilter, so both recognise numeric fields the same way.
    return field.isNumeric();
}

// Why a connection to a server on another machine could not be had: a
// refused password or an unreachable server, told to the user as such.
qx::Exception connectionFailure(const qx::SocketConnection& connection, const qx::DispatchError& error)
{
    // The message names the address, port and user, followed by the dispatch error's message.
    // ConnectServer catches it as a qx::Exception and shows it.
    return qx::Exception(QStringLiteral("Cannot log in to the application server %1:%2 as %3.\n%4")
                             .arg(connection.address())
                             .arg(connection.port())
                             .arg(connection.userName(), error.message()));
}

// The audit value assigned the framework way: read-only lifted, texts cut to
// the field's size without splitting a double-byte character, numbers
// through their text.
void assignAuditText(ClientDataSet& dataSet, const char* fieldName, const QString& text)
{
    // Data sets without one of the audit columns simply skip it, and the other columns are still
    // stamped.
    Field* field = dataSet.findField(QLatin1String(fieldName));
    if (!field) return;
    // Read-only is lifted only for this assignment and restored on both the normal and the failing
    // path. A rejected value therefore does not leave the field writable.
    const bool wasReadOnly = field->isReadOnly();
    field->setReadOnly(false);
    try {
        // Only text fields are cut to their size. Other fields receive the text whole and convert
        // it themselves.
        field->setAsString(field->isText() ? field->fitToSize(text) : text);
    } catch (...) {
        field->setReadOnly(wasReadOnly);
        throw;
    }
    field->setReadOnly(wasReadOnly);
}

// Key values as the validator takes them: an array; nothing given means the
// field's own text.
Variant keyArray(const Field& field, const Variant& keyValues)
{
    // Empty, null or an empty text means the field's own text: a field holding "A01" gives
    // ["A01"]. A single value 5 becomes [5], and an array passes unchanged.
    if (keyValues.isEmptyOrNull() || (keyValues.isText() && qx::varToStr(keyValues).isEmpty()))
        return Variant::array({field.asString()});
    if (!keyValues.isArray()) return Variant::array({keyValues});
    return keyValues;
}

QList<Variant> elementsOf(const Variant& value)
{
    // A non-array gives an empty list, which CheckCodeAndFill and GetCodeRows treat as no values.
    // A one-dimensional array gives its elements in order; any other array gives its raw elements.
    if (!value.isArray()) return {};
    const qx::VariantArray& a = value.toArray();
    if (a.dimCount() == 1) return a.toList();
    return a.raw();
}

// The first column of the first row of a query answer: an array of rows, a
// single row, or a two-dimensional array.
std::optional<Variant> firstCell(const Variant& answer)
{
    // A non-array, or an array with an empty dimension, has no cell; CodeEntry then keeps the
    // entry as typed.
    if (!answer.isArray()) return std::nullopt;
    const qx::VariantArray& a = answer.toArray();
    if (a.dimCount() == 2) {
        if (a.count(1) == 0 || a.count(2) == 0) return std::nullopt;
        return a.at(a.lowBound(1), a.lowBound(2));
    }
    if (a.count() == 0) return std::nullopt;
    const Variant& first = a.at(a.lowBound());
    // A nested row recurses, so [["C01","Name"]] yields "C01".
    if (first.isArray()) return firstCell(first);
    return first;
}

// "66" followed by "67": the number one higher, as wide as the original.
QString nextQueryNo(const QString& queryNo)
{
    bool ok = false;
    const int n = queryNo.trimmed().toInt(&ok);
    if (!ok) return queryNo;
    // "066" becomes "067". "9" becomes "10" because padding never shortens the text. A text that
    // is no integer is returned as it stands.
    return QString::number(n + 1).rightJustified(queryNo.trimmed().size(), QLatin1Char('0'));
}

QString compactDateOf(const Field& field)
{
    // Null gives an empty text, which IsValidYMD then judges. A date-time field gives its date as
    // yyyyMMdd, the compact form that text fields store.
    if (field.isNull()) return {};
    if (field.dataType() == qx::FieldType::DateTime)
        return field.asDateTime().date().toString(QStringLiteral("yyyyMMdd"));
    return field.asString().trimmed();
}

}  // namespace

TdmRadical::TdmRadical(QObject* owner)
{
    qx::setOwner(this, owner);
    // FHost is null when the owner is no TDataModuleHost. Every host-dependent method then falls
    // back to passing texts through or to defaults.
    FHost = dynamic_cast<TDataModuleHost*>(owner);

    // MIDAS is the main connection. ConnectServer fills in its address, port, failover list and
    // credentials.
    MIDAS = new qx::SocketConnection();
    MIDAS->setObjectName(QStringLiteral("MIDAS"));
    MIDAS->setSupportCallbacks(false);
    qx::setOwner(MIDAS, this);

    cdsSaveCondition = new ClientDataSet(nullptr, QStringLiteral("cdsSaveCondition"));
    cdsSaveCondition->setProviderName(QStringLiteral("pvdConSave"));
    // The index orders the saved conditions by NCONDITION, CREATOR and PROGRAMME.
    cdsSaveCondition->addIndex(QStringLiteral("Index1"), QStringLiteral("NCONDITION;CREATOR;PROGRAMME"));
    cdsSaveCondition->setIndexName(QStringLiteral("Index1"));
    cdsSaveCondition->setValidateWithMask(true);
    qx::setOwner(cdsSaveCondition, this);

    scLookUpData = new qx::SocketConnection();
    scLookUpData->setObjectName(QStringLiteral("scLookUpData"));
    scLookUpData->setServerName(kLookUpClass);
    // The loopback address is only a starting value. ConnectLookUp copies MIDAS's address, port
    // and credentials over it before opening.
    scLookUpData->setAddress(QStringLiteral("127.0.0.1"));
    scLookUpData->setSupportCallbacks(false);
    qx::setOwner(scLookUpData, this);

    // TellFailover receives the name of the server that MIDAS switched to.
    connect(MIDAS, &qx::SocketConnection::failedOver, this,
            qx::guardedSlot(QStringLiteral("failedOver"), [this](const QString& server) { TellFailover(server); }));

    // The handlers must be registered before any BindFieldEvent call can find them by name.
    RegisterHandlers();
    // DataModuleCreate
    FConnectFlag = true;
}

TdmRadical::~TdmRadical()
{
    DestroyOnce();
}

void TdmRadical::beforeDestruction()
{
    DestroyOnce();
}

void TdmRadical::DestroyOnce()
{
    // The destructor and beforeDestruction both come here. m_destroyed makes DataModuleDestroy run
    // once, whichever call comes first.
    if (m_destroyed) return;
    m_destroyed = true;
    DataModuleDestroy();
}

void TdmRadical::DataModuleDestroy() {}

void TdmRadical::SetDateFormat(int formatNo, const QString& separator)
{
    // Only formats 1 to 5 are taken; 0 or 7, for example, falls back to 1. Fields already masked
    // are remasked so their edit masks follow the new format and separator.
    FDateFormat = formatNo >= 1 && formatNo <= 5 ? formatNo : 1;
    FDateSeparator = separator;
    FDateMaskedFields.Remask(FDateFormat, FDateSeparator);
}

// ---------------------------------------------------------------- virtuals

void TdmRadical::SetNewRecordDefaults() {}

void TdmRadical::StampAuditFields(ClientDataSet* DataSet)
{
    if (!DataSet) return;
    const Field* flag = DataSet->findField(QStringLiteral("FLAG"));
    // Without a FLAG field the counter is 0 and stamping goes on. A negative FlagValue stops every
    // stamp for this record.
    const int counter = flag ? FlagValue(flag->asString()) : 0;
    if (counter < 0) return;
    // The day is fetched once. Later stamps reuse FToday until RefreshToday runs again.
    if (FToday.isEmpty()) RefreshToday();
    // An insert fills the creation columns and kNewRecordFlag. An edit fills the modifier columns
    // and passes the counter through ChangedFlag. Any other state stamps nothing.
    if (DataSet->state() == qx::dsInsert) {
        assignAuditText(*DataSet, "COMPANY", CompanyCode());
        assignAuditText(*DataSet, "CREATOR", UserID());
        assignAuditText(*DataSet, "CREATE_DATE", FToday);
        assignAuditText(*DataSet, "USR_GROUP", UserGroup());
        assignAuditText(*DataSet, "FLAG", QString::number(kNewRecordFlag));
    } else if (DataSet->state() == qx::dsEdit) {
        // An edit for which StampedSinceLastApply is true keeps its modifier, date and flag as
        // they are.
        if (StampedSinceLastApply(*DataSet)) return;
        assignAuditText(*DataSet, "MODIFIER", UserID());
        assignAuditText(*DataSet, "MODI_DATE", FToday);
        assignAuditText(*DataSet, "FLAG", QString::number(ChangedFlag(counter)));
    }
}

int TdmRadical::AfterConnect()
{
    // ConnectServer calls this after the look-up connection opens and ignores the result.
    return 0;
}

void TdmRadical::OpenConnection(qx::SocketConnection* connection, const QString& inProcessClass)
{
    // A connection that is already open is left alone, with its address and credentials unchanged.
    if (connection->connected()) return;
    if (isLocalAddress(connection->address())) {
        // A local address gets the in-process object as its app server, and no socket is opened.
        connection->setAppServer(qx::CreateOleObject(inProcessClass).toObject());
        return;
    }
    try {
        connection->Open();
    } catch (const qx::DispatchError& e) {
        // A dispatch error from a remote open is rethrown as a qx::Exception that names the server
        // and the user.
        throw connectionFailure(*connection, e);
    }
}

bool TdmRadical::ConnectServer()
{
    const QList<qx::ServerAddress> servers = ConfiguredServers(TStagehandIniC::Current().Servers);
    // FLoginResult stays -1 until the Connect call answers, so -1 marks a start that never reached
    // login.
    FLoginResult = -1;
    MIDAS->Close();
    // The first configured server is used. With none, the address is empty and the default port
    // applies.
    MIDAS->setAddress(servers.isEmpty() ? QString() : servers.first().address);
    MIDAS->setPort(servers.isEmpty() ? qx::SocketConnection::kDefaultPort : servers.first().port);
    // The other servers of the list take over when the one in use is lost.
    MIDAS->setFailoverServers(servers.mid(1));
    // A screen without its server is not opened at all: both connections
    // are closed, the user is told why, and the failure ends the start.
    auto abandonConnections = [this](const qx::Exception& e) {
        // Only the catch handlers below call this, where the bare throw rethrows the exception
        // being handled. Both connections are closed before the rethrow.
        scLookUpData->Close();
        MIDAS->Close();
        FAppServer = Variant();
        qx::showMessage(QString::fromUtf8(e.what()));
        throw;  // the exception as raised, not a copy cut to its base class
    };
    MIDAS->setUserName(UserID());
    // A server on another machine checks the user's password on every
    // connection; the host was given it when the user logged in.
    MIDAS->setPassword(qx::loginPassword(UserID()));
    // A login ticket of the host's login spares the password check.
    MIDAS->setCompany(CompanyCode());
    try {
        OpenConnection(MIDAS, kAppServerClass);
    } catch (const qx::Exception& e) {
        abandonConnections(e);
    }
    // A missing or null app server returns false without a message, unlike a failed open.
    FAppServer = Variant(MIDAS->AppServer());
    if (!FAppServer.isObject() || !FAppServer.toObject()) {
        FAppServer = Variant();
        return false;
    }

    // The login array is sent in the database code page, in this order: program code, user,
    // company, third login, connect flag, program flag.
    const Variant login =
        Variant::array({ProgramCode(), UserID(), CompanyCode(), ThirdLogin(), FConnectFlag, ProgramFlag()});
    FLoginResult =
        qx::oleInvoke(FAppServer, QStringLiteral("Connect"), {VarToCodePage(login, kDatabaseCodePage)}).toInt();
    // A refused login has no system data and nothing to open.
    if (FLoginResult != 0) return false;
    // System values, the day, the look-up connection, AfterConnect and the nested data sets follow
    // only a zero login result. A failing look-up connection abandons both connections.
    LoadSystemData();
    RefreshToday();
    try {
        ConnectLookUp();
    } catch (const qx::Exception& e) {
        abandonConnections(e);
    }
    AfterConnect();
    OpenNestedDataSets();
    return true;
}

QList<qx::ServerAddress> TdmRadical::ConfiguredServers(const Variant& list)
{
    QList<qx::ServerAddress> servers;
    // Anything but a two-dimensional array gives no servers, and ConnectServer then uses an empty
    // address.
    if (!list.isArray() || list.toArray().dimCount() != 2) return servers;
    const qx::VariantArray& a = list.toArray();
    for (int i = 0; i < a.count(2); ++i) {
        const int column = a.lowBound(2) + i;
        // Each column is one server: the first row holds the address and the second the port. A
        // port outside 1 to 65535, such as 70000, or no number at all, becomes 0.
        const int port = a.at(a.lowBound(1) + 1, column).toInt();
        servers << qx::ServerAddress{qx::varToStr(a.at(a.lowBound(1), column)).trimmed(),
                                     quint16(port > 0 && port <= 65535 ? port : 0)};
    }
    return servers;
}

void TdmRadical::TellFailover(const QString& server)
{
    // Without a host nothing is told. The language text receives the new server as %1.
    if (!FHost) return;
    FHost->ConnectionNotice(LanguageText(QStringLiteral("TdmRadical"), QStringLiteral("sFailedOver"),
                                         QStringLiteral("与应用服务器的连接中断，已改由 %1 继续"))
                                .arg(server));
}

void TdmRadical::LoadSystemData()
{
    const QString data =
        qx::varToStr(VarFromCodePage(qx::oleInvoke(FAppServer, QStringLiteral("SvrData")), kDatabaseCodePage));
    // Each name=value line sets one system value, with the name trimmed and the value kept as it
    // is: "SYS056 = 2" sets SYS056 to " 2". Lines without "=" or starting with it are skipped.
    for (const QString& line : data.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts)) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0) continue;
        SetSysValue(line.left(equals).trimmed(), line.mid(equals + 1));
    }
}

bool TdmRadical::ConnectLookUp()
{
    // The connection is closed first because OpenConnection does nothing on an open connection.
    // Without the close, the copied address and credentials would not take effect.
    scLookUpData->Close();
    scLookUpData->setAddress(MIDAS->address());
    scLookUpData->setPort(MIDAS->port());
    scLookUpData->setUserName(MIDAS->userName());
    scLookUpData->setPassword(MIDAS->password());
    scLookUpData->setCompany(MIDAS->company());
    OpenConnection(scLookUpData, kLookUpClass);
    return true;
}

bool TdmRadical::ApplyDataSet(ClientDataSet* DataSet)
{
    return ApplyDataSetChanges(FBrokers, DataSet);
}

void TdmRadical::OpenNestedDataSets()
{
    // Only nested data sets that are still closed are opened.
    for (ClientDataSet* dataSet : ClientDataSets())
        if (dataSet->isNested() && !dataSet->isActive()) dataSet->open();
}

QList<ClientDataSet*> TdmRadical::ClientDataSets() const
{
    QList<ClientDataSet*> dataSets;
    // Data sets are found among the components this module owns. OpenNestedDataSets and
    // TranslateLabels see only those.
    for (QObject* component : qx::components(this))
        if (auto* dataSet = qobject_cast<ClientDataSet*>(component)) dataSets << dataSet;
    return dataSets;
}

// ---------------------------------------------------------------- handlers

bool TdmRadical::BindFieldEvent(Field* field, const QString& event, const QString& handlerName)
{
    // A null field, or a handler name that FHandlers does not bind, returns false before any
    // masking. After a bind, the field is masked by the kind that DateMaskKindOfHandler gives for
    // the name, in the current format.
    if (!field || !FHandlers.bind(*field, event, handlerName)) return false;
    FDateMaskedFields.Mask(*field, DateMaskKindOfHandler(handlerName), FDateFormat, FDateSeparator);
    return true;
}

void TdmRadical::RegisterHandlers()
{
    using namespace std::placeholders;
    // Each helper stores a member function bound to this under the name that forms pass to
    // BindFieldEvent.
    auto getText = [this](const char* name, void (TdmRadical::*handler)(Field&, QString&, bool)) {
        FHandlers.addGetText(QLatin1String(name), std::bind(handler, this, _1, _2, _3));
    };
    auto setText = [this](const char* name, void (TdmRadical::*handler)(Field&, const QString&)) {
        FHandlers.addSetText(QLatin1String(name), std::bind(handler, this, _1, _2));
    };
    auto validate = [this](const char* name, void (TdmRadical::*handler)(Field&)) {
        FHandlers.addNotify(QLatin1String(name), std::bind(handler, this, _1));
    };
    // A code-entry handler takes more arguments than a set-text event gives. It is called with
    // empty key values, query and table, which SettingCodeEntry and BarCodeFieldSetText replace
    // with their defaults.
    auto codeEntry = [this](const char* name, void (TdmRadical::*handler)(Field&, const QString&, const Variant&,
                                                                          const QString&, const QString&)) {
        FHandlers.addSetText(QLatin1String(name),
                             [this, handler](Field& f, const QString& t) { (this->*handler)(f, t, {}, {}, {}); });
    };

    getText("DateFieldGetText", &TdmRadical::DateFieldGetText);
    setText("DateFieldSetText", &TdmRadical::DateFieldSetText);
    validate("DateFieldValidate", &TdmRadical::DateFieldValidate);
    getText("DateTimeFieldGetText", &TdmRadical::DateTimeFieldGetText);
    getText("YMFieldGetText", &TdmRadical::YMFieldGetText);
    setText("YMFieldSetText", &TdmRadical::YMFieldSetText);
    validate("YMFieldValidate", &TdmRadical::YMFieldValidate);
    getText("YearFieldGetText", &TdmRadical::YearFieldGetText);
    setText("YearFieldSetText", &TdmRadical::YearFieldSetText);
    getText("MDFieldGetText", &TdmRadical::MDFieldGetText);
    setText("MDFieldSetText", &TdmRadical::MDFieldSetText);
    validate("MDFieldValidate", &TdmRadical::MDFieldValidate);
    getText("TimeFieldGetText", &TdmRadical::TimeFieldGetText);
    setText("TimeFieldSetText", &TdmRadical::TimeFieldSetText);
    validate("TimeFieldValidate", &TdmRadical::TimeFieldValidate);
    setText("DayFieldSetText", &TdmRadical::DayFieldSetText);
    validate("DayFieldValidate", &TdmRadical::DayFieldValidate);
    setText("MonthFieldSetText", &TdmRadical::MonthFieldSetText);
    validate("MonthFieldValidate", &TdmRadical::MonthFieldValidate);
    getText("SecondFldGetText", &TdmRadical::SecondFldGetText);
    setText("SecondFldSetText", &TdmRadical::SecondFldSetText);
    getText("PercentFieldGetText", &TdmRadical::PercentFieldGetText);
    setText("PercentFieldSetText", &TdmRadical::PercentFieldSetText);
    getText("DOGetText", &TdmRadical::DOGetText);
    setText("DOSetText", &TdmRadical::DOSetText);
    codeEntry("CostFieldSetText", &TdmRadical::CostFieldSetText);
    codeEntry("CustomerFieldSetText", &TdmRadical::CustomerFieldSetText);
    codeEntry("ProviderFieldSetText", &TdmRadical::ProviderFieldSetText);
    codeEntry("BarCodeFieldSetText", &TdmRadical::BarCodeFieldSetText);
}

bool TdmRadical::isEditing(const Field& field) const
{
    const ClientDataSet* dataSet = field.dataSet();
    // Only edit and insert count as editing, so the checks and fills that depend on this do
    // nothing in other states.
    return dataSet && (dataSet->state() == qx::dsEdit || dataSet->state() == qx::dsInsert);
}

void TdmRadical::DateFieldGetText(Field& Sender, QString& Text, bool)
{
    Text.clear();
    if (Sender.isNull()) return;
    // Date-time fields are read as dates. Text fields hold compact yyyyMMdd text, which YMDToDate
    // converts.
    const double date =
        Sender.dataType() == qx::FieldType::DateTime ? Sender.value().toDate() : YMDToDate(Sender.asString().trimmed());
    Text = DateToFmtStr(FDateFormat, FDateSeparator, date);
}

void TdmRadical::DateFieldSetText(Field& Sender, const QString& Text)
{
    if (Sender.dataType() == qx::FieldType::DateTime) {
        const double date = FmtStrToDate(Text, FDateFormat, FDateSeparator);
        // An entry that does not convert to a positive date stores null.
        Sender.setValue(date > 0 ? Variant::fromDate(date) : Variant::null());
        return;
    }
    const QString compact = FmtStrToYMD(Text, FDateFormat, FDateSeparator);
    // FmtStrToYMD answers "0" for an unreadable entry, and that is stored as an empty text.
    Sender.setAsString(compact == QLatin1String("0") ? QString() : compact);
}

void TdmRadical::DateFieldValidate(Field& Sender)
{
    if (!isEditing(Sender)) return;
    // The check runs only while editing. A null field gives an empty text for IsValidYMD to judge.
    if (!IsValidYMD(compactDateOf(Sender))) Fail(QStringLiteral("000005"));
}

QString TdmRadical::DateFieldEditMask() const
{
    return DateEditMask(FDateFormat, FDateSeparator);
}

void TdmRadical::DateTimeFieldGetText(Field& Sender, QString& Text, bool)
{
    Text.clear();
    if (Sender.isNull()) return;
    if (Sender.dataType() == qx::FieldType::DateTime) {
        Text = DateTimeToFmtStr(FDateFormat, FDateSeparator, Sender.value().toDate());
        return;
    }
    // The audit dates are stored as compact dates, date-times as 17 digits;
    // a compact date is shown as the date it is rather than as nothing.
    Text = AuditDateDisplayText(Sender.asString(), FDateFormat, FDateSeparator);
}

void TdmRadical::YMFieldGetText(Field& Sender, QString& Text, bool)
{
    Text = YearMonthDisplayText(Sender.asString(), FDateFormat, FDateSeparator);
}

void TdmRadical::YMFieldSetText(Field& Sender, const QString& Text)
{
    Sender.setAsString(ComposeYearMonth(Text, FDateFormat, FDateSeparator));
}

void TdmRadical::YMFieldValidate(Field& Sender)
{
    // Each outcome of CheckYearMonth has its own message number, and a valid value passes
    // silently.
    switch (CheckYearMonth(Sender.asString())) {
    case YearMonthCheck::YearOutOfRange: Fail(QStringLiteral("200820"));
    case YearMonthCheck::BadMonth: Fail(QStringLiteral("100002"));
    case YearMonthCheck::Valid: break;
    }
}

QString TdmRadical::YMFieldEditMask() const
{
    return YearMonthEditMask(FDateFormat, FDateSeparator);
}

void TdmRadical::YearFieldGetText(Field& Sender, QString& Text, bool)
{
    Text = YearDisplayText(Sender.asString(), FDateFormat);
}

void TdmRadical::YearFieldSetText(Field& Sender, const QString& Text)
{
    Sender.setAsString(YearEntryValue(Text, FDateFormat));
}

QString TdmRadical::YearFieldEditMask() const
{
    return YearEditMask(FDateFormat);
}

void TdmRadical::MDFieldGetText(Field& Sender, QString& Text, bool)
{
    Text = MonthDayDisplayText(Sender.asString(), FDateFormat, FDateSeparator);
}

void TdmRadical::MDFieldSetText(Field& Sender, const QString& Text)
{
    Sender.setAsString(MonthDayEntryValue(Text, FDateFormat, FDateSeparator));
}

void TdmRadical::MDFieldValidate(Field& Sender)
{
    // The stored month and day are checked together with the current year as yyyy text.
    const QString year = QDate::currentDate().toString(QStringLiteral("yyyy"));
    if (!IsValidMonthDay(Sender.asString(), year)) Fail(QStringLiteral("000005"));
}

QString TdmRadical::MDFieldEditMask() const
{
    return MonthDayEditMask(FDateSeparator);
}

void TdmRadical::TimeFieldGetText(Field& Sender, QString& Text, bool)
{
    Text = TimeDisplayText(Sender.asString());
}

void TdmRadical::TimeFieldSetText(Field& Sender, const QString& Text)
{
    Sender.setAsString(TimeEntryValue(Text));
}

void TdmRadical::TimeFieldValidate(Field& Sender)
{
    if (!IsValidTime(Sender.asString())) Fail(QStringLiteral("100187"));
}

QString TdmRadical::TimeFieldEditMask() const
{
    return TimeEditMask();
}

void TdmRadical::DayFieldSetText(Field& Sender, const QString& Text)
{
    Sender.setAsString(TwoDigitEntryValue(Text));
}

void TdmRadical::DayFieldValidate(Field& Sender)
{
    if (!IsValidDay(Sender.asString())) Fail(QStringLiteral("000005"));
}

QString TdmRadical::DayFieldEditMask() const
{
    return TwoDigitEditMask();
}

void TdmRadical::MonthFieldSetText(Field& Sender, const QString& Text)
{
    Sender.setAsString(TwoDigitEntryValue(Text));
}

void TdmRadical::MonthFieldValidate(Field& Sender)
{
    if (!IsValidMonth(Sender.asString())) Fail(QStringLiteral("100002"));
}

QString TdmRadical::MonthFieldEditMask() const
{
    return TwoDigitEditMask();
}

void TdmRadical::SecondFldGetText(Field& Sender, QString& Text, bool)
{
    // Null shows as empty. Otherwise the stored seconds are shown as a span.
    Text = Sender.isNull() ? QString() : SecondsToSpan(Sender.value().toInt64());
}

void TdmRadical::SecondFldSetText(Field& Sender, const QString& Text)
{
    const SecondsEntry entry = ParseSecondsEntry(Text);
    // A blank entry clears the field, a seconds entry stores the count, and anything else fails
    // with 100187.
    switch (entry.kind) {
    case SecondsEntry::Seconds: Sender.setValue(Variant(entry.seconds)); return;
    case SecondsEntry::Blank: Sender.clear(); return;
    case SecondsEntry::Invalid: Fail(QStringLiteral("100187"));
    }
}

QString TdmRadical::SecondFieldEditMask() const
{
    return SecondsEditMask();
}

void TdmRadical::PercentFieldGetText(Field& Sender, QString& Text, bool)
{
    // The stored fraction is shown as a percentage, for example 0.05 as "5.00%".
    Text = Sender.isNull() ? QString() : PercentDisplayText(Sender.asFloat());
}

void TdmRadical::PercentFieldSetText(Field& Sender, const QString& Text)
{
    // An unreadable entry stores 0, not null, because PercentEntryValue answers 0.
    Sender.setValue(Variant(PercentEntryValue(Text)));
}

QString TdmRadical::PercentFieldEditMask() const
{
    return PercentEditMask();
}

QString TdmRadical::NumberFieldDisplayFormat(int Decimals) const
{
    return NumberDisplayFormat(Decimals);
}

QString TdmRadical::NumberFieldEditFormat() const
{
    return NumberEditFormat();
}

void TdmRadical::DOGetText(Field& Sender, QString& Text, bool)
{
    Text = OutputText(Sender.asString());
}

void TdmRadical::DOSetText(Field& Sender, const QString& Text)
{
    Sender.setAsString(InputText(Text));
}

// ---------------------------------------------------------------- code entry

void TdmRadical::CodeEntry(Field& field, const QString& text, const Variant& keyValues, const QString& queryNo,
                           const QString& table, const QString& setting)
{
    const QString converted = InputText(text);
    // An empty entry, or setting "1", stores the converted text without a query.
    if (text.isEmpty() || setting == QLatin1String("1")) {
        field.setAsString(converted);
        return;
    }
    QList<Variant> keys;
    // With no key values, the entry itself is the only key. Text keys are converted with InputText
    // like the entry.
    for (const Variant& key :
         elementsOf(keyArray(field, keyValues.isEmptyOrNull() ? Variant::array({text}) : keyValues)))
        keys << (key.isText() ? Variant(InputText(qx::varToStr(key))) : key);
    Variant answer;
    // The first cell of the answer is stored: [["C001","Name"]] stores "C001". With no match or no
    // cell, the converted entry is stored as typed.
    const bool found = GeneralQuery(table, queryNo, answer, Variant::array(keys));
    const std::optional<Variant> code = found ? firstCell(answer) : std::nullopt;
    field.setAsString(code ? qx::varToStr(*code) : converted);
    // Focus goes back to the field's control after every queried entry.
    field.focusControl();
}

void TdmRadical::SettingCodeEntry(Field& field, const QString& text, const Variant& keyValues, const QString& queryNo,
                                  const QString& table, const QString& settingName, const QString& defaultQuery,
                                  const QString& defaultTable)
{
    // The system value is trimmed, so " 2" counts as setting 2. Setting 2 moves to the next query
    // number, turning the default "66" into "67"; an explicit query number is incremented the same
    // way.
    const QString setting = SysValue(settingName).trimmed();
    const QString query = queryNo.isEmpty() ? defaultQuery : queryNo;
    CodeEntry(field, text, keyValues, setting == QLatin1String("2") ? nextQueryNo(query) : query,
              table.isEmpty() ? defaultTable : table, setting);
}

void TdmRadical::CostFieldSetText(Field& Field, const QString& Text, const Variant& KeyValues, const QString& QueryNo,
                                  const QString& Table)
{
    // Cost codes fall back to system value SYS056, query 66 and table ACTMA.
    SettingCodeEntry(Field, Text, KeyValues, QueryNo, Table, QStringLiteral("SYS056"), QStringLiteral("66"),
                     QStringLiteral("ACTMA"));
}

void TdmRadical::CustomerFieldSetText(Field& Field, const QString& Text, const Variant& KeyValues,
                                      const QString& QueryNo, const QString& Table)
{
    SettingCodeEntry(Field, Text, KeyValues, QueryNo, Table, QStringLiteral("SYS054"), QStringLiteral("61"),
                     QStringLiteral("COPMA"));
}

void TdmRadical::ProviderFieldSetText(Field& Field, const QString& Text, const Variant& KeyValues,
                                      const QString& QueryNo, const QString& Table)
{
    SettingCodeEntry(Field, Text, KeyValues, QueryNo, Table, QStringLiteral("SYS055"), QStringLiteral("64"),
                     QStringLiteral("PURMA"));
}

void TdmRadical::BarCodeFieldSetText(Field& Field, const QString& Text, const Variant& KeyValues,
                                     const QString& QueryNo, const QString& Table)
{
    const QString setting = SysValue(QStringLiteral("SYS053")).trimmed();
    // Setting "2" uses query 01 on INVMH; anything else uses 63 on INVMB. Unlike the other code
    // entries, the query number is never incremented here.
    const bool barCodeTable = setting == QLatin1String("2");
    const QString query = !QueryNo.isEmpty() ? QueryNo : barCodeTable ? QStringLiteral("01") : QStringLiteral("63");
    const QString table = !Table.isEmpty() ? Table : barCodeTable ? QStringLiteral("INVMH") : QStringLiteral("INVMB");
    CodeEntry(Field, Text, KeyValues, query, table, setting);
}

// ---------------------------------------------------------------- look-ups

bool TdmRadical::CheckCode(Field* Field, const QString& QueryName, const QString& Level, Variant& Result,
                           const Variant& KeyValues, const QString& Mode)
{
    // An empty or null field passes. Otherwise the validator decides: a miss fails at level E,
    // warns at level W and is silent at any other level, such as N from CheckCodeQuiet.
    if (!Field || Field->asString().trimmed().isEmpty()) return true;
    if (ValidatorCheck(QueryName, Mode, Result, keyArray(*Field, KeyValues))) return true;
    const QString level = Level.trimmed().toUpper();
    if (level == QLatin1String("E")) Fail(QStringLiteral("000001"), {Field->displayLabel()});
    if (level == QLatin1String("W"))
        ShowMessage(QStringLiteral("W"), QStringLiteral("000004"), {Field->displayLabel()});
    return false;
}

bool TdmRadical::CheckCodeAndFill(Field* Field, const QString& QueryName, const QString& Level,
                                  const Variant& KeyValues, const QString& TargetFields, const QString& Mode)
{
    Variant result;
    const bool exists = CheckCode(Field, QueryName, Level, result, KeyValues, Mode);
    // Targets are filled only when the code exists, the field is given and its record is being
    // edited.
    if (!exists || !Field || !isEditing(*Field)) return exists;
    ClientDataSet* dataSet = Field->dataSet();
    // Targets pair with the result by position: targets "NAME,ADDR" with result ["A","B"] set NAME
    // to A and ADDR to B. A missing target field still uses up its position.
    const QStringList targets = TargetFields.split(QLatin1Char(','));
    // An emptied code field passes CheckCode, so every found target is set to null.
    const bool cleared = Field->asString().trimmed().isEmpty();
    const QList<Variant> values = elementsOf(result);
    for (int i = 0; i < targets.size(); ++i) {
        qx::Field* target = dataSet->findField(targets[i].trimmed());
        if (!target) continue;
        if (cleared)
            qx::setValueLiftingReadOnly(*target, Variant::null());
        else if (result.isArray() && i < values.size())
            qx::setValueLiftingReadOnly(*target, values[i]);
    }
    return exists;
}

bool TdmRadical::CheckCodeQuiet(Field* Field, const QString& QueryName, Variant& Result, const Variant& KeyValues,
                                const QString& Mode)
{
    return CheckCode(Field, QueryName, QStringLiteral("N"), Result, KeyValues, Mode);
}

bool TdmRadical::GetCodeRows(Field* Field, const QString& QueryName, Variant& Rows, const Variant& KeyValues,
                             const QString& Mode)
{
    Variant result;
    const bool found = CheckCodeQuiet(Field, QueryName, result, KeyValues, Mode);
    QList<Variant> elements = elementsOf(result);
    // A single non-array value counts as one element. The list is then headed by its count: two
    // values give [2, a, b], and nothing gives [0].
    if (!result.isArray() && !result.isEmptyOrNull()) elements = {result};
    elements.prepend(Variant(int(elements.size())));
    Rows = Variant::array(elements);
    return found;
}

bool TdmRadical::CheckDuplicate(Field* Field, const QString& QueryName, const QString& Level, const QString& KeyFields,
                                const QString& Mode)
{
    // Only non-empty fields being edited are checked; anything else reports no duplicate.
    if (!Field || !isEditing(*Field) || Field->asString().trimmed().isEmpty()) return true;
    // Key values come from the listed fields of the same record, or from the field itself when
    // none are listed. A missing field contributes an empty text.
    const QString names = KeyFields.trimmed().isEmpty() ? Field->fieldName() : KeyFields;
    QList<Variant> keys;
    for (const QString& name : names.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const qx::Field* key = Field->dataSet()->findField(name.trimmed());
        keys << Variant(key ? key->asString() : QString());
    }
    Variant result;
    // Here a found row means a duplicate, the reverse of CheckCode.
    if (!ValidatorCheck(QueryName, Mode, result, Variant::array(keys))) return true;
    const QString level = Level.trimmed().toUpper();
    if (level == QLatin1String("E")) Fail(QStringLiteral("000002"), {Field->displayLabel()});
    if (level == QLatin1String("W"))
        ShowMessage(QStringLiteral("W"), QStringLiteral("000005"), {Field->displayLabel()});
    return false;
}

// ---------------------------------------------------------------- audit fields

bool TdmRadical::IsAuditField(const QString& FieldName)
{
    return IsAuditFieldName(FieldName);
}

void TdmRadical::ShowAuditFields(ClientDataSet* DataSet, bool Show)
{
    if (!DataSet) return;
    TControlsDisabled controls(DataSet);
    for (Field* field : DataSet->fields()) {
        if (!IsAuditField(field->fieldName())) continue;
        field->setVisible(Show);
        // Shown audit fields are also made read-only, and hidden ones are made writable.
        field->setReadOnly(Show);
    }
}

void TdmRadical::SetAuditLabels(ClientDataSet* DataSet)
{
    if (!DataSet) return;
    struct Label {
        const char* field;
        const char* key;
        const char* text;
    };
    static const Label labels[] = {
        {"COMPANY", "sCompany", "公司编号"}, {"CREATOR", "sCreator", "录入者"},
        {"USR_GROUP", "sGroup", "组编号"},   {"CREATE_DATE", "sCreateDate", "录入日期"},
        {"MODIFIER", "sModifier", "更改者"}, {"MODI_DATE", "sModiDate", "更改日期"},
        {"FLAG", "sFlag", "标识"},
    };
    for (const Label& label : labels) {
        Field* field = DataSet->findField(QLatin1String(label.field));
        if (!field) continue;
        // Each label comes from the TdmRadical language section. Without a host, the design text
        // is used.
        field->setDisplayLabel(
            LanguageText(QStringLiteral("TdmRadical"), QLatin1String(label.key), QString::fromUtf8(label.text)));
    }
    // Both audit date columns get the date-time handler, which also shows their compact dates.
    for (const char* name : {"CREATE_DATE", "MODI_DATE"})
        BindFieldEvent(DataSet->findField(QLatin1String(name)), QStringLiteral("OnGetText"),
                       QStringLiteral("DateTimeFieldGetText"));
}

void TdmRadical::RefreshToday()
{
    // A std::exception from the server, a missing server or an empty answer all fall back to the
    // local date as yyyyMMdd.
    try {
        if (FAppServer.isObject()) {
            const QString today =
                qx::varToStr(qx::oleInvoke(FAppServer, QStringLiteral("Whatis"), {Variant(QStringLiteral("TODAY"))}))
                    .trimmed();
            if (!today.isEmpty()) {
                FToday = today;
                return;
            }
        }
    } catch (const std::exception&) {}
    FToday = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
}

void TdmRadical::FillNullFields(ClientDataSet* DataSet)
{
    if (!DataSet) return;
    for (Field* field : DataSet->fields()) {
        // Only null data fields that are text or numeric are filled: texts with an empty string,
        // numbers with 0.
        if (field->fieldKind() != qx::fkData || !field->isNull()) continue;
        const bool text = field->isText();
        if (!text && !isNumericField(*field)) continue;
        const Field::NotifyEvent onValidate = field->onValidate();
        const bool wasReadOnly = field->isReadOnly();
        // The validator and read-only state are lifted only for the assignment and restored
        // afterwards, even when it throws. Filling therefore never runs the field's validation.
        field->setOnValidate({});
        field->setReadOnly(false);
        auto restore = [&] {
            field->setReadOnly(wasReadOnly);
            field->setOnValidate(onValidate);
        };
        try {
            field->setAsString(text ? QString() : QStringLiteral("0"));
        } catch (...) {
            restore();
            throw;
        }
        restore();
    }
}

void TdmRadical::TranslateLabels()
{
    for (ClientDataSet* dataSet : ClientDataSets()) {
        for (Field* field : dataSet->fields()) {
            // Labels pass through the host's output conversion. Text fields without handlers of
            // their own get DOGetText and DOSetText, so their values are converted too.
            field->setDisplayLabel(OutputText(field->displayLabel()));
            if (!field->isText()) continue;
            if (!field->onGetText()) BindFieldEvent(field, QStringLiteral("OnGetText"), QStringLiteral("DOGetText"));
            if (!field->onSetText()) BindFieldEvent(field, QStringLiteral("OnSetText"), QStringLiteral("DOSetText"));
        }
    }
}

void TdmRadical::BuildKeyFilter(ClientDataSet* DataSet, const QString& FieldNames, QString& Filter,
                                const QString& DefaultPrefix, const QString& Aliases) const
{
    Filter.clear();
    if (!DataSet) return;
    // Names and aliases pair by position, and an empty or missing alias uses the field name. A
    // field that is not found is skipped without using up a term number.
    const QStringList names = FieldNames.split(QLatin1Char(','));
    const QStringList aliases = Aliases.split(QLatin1Char(','));
    int terms = 0;
    for (int i = 0; i < names.size(); ++i) {
        const Field* field = DataSet->findField(names[i].trimmed());
        if (!field) continue;
        const QString alias =
            i < aliases.size() && !aliases[i].trimmed().isEmpty() ? aliases[i].trimmed() : field->fieldName();
        // Numeric and date-time values are marked bare for KeyFilterValue. The term index counts
        // only the terms actually written.
        const bool bare = isNumericField(*field) || field->dataType() == qx::FieldType::DateTime;
        Filter += KeyFilterTerm(terms++, alias, DefaultPrefix, KeyFilterValue(field->asString(), bare));
    }
}

// ---------------------------------------------------------------- the form's side

QString TdmRadical::OutputText(const QString& text) const
{
    // Without a host, conversion, language look-up and form state pass through: texts come back
    // unchanged, defaults are returned and the state is 0.
    return FHost ? FHost->OutputText(text) : text;
}

QString TdmRadical::InputText(const QString& text) const
{
    return FHost ? FHost->InputText(text) : text;
}

QString TdmRadical::LanguageText(const QString& section, const QString& key, const QString& defaultText) const
{
    return FHost ? FHost->LanguageText(section, key, defaultText) : defaultText;
}

int TdmRadical::FormState() const
{
    return FHost ? FHost->FormState() : 0;
}
