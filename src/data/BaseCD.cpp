/*
 * TdmBase runs a main client data set, cdsMain, and a colour-condition set, both fetching through
 * the one remote server object made in the constructor. AfterConnect reads system settings (packet
 * size, main table, key fields, optional select parts) and loads the user's number display options
 * and the table's column limits. It then opens cdsMain, whose after-open handler applies currency
 * formats. Numeric fields are bound by name to shared get-text and set-text handlers. These round
 * and limit values using decimals from default or group lists, or from registered currency
 * settings cached per code. CheckBaseDataRights asks the application server which records of a
 * data set the user may see and reports the keys that were denied.
 */
#include "data/BaseCD.h"

#include "data/AnswerRows.h"

#include "data/FieldGroups.h"
#include "data/KeyFilterTexts.h"
#include "data/KnlRadical.h"
#include "data/NumberFieldTexts.h"
#include "data/NumberOptions.h"
#include "data/SelectTexts.h"
#include "lib/AlertLog.h"
#include "lib/Amounts.h"
#include "lib/HostPath.h"
#include "lib/Variants.h"
#include "platform/core/Abort.h"
#include "platform/core/Exception.h"
#include "platform/core/SqlLiteral.h"
#include "platform/core/ValueFormat.h"

using qx::ClientDataSet;
using qx::Field;
using qx::Variant;

namespace {

// Code page used to convert the texts sent to, and the keys read back from, GetBaseLimitedRecs.
constexpr int kDatabaseCodePage = 936;
// Upper bound on the MAX_RECORD setting: 100 gives 40 records per packet, 25 gives 25.
constexpr int kMaxPacketRecords = 40;
// A packet size of 0 would fetch the field definitions only and leave the
// screen empty; a setting that is missing, not a number or not positive
// therefore fetches every record at once.
constexpr int kAllRecords = -1;
// Decimals for the default-decimal fields when sys068 is empty or not an integer.
constexpr int kDefaultAmountDigits = 3;

const char* const kDigitTypeNames[] = {"cdtPrice", "cdtMoney", "cdtUnitCost", "cdtCostsAmount"};

// Parses a trimmed integer: " 12 " gives 12, while "1.5" or "" give the fallback, because toInt
// accepts no fraction.
int numberOr(const QString& text, int fallback)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : fallback;
}

// Examples: "0", "-5" and "abc" give kAllRecords (-1); "100" gives 40.
int packetRecordsFrom(const QString& maxRecord)
{
    const int wanted = numberOr(maxRecord, kAllRecords);
    return wanted > 0 ? std::min(wanted, kMaxPacketRecords) : kAllRecords;
}

// Links of a data source kept quiet during a fetch.
class DataSourceEventsDetached {
public:
    // Saves the three handlers and then clears them, so the fetch raises no data-change,
    // state-change or update-data calls; a null source leaves everything as it is.
    explicit DataSourceEventsDetached(qx::DataSource* source) : m_source(source)
    {
        if (!m_source) return;
        m_dataChange = m_source->onDataChange();
        m_stateChange = m_source->onStateChange();
        m_updateData = m_source->onUpdateData();
        m_source->setOnDataChange({});
        m_source->setOnStateChange({});
        m_source->setOnUpdateData({});
    }
    // Puts back exactly the saved handlers, including empty ones, on every exit from the guard's
    // scope, including one by exception.
    ~DataSourceEventsDetached()
    {
        if (!m_source) return;
        m_source->setOnDataChange(m_dataChange);
        m_source->setOnStateChange(m_stateChange);
        m_source->setOnUpdateData(m_updateData);
    }

private:
    qx::DataSource* m_source;
    qx::DataSource::DataChangeEvent m_dataChange;
    qx::DataSource::NotifyEvent m_stateChange;
    qx::DataSource::NotifyEvent m_updateData;
};

}  // namespace

// cdsMain and cdsMainColor share one remote server built on MIDAS. Both are created without a Qt
// parent and handed to the module through qx::setOwner. Their packet size of 20 holds only until
// AfterConnect replaces it. BindMainEvents runs last, after every object its handlers use exists.
TdmBase::TdmBase(QObject* owner) : TdmRadical(owner)
{
    m_remoteServer = new TSocketRemoteServer(MIDAS, this);

    cdsMain = new ClientDataSet(nullptr, QStringLiteral("cdsMain"));
    cdsMain->setRemoteServer(m_remoteServer);
    cdsMain->setFetchOnDemand(false);
    cdsMain->setPacketRecords(20);
    cdsMain->setValidateWithMask(true);
    qx::setOwner(cdsMain, this);

    dsMain = new qx::DataSource(nullptr, QStringLiteral("dsMain"));
    dsMain->setDataSet(cdsMain);
    qx::setOwner(dsMain, this);

    cdsMainColor = new ClientDataSet(nullptr, QStringLiteral("cdsMainColor"));
    cdsMainColor->setRemoteServer(m_remoteServer);
    cdsMainColor->setFetchOnDemand(false);
    cdsMainColor->setPacketRecords(20);
    qx::setOwner(cdsMainColor, this);

    dsMainColor = new qx::DataSource(nullptr, QStringLiteral("dsMainColor"));
    qx::setOwner(dsMainColor, this);

    cdsSaveCondition->setRemoteServer(m_remoteServer);
    BindMainEvents();
}

TdmBase::~TdmBase()
{
    DestroyOnce();
}

// The data set handlers capture this, which holds because the module owns cdsMain. The three names
// put into FHandlers are the ones SetNumberFormats later binds to fields with BindFieldEvent, so
// the strings must match exactly.
void TdmBase::BindMainEvents()
{
    using qx::DataSetEvent;
    cdsMain->setHandler(DataSetEvent::BeforeOpen, [this](ClientDataSet& d) { cdsMainBeforeOpen(d); });
    cdsMain->setHandler(DataSetEvent::AfterOpen, [this](ClientDataSet& d) { cdsMainAfterOpen(d); });
    cdsMain->setHandler(DataSetEvent::AfterEdit, [this](ClientDataSet& d) { cdsMainAfterEdit(d); });
    cdsMain->setHandler(DataSetEvent::BeforePost, [this](ClientDataSet& d) { cdsMainBeforePost(d); });
    cdsMain->setHandler(DataSetEvent::BeforeScroll, [this](ClientDataSet& d) { cdsMainBeforeScroll(d); });
    cdsMain->setHandler(DataSetEvent::AfterScroll, [this](ClientDataSet& d) { cdsMainAfterScroll(d); });
    cdsMain->setHandler(DataSetEvent::OnNewRecord, [this](ClientDataSet& d) { cdsMainNewRecord(d); });

    using namespace std::placeholders;
    FHandlers.addSetText(QStringLiteral("NumberFieldSetText"), std::bind(&TdmBase::NumberFieldSetText, this, _1, _2));
    FHandlers.addGetText(QStringLiteral("AmountFieldGetText"),
                         std::bind(&TdmBase::AmountFieldGetText, this, _1, _2, _3));
    FHandlers.addGetText(QStringLiteral("QuantityFieldGetText"),
                         std::bind(&TdmBase::QuantityFieldGetText, this, _1, _2, _3));
}

// Clears the currency cache, then closes every data set before MIDAS itself is closed, and finally
// runs the base teardown.
void TdmBase::DataModuleDestroy()
{
    FCurrencySettings.clear();
    for (ClientDataSet* dataSet : ClientDataSets()) {
        try {
            dataSet->close();
        } catch (const std::exception&) {
            // Closing on the way out must not stop the rest from closing.
        }
    }
    MIDAS->Close();
    TdmRadical::DataModuleDestroy();
}

// ---------------------------------------------------------------- program description

bool TdmBase::IsLocalServer() const
{
    return IsLocalHost(MIDAS->address());
}

// Key fields are kept upper-case, so "m001,m002" is stored as "M001,M002".
void TdmBase::SetKeyFields(const QString& Text)
{
    const QString upper = Text.toUpper();
    if (upper != FKeyFields) FKeyFields = upper;
}

void TdmBase::SetMasterSelect(const QString& Text)
{
    const MasterSelectParts parts = ParseMasterSelect(Text);
    FSelectColumns = parts.columns;
    FJoinClause = parts.joinClause;
}

void TdmBase::SetDetailSelect(const QString& Text)
{
    FDetailColumns = ParseDetailSelect(Text);
}

// The order matters. The packet size is set before the open, and the number options and column
// limits are loaded before it as well. Currency change handlers are attached only after cdsMain
// has been opened. The result is 1 when cdsMain ended up active and 0 otherwise; failures of the
// colour set are swallowed.
int TdmBase::AfterConnect()
{
    const int packetRecords = packetRecordsFrom(SysValue(QStringLiteral("MAX_RECORD")));
    cdsMain->setPacketRecords(packetRecords);
    FMainTable = SysValue(QStringLiteral("M11_TABLE"));
    SetKeyFields(SysValue(QStringLiteral("M11_KEY")));
    // Only a trimmed SYS150 starting with Y or y ("Y", "yes") enables the custom master and detail
    // selects; empty or anything else keeps the defaults.
    if (SysValue(QStringLiteral("SYS150")).trimmed().startsWith(QLatin1Char('Y'), Qt::CaseInsensitive)) {
        SetMasterSelect(SysValue(QStringLiteral("M11_SELECT")));
        SetDetailSelect(SysValue(QStringLiteral("D11_SELECT")));
    }
    // The user's number display options and the table's number limits hold
    // from the first record shown.
    LoadNumberOptions();
    if (!FMainTable.trimmed().isEmpty()) LoadNumberFormats(FMainTable.trimmed());
    cdsMain->open();
    SetAuditLabels(cdsMain);
    // A registered currency field re-applies its fields' formats when it
    // changes.
    for (const CurrencyRegistration& registration : FCurrencyFields)
        if (Field* currency = CurrencyFieldNamed(registration.currencyField)) SetupFieldHandlers(currency);
    try {
        cdsMainColor->setPacketRecords(packetRecords);
        cdsMainColor->setRemoteServer(m_remoteServer);
        cdsMainColor->setProviderName(QStringLiteral("pvdColor"));
        cdsMainColor->open();
    } catch (const std::exception&) {
        // Colour conditions are an extra; the screen works without them.
    }
    return cdsMain->isActive() ? 1 : 0;
}

bool TdmBase::CanClose()
{
    return true;
}

void TdmBase::ShowAuditFields(bool Show)
{
    TdmRadical::ShowAuditFields(cdsMain, Show);
}

// Finds a component by trimmed name; a component of another type yields null.
ClientDataSet* TdmBase::DataSetNamed(const QString& name) const
{
    return qobject_cast<ClientDataSet*>(qx::findComponent(this, name.trimmed()));
}

// ---------------------------------------------------------------- cdsMain's events

void TdmBase::cdsMainNewRecord(ClientDataSet& DataSet)
{
    StampAuditFields(&DataSet);
    SetNewRecordDefaults();
    FillNullFields(&DataSet);
}

void TdmBase::cdsMainAfterEdit(ClientDataSet& DataSet)
{
    // Audit fields are re-stamped on edit only when FormState() returns 1.
    if (FormState() == 1) StampAuditFields(&DataSet);
}

void TdmBase::cdsMainBeforePost(ClientDataSet& DataSet)
{
    // Without a host the post goes ahead; with one, missing required fields cancel the post
    // through qx::Abort.
    if (FHost && !FHost->CheckRequiredFields(DataSet)) qx::Abort();
}

// Both guards are locals, so they are undone in reverse order even if getNextPacket throws:
// dsMain's handlers come back first, then the controls are enabled again.
void TdmBase::FetchWithLinksSuspended(ClientDataSet& dataSet)
{
    TControlsDisabled controls(&dataSet);
    DataSourceEventsDetached events(dsMain);
    dataSet.getNextPacket();
}

void TdmBase::cdsMainBeforeScroll(ClientDataSet& DataSet)
{
    // The next packet is fetched before the cursor moves, and only in browse state while the
    // server still holds packets and FFetchOnScroll is set.
    if (FFetchOnScroll && DataSet.state() == qx::dsBrowse && DataSet.hasMorePackets()) FetchWithLinksSuspended(DataSet);
}

void TdmBase::cdsMainAfterScroll(ClientDataSet&)
{
    try {
        if (FHost) FHost->RecordChanged();
    } catch (const std::exception&) {
        // The form's reaction to a new record must not stop the scroll.
    }
}

// Each distinct currency field name (compared case-insensitively) is applied once; only SYS003
// passes an explicit code, the system value, while the others pass an empty code so each
// registration's own code is read. The record count is then asked from the application server when
// it is an object.
void TdmBase::cdsMainAfterOpen(ClientDataSet&)
{
    QStringList applied;
    for (const CurrencyRegistration& registration : FCurrencyFields) {
        if (applied.contains(registration.currencyField, Qt::CaseInsensitive)) continue;
        applied << registration.currencyField;
        ApplyCurrencyFormats(nullptr, CurrencyFieldNamed(registration.currencyField),
                             registration.currencyField.compare(QLatin1String("SYS003"), Qt::CaseInsensitive) == 0
                                 ? SysValue(QStringLiteral("SYS003"))
                                 : QString());
    }
    if (FAppServer.isObject()) FRecCount = qx::oleInvoke(FAppServer, QStringLiteral("GetRecCount")).toInt();
}

void TdmBase::cdsMainBeforeOpen(ClientDataSet&) {}

// ---------------------------------------------------------------- numbers

void TdmBase::SetNumberColumn(const QString& FieldName, int Precision, int Scale)
{
    // Keyed by trimmed upper-case name, so " qty " and "QTY" share one entry; a later call
    // replaces the earlier limits.
    FNumberFormats.insert(FieldName.trimmed().toUpper(), NumberColumn{Precision, Scale});
}

std::optional<TdmBase::NumberColumn> TdmBase::NumberColumnOf(const QString& FieldName) const
{
    auto it = FNumberFormats.constFind(FieldName.trimmed().toUpper());
    if (it == FNumberFormats.constEnd()) return std::nullopt;
    return *it;
}

void TdmBase::SetNumberDisplayOptions(bool moneyAutoZero, bool moneyThousand, bool quantityAutoZero,
                                      bool quantityThousand)
{
    FMoneyAutoZero = moneyAutoZero;
    FMoneyThousand = moneyThousand;
    FQuantityAutoZero = quantityAutoZero;
    FQuantityThousand = quantityThousand;
}

// Empty or unparsable text stores 0.0 at once. Otherwise, with 2 known decimals, "3.456" is
// rounded to 3.46. When the column has a limit, a value above it shows the over-limit message and
// stores 0. A value below its negative does the same with the negative-limit message. A
// VariantError also stores 0.
void TdmBase::NumberFieldSetText(Field& Sender, const QString& Text)
{
    double value = 0;
    try {
        const std::optional<double> entered = ParseNumberEntry(Text);
        if (!entered) {
            Sender.setValue(Variant(0.0));
            return;
        }
        const int decimals = FieldDecimals(Sender);
        // Without known decimals the value is kept as entered.
        value = decimals >= 0 ? RoundFloat(decimals, *entered) : *entered;
        if (const std::optional<NumberColumn> column = NumberColumnOf(Sender.fieldName())) {
            if (const std::optional<NumberLimit> limit =
                    ColumnNumberLimit(column->precision, column->scale, decimals)) {
                if (CompareFloat(value, limit->value) > 0) {
                    ShowMessage(QStringLiteral("E"), QStringLiteral("100280"), {Sender.displayLabel(), limit->text});
                    value = 0;
                } else if (CompareFloat(value, -limit->value) < 0) {
                    ShowMessage(QStringLiteral("E"), QStringLiteral("100288"),
                                {Sender.displayLabel(), QLatin1Char('-') + limit->text});
                    value = 0;
                }
            }
        }
    } catch (const qx::VariantError&) {
        value = 0;
    }
    Sender.setValue(Variant(value));
}

// Null shows as empty text. A field covered by no currency registration shows its raw text.
// Otherwise the value is rounded to the currency's decimals and formatted with the money thousand
// and zero options.
void TdmBase::AmountFieldGetText(Field& Sender, QString& Text, bool)
{
    if (Sender.isNull()) {
        Text.clear();
        return;
    }
    const int decimals = CurrencyRegisteredDecimals(Sender);
    if (decimals < 0) {
        Text = Sender.asString();
        return;
    }
    Text = qx::formatFloat(NumberPicture(FMoneyThousand, FMoneyAutoZero, decimals),
                           RoundFloat(decimals, Sender.asFloat()));
}

// Decimals come only from the default or group lists, and the value is formatted without rounding
// first; a field in no list shows its raw text.
void TdmBase::QuantityFieldGetText(Field& Sender, QString& Text, bool)
{
    if (Sender.isNull()) {
        Text.clear();
        return;
    }
    const int decimals = DefaultOrGroupDecimals(Sender.fieldName());
    if (decimals < 0) {
        Text = Sender.asString();
        return;
    }
    Text = qx::formatFloat(NumberPicture(FQuantityThousand, FQuantityAutoZero, decimals), Sender.asFloat());
}

// Groups name their data set; missing data sets and fields, and non-numeric fields, are skipped. A
// field's existing OnGetText or OnSetText is kept, while the edit format is always replaced.
// Negative decimals, such as an unknown currency, also set a display format of 0. Data set events
// are suspended while each set's fields change.
void TdmBase::SetNumberFormats(const QString& Spec, int Decimals, bool UseCurrencyDisplay)
{
    const QString display =
        UseCurrencyDisplay ? QStringLiteral("AmountFieldGetText") : QStringLiteral("QuantityFieldGetText");
    for (const FieldSpecGroup& group : ParseFieldSpec(Spec)) {
        ClientDataSet* dataSet = DataSetNamed(group.dataSetName);
        if (!dataSet) continue;
        TDataSetEventsSuspension events(dataSet);
        for (const QString& name : group.fieldNames) {
            Field* field = dataSet->findField(name);
            if (!field || !field->isNumeric()) continue;
            if (!field->onGetText()) BindFieldEvent(field, QStringLiteral("OnGetText"), display);
            field->setEditFormat(NumberEditFormatFor(Decimals));
            if (Decimals < 0) field->setDisplayFormat(NumberDisplayFormat(0));
            if (!field->onSetText())
                BindFieldEvent(field, QStringLiteral("OnSetText"), QStringLiteral("NumberFieldSetText"));
        }
    }
}

// Cached after the first read; an empty value is read again on every call.
QString TdmBase::AmountDigitsSetting()
{
    if (FAmountDigitsSetting.isEmpty()) FAmountDigitsSetting = SysValue(QStringLiteral("sys068"));
    return FAmountDigitsSetting;
}

// The default list wins over the groups. The groups are searched in the container's order, and the
// first one naming the field as a whole word returns its key. -1 means the field is in no list.
int TdmBase::DefaultOrGroupDecimals(const QString& fieldName)
{
    if (ContainsWholeWord(FDefaultDecimalFields, fieldName))
        return numberOr(AmountDigitsSetting(), kDefaultAmountDigits);
    for (auto it = FDecimalGroups.constBegin(); it != FDecimalGroups.constEnd(); ++it)
        if (ContainsWholeWord(it.value(), fieldName)) return it.key();
    return -1;
}

// The first registration whose spec names the field decides, so registration order matters; -1
// when none does.
int TdmBase::CurrencyRegisteredDecimals(const Field& field)
{
    for (const CurrencyRegistration& registration : FCurrencyFields) {
        if (!ContainsWholeWord(registration.spec, field.fieldName())) continue;
        const QString code = CurrencyCodeOf(registration, CurrencyFieldNamed(registration.currencyField));
        return CurrencyDecimals(code, registration.digitType);
    }
    return -1;
}

// Default and group decimals take precedence over currency decimals.
int TdmBase::FieldDecimals(const Field& Field)
{
    const int decimals = DefaultOrGroupDecimals(Field.fieldName());
    return decimals >= 0 ? decimals : CurrencyRegisteredDecimals(Field);
}

// If the query fails, the map stays as it was. Rows with fewer than three cells or no name are
// skipped. A name already present keeps its earlier limits. Precision or scale that is not an
// integer becomes 0.
void TdmBase::LoadNumberFormats(const QString& TableName)
{
    Variant answer;
    if (!GeneralQuery(QStringLiteral("NUMFD"), QStringLiteral("01"), answer, Variant::array({TableName}))) return;
    for (const QList<Variant>& cells : AnswerRows(answer)) {
        if (cells.size() < 3) continue;
        const QString name = qx::varToStr(cells[0]).trimmed();
        if (name.isEmpty() || NumberColumnOf(name)) continue;
        SetNumberColumn(name, numberOr(qx::varToStr(cells[1]), 0), numberOr(qx::varToStr(cells[2]), 0));
    }
}

int TdmBase::CurrencyDecimals(const QString& Code, TCurrencyDigitType DigitType)
{
    const QString code = Code.trimmed();
    if (!FCurrencySettings.contains(code)) {
        // The placeholder is stored before the call, so a code with no row, or an empty answer,
        // yields -1 from then on without asking the server again.
        FCurrencySettings.insert(code, TCurrencySetting{code, {-1, -1, -1, -1}});
        // The code comes from a field the user typed: it stays one literal of the statement.
        const Variant answer = CounterCall(
            QStringLiteral("SimpleSql"),
            Variant::array(
                {QStringLiteral("select top 1 MF001,MF003,MF004,MF005,MF006 from $$CMSMF CMSMF where MF001=%1")
                     .arg(qx::QuotedSqlText(code)),
                 QStringLiteral("MF001,MF003,MF004,MF005,MF006"), ThirdLogin(), QStringLiteral("N")}));
        for (const QList<Variant>& cells : AnswerRows(answer)) {
            if (cells.size() < 5) continue;
            TCurrencySetting setting;
            setting.code = qx::varToStr(cells[0]).trimmed();
            // Cells 1 to 4 fill decimals[0] to decimals[3]; a cell that is no integer gives -1 for
            // that digit type.
            for (int i = 0; i < 4; ++i) setting.decimals[i] = numberOr(qx::varToStr(cells[i + 1]), -1);
            FCurrencySettings.insert(setting.code, setting);
        }
    }
    return FCurrencySettings.value(code).digits(DigitType);
}

// Appends without checking for duplicates; see CurrencyRegisteredDecimals for why the order
// counts.
void TdmBase::RegisterCurrencyFields(const QString& CurrencyField, TCurrencyDigitType DigitType, const QString& Spec)
{
    FCurrencyFields.append(CurrencyRegistration{CurrencyField.trimmed(), DigitType, Spec});
}

// Every matching spec is returned, joined with ';'.
QString TdmBase::CurrencyFieldSpec(const QString& CurrencyField, TCurrencyDigitType DigitType) const
{
    QStringList specs;
    for (const CurrencyRegistration& registration : FCurrencyFields)
        if (registration.digitType == DigitType &&
            registration.currencyField.compare(CurrencyField.trimmed(), Qt::CaseInsensitive) == 0)
            specs << registration.spec;
    return specs.join(QLatin1Char(';'));
}

// SYS003 never maps to a field. Otherwise the first field in any data set matches when its own
// name, or the data set name followed by it ("cdsMainCUR" for field CUR of cdsMain), equals name
// case-insensitively.
Field* TdmBase::CurrencyFieldNamed(const QString& name) const
{
    if (name.compare(QLatin1String("SYS003"), Qt::CaseInsensitive) == 0) return nullptr;
    for (ClientDataSet* dataSet : ClientDataSets()) {
        for (Field* field : dataSet->fields()) {
            if (field->fieldName().compare(name, Qt::CaseInsensitive) == 0 ||
                (dataSet->objectName() + field->fieldName()).compare(name, Qt::CaseInsensitive) == 0)
                return field;
        }
    }
    return nullptr;
}

QString TdmBase::CurrencyCodeOf(const CurrencyRegistration& registration, const Field* currencyField) const
{
    if (registration.currencyField.compare(QLatin1String("SYS003"), Qt::CaseInsensitive) == 0)
        return SysValue(QStringLiteral("SYS003"));
    return currencyField ? currencyField->asString() : QString();
}

// A registration with an empty spec changes nothing.
void TdmBase::ApplyRegistration(const CurrencyRegistration& registration, const QString& code)
{
    if (registration.spec.trimmed().isEmpty()) return;
    SetNumberFormats(registration.spec, CurrencyDecimals(code, registration.digitType), true);
}

// With a changed currency field, only registrations naming that field are applied. With only a
// data set, registrations whose field lies in it are applied. With neither, the applied
// registrations are those whose field exists or which are SYS003. A non-empty code overrides each
// registration's own code.
void TdmBase::ApplyCurrencyFormats(ClientDataSet* DataSet, Field* CurrencyField, const QString& CurrencyCode)
{
    for (const CurrencyRegistration& registration : FCurrencyFields) {
        Field* field = CurrencyFieldNamed(registration.currencyField);
        const bool baseCurrency = registration.currencyField.compare(QLatin1String("SYS003"), Qt::CaseInsensitive) == 0;
        if (CurrencyField && field != CurrencyField) continue;
        if (!CurrencyField && DataSet && (!field || field->dataSet() != DataSet)) continue;
        if (!CurrencyField && !field && !baseCurrency) continue;
        const QString code = CurrencyCode.isEmpty() ? CurrencyCodeOf(registration, field) : CurrencyCode;
        ApplyRegistration(registration, code);
    }
}

// An existing OnChange is kept, so repeated calls do not stack handlers; the handler passes the
// field's new text as the currency code.
void TdmBase::SetupFieldHandlers(Field* Field)
{
    if (!Field || Field->onChange()) return;
    Field->setOnChange(
        [this](qx::Field& changed) { ApplyCurrencyFormats(changed.dataSet(), &changed, changed.asString()); });
}

// A non-text answer gives the defaults silently. Text that cannot be read is logged and gives the
// defaults. Any std::exception also gives the defaults.
void TdmBase::LoadNumberOptions()
{
    NumberOptions options;
    try {
        const Variant answer = CounterCall(
            QStringLiteral("GetUserDefine"),
            Variant::array({CompanyCode(), UserID(), ProgramCode(), QStringLiteral("NumberFieldsSetting")}));
        QString problem;
        const auto read = answer.isText() ? ReadNumberOptions(qx::varToStr(answer), &problem)
                                          : std::optional<NumberOptions>(NumberOptions{});
        if (!read)
            WriteAlertLog(ProgramCode(),
                          QStringLiteral("The user settings \"NumberFieldsSetting\" cannot be read: ") + problem);
        options = read.value_or(NumberOptions{});
    } catch (const std::exception&) {
        options = NumberOptions{};
    }
    SetNumberDisplayOptions(options.moneyAutoZero, options.moneyThousand, options.quantityAutoZero,
                            options.quantityThousand);
}

// ---------------------------------------------------------------- data rights

QString TdmBase::DataRightsFilter(ClientDataSet& dataSet, const QString& keyFields, const QString& table) const
{
    // Moves the cursor to eof; callers put it back. Empty per-record filters are dropped, so two
    // records give "(A) or (B)" and no records give an empty text.
    QStringList terms;
    dataSet.first();
    while (!dataSet.eof()) {
        QString filter;
        BuildKeyFilter(&dataSet, keyFields, filter, table);
        if (!filter.isEmpty()) terms << QLatin1Char('(') + filter + QLatin1Char(')');
        dataSet.next();
    }
    return terms.join(QStringLiteral(" or "));
}

QStringList TdmBase::RecordKeys(ClientDataSet& dataSet, const QString& keyFields, QStringList* allowed)
{
    // Moves the cursor to eof, and key fields the set lacks are left out of the key. With a null
    // allowed list, every record's key counts as denied.
    QStringList denied;
    dataSet.first();
    while (!dataSet.eof()) {
        QList<KeyPart> parts;
        for (const QString& name : keyFields.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const Field* field = dataSet.findField(name.trimmed());
            if (field) parts << KeyPart{field->asString(), field->size()};
        }
        const QString key = RecordKeyText(parts);
        if (!allowed || !IsAllowedKey(key, *allowed)) denied << key;
        dataSet.next();
    }
    return denied;
}

void TdmBase::LogDataRightsError(const QString& text, const std::exception& e) const
{
    WriteAlertLog(ProgramCode(), text + qx::exceptionText(e), QStringLiteral("D"));
}

// A prefix starting with F checks cdsBody1 under D11_KEY and D11_TABLE and ignores the passed data
// set; any other prefix gets an underscore added if missing, so "D12" reads D12_KEY and D12_TABLE.
// A missing, inactive or empty set counts as allowed.
bool TdmBase::CheckBaseDataRights(ClientDataSet* DataSet, const QString& Prefix, QString& Denied)
{
    Denied.clear();
    QString keyName, tableName;
    if (Prefix.trimmed().startsWith(QLatin1Char('F'), Qt::CaseInsensitive)) {
        DataSet = DataSetNamed(QStringLiteral("cdsBody1"));
        keyName = QStringLiteral("D11_KEY");
        tableName = QStringLiteral("D11_TABLE");
    } else {
        QString stem = Prefix.trimmed();
        if (!stem.endsWith(QLatin1Char('_'))) stem += QLatin1Char('_');
        keyName = stem + QStringLiteral("KEY");
        tableName = stem + QStringLiteral("TABLE");
    }
    if (!DataSet || !DataSet->isActive() || DataSet->isEmpty()) return true;
    const QString keyFields = SysValue(keyName);
    const QString table = SysValue(tableName);

    // The cursor position is saved, and controls and events are kept quiet, while the record walks
    // move the cursor; restorePlace acts only while the bookmark is still valid.
    const qx::Bookmark place = DataSet->getBookmark();
    TControlsDisabled controls(DataSet);
    TDataSetEventsSuspension events(DataSet);
    auto restorePlace = [&] {
        if (!place.isNull() && DataSet->bookmarkValid(place)) DataSet->gotoBookmark(place);
    };

    Variant answer;
    const int recordCount = DataSet->recordCount();
    try {
        const QString filter = DataRightsFilter(*DataSet, keyFields, table);
        restorePlace();
        answer = qx::oleInvoke(FAppServer, QStringLiteral("GetBaseLimitedRecs"),
                               {VarToCodePage(Variant(Prefix), kDatabaseCodePage),
                                VarToCodePage(Variant(filter), kDatabaseCodePage), Variant(recordCount)});
    } catch (const qx::EAbort&) {
        // An abort is passed on unchanged; any other failure of the call is logged and treated as
        // allowed.
        throw;
    } catch (const std::exception& e) {
        restorePlace();
        LogDataRightsError(QStringLiteral("BaseCD-876(对单身或子单身加基础数据权限时出错):"), e);
        return true;
    }

    try {
        const QList<Variant> parts = answer.toArray().toList();
        // The first part is the number of allowed records. Zero denies everything as "ALL", and a
        // count equal to the record count allows all without reading keys. Neither return needs a
        // restore, since the cursor was put back before the server call and has not moved since.
        const int allowedCount = parts.value(0).toInt();
        if (allowedCount == 0) {
            Denied = QStringLiteral("ALL");
            return false;
        }
        if (allowedCount == recordCount) return true;
        const Variant keys = VarFromCodePage(parts.value(1), kDatabaseCodePage);
        QStringList allowed;
        // Allowed keys arrive either as an array or as one text that AllowedKeyList splits.
        if (keys.isArray())
            for (const Variant& k : keys.toArray().toList()) allowed << qx::varToStr(k);
        else
            allowed = AllowedKeyList(qx::varToStr(keys));
        // RecordKeys walks the records again, hence the restore that follows.
        Denied = DeniedKeyText(RecordKeys(*DataSet, keyFields, &allowed));
        restorePlace();
        return false;
    } catch (const std::exception& e) {
        restorePlace();
        Denied.clear();
        LogDataRightsError(QStringLiteral("BaseCD-876(解读对单身或子单身加基础数据权限的结果时出错):"), e);
        return true;
    }
}
