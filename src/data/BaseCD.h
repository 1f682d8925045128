#pragma once
// TdmBase: the data module of a document screen. On top of the radical data
// module it holds the main dataset cdsMain and the colour dataset, the
// program's description from the server (main table, key fields, select
// texts), the number formats of numeric fields (column limits, decimals by
// group, by currency and by the company's default), the user's number
// display options, row-level data rights and the event handlers of cdsMain
// that tie the data module to its form.

#include "data/RadicalCD.h"
#include "data/SocketRemoteServer.h"
#include "platform/dataset/DataSource.h"

#include <QHash>
#include <QMap>

// The four kinds of decimals a currency defines.
enum TCurrencyDigitType { cdtPrice, cdtMoney, cdtUnitCost, cdtCostsAmount };

// The decimals of one currency, by digit type; -1 where unknown.
struct TCurrencySetting {
    QString code;
    int decimals[4] = {-1, -1, -1, -1};
    int digits(TCurrencyDigitType type) const { return decimals[type]; }
};

class TdmBase : public TdmRadical {
    Q_OBJECT

public:
    explicit TdmBase(QObject* owner = nullptr);
    ~TdmBase() override;

    // ---- designed components
    qx::ClientDataSet* cdsMain = nullptr;
    qx::DataSource* dsMain = nullptr;
    qx::ClientDataSet* cdsMainColor = nullptr;
    qx::DataSource* dsMainColor = nullptr;

    QString MainTable() const { return FMainTable; }
    QString KeyFields() const { return FKeyFields; }
    QString SelectColumns() const { return FSelectColumns; }
    QString JoinClause() const { return FJoinClause; }
    QString DetailColumns() const { return FDetailColumns; }
    int RecCount() const { return FRecCount; }
    bool FetchOnScroll() const { return FFetchOnScroll; }
    void SetFetchOnScroll(bool on) { FFetchOnScroll = on; }

    // ---- virtual operations
    virtual bool IsLocalServer() const;
    virtual void SetKeyFields(const QString& Text);
    virtual void SetMasterSelect(const QString& Text);
    virtual void SetDetailSelect(const QString& Text);
    virtual void LoadNumberFormats(const QString& TableName);
    // Number formats of the fields registered for the currency field (or,
    // without one, for every currency field of the dataset; a nil dataset
    // matches every field), with the currency's decimals.
    virtual void ApplyCurrencyFormats(qx::ClientDataSet* DataSet, qx::Field* CurrencyField = nullptr,
                                      const QString& CurrencyCode = {});
    virtual void SetupFieldHandlers(qx::Field* Field);
    // False when the user may not see some records of the dataset; Denied
    // is then "ALL" or the refused keys ("k1;k2;k3;k4;...").
    virtual bool CheckBaseDataRights(qx::ClientDataSet* DataSet, const QString& Prefix, QString& Denied);
    virtual bool CanClose();
    using TdmRadical::ShowAuditFields;
    virtual void ShowAuditFields(bool Show);
    int AfterConnect() override;

    // ---- cdsMain's events
    void cdsMainNewRecord(qx::ClientDataSet& DataSet);
    void cdsMainAfterEdit(qx::ClientDataSet& DataSet);
    void cdsMainBeforePost(qx::ClientDataSet& DataSet);
    void cdsMainBeforeScroll(qx::ClientDataSet& DataSet);
    void cdsMainAfterScroll(qx::ClientDataSet& DataSet);
    void cdsMainAfterOpen(qx::ClientDataSet& DataSet);
    virtual void cdsMainBeforeOpen(qx::ClientDataSet& DataSet);

    // ---- numbers
    void NumberFieldSetText(qx::Field& Sender, const QString& Text);
    void AmountFieldGetText(qx::Field& Sender, QString& Text, bool DisplayText);
    void QuantityFieldGetText(qx::Field& Sender, QString& Text, bool DisplayText);
    // Spec: "cdsMain:UDF51,UDF52;cdsBody1:..."; Decimals -1 for unknown.
    void SetNumberFormats(const QString& Spec, int Decimals, bool UseCurrencyDisplay);
    // Decimals of a field: the company default ("sys068") for fields of the
    // default list, the decimal groups, then the currency registrations;
    // -1 when none names the field.
    int FieldDecimals(const qx::Field& Field);
    int CurrencyDecimals(const QString& Code, TCurrencyDigitType DigitType);
    void LoadNumberOptions();

    // Which fields take which decimals (filled by the screens).
    void SetDefaultDecimalFields(const QString& FieldList) { FDefaultDecimalFields = FieldList; }
    void SetDecimalGroup(int Decimals, const QString& FieldList) { FDecimalGroups[Decimals] = FieldList; }
    QString DecimalGroup(int Decimals) const { return FDecimalGroups.value(Decimals); }
    // The fields of Spec take the decimals of DigitType of the currency in
    // CurrencyField ("cdsMainMB004", "MB004", or "SYS003" for the company's
    // base currency).
    void RegisterCurrencyFields(const QString& CurrencyField, TCurrencyDigitType DigitType, const QString& Spec);
    // The field setting registered for the currency field and digit
    // type (empty when none).
    QString CurrencyFieldSpec(const QString& CurrencyField, TCurrencyDigitType DigitType) const;

    bool MoneyAutoZero() const { return FMoneyAutoZero; }
    bool MoneyThousand() const { return FMoneyThousand; }
    bool QuantityAutoZero() const { return FQuantityAutoZero; }
    bool QuantityThousand() const { return FQuantityThousand; }
    void SetNumberDisplayOptions(bool moneyAutoZero, bool moneyThousand, bool quantityAutoZero, bool quantityThousand);

    // Precision and scale of a numeric column, as loaded from "NUMFD".
    struct NumberColumn {
        int precision = 0;
        int scale = 0;
    };
    void SetNumberColumn(const QString& FieldName, int Precision, int Scale);
    std::optional<NumberColumn> NumberColumnOf(const QString& FieldName) const;

    // The dataset a component name stands for (cdsMain, cdsBody1 ...).
    qx::ClientDataSet* DataSetNamed(const QString& name) const;

protected:
    void DataModuleDestroy() override;

private:
    struct CurrencyRegistration {
        QString currencyField;
        TCurrencyDigitType digitType;
        QString spec;
    };

    void BindMainEvents();
    QString AmountDigitsSetting();
    int DefaultOrGroupDecimals(const QString& fieldName);
    int CurrencyRegisteredDecimals(const qx::Field& field);
    // The field a currency registration names, or nullptr ("SYS003" has none).
    qx::Field* CurrencyFieldNamed(const QString& name) const;
    QString CurrencyCodeOf(const CurrencyRegistration& registration, const qx::Field* currencyField) const;
    void ApplyRegistration(const CurrencyRegistration& registration, const QString& code);
    void FetchWithLinksSuspended(qx::ClientDataSet& dataSet);
    QString DataRightsFilter(qx::ClientDataSet& dataSet, const QString& keyFields, const QString& table) const;
    QStringList RecordKeys(qx::ClientDataSet& dataSet, const QString& keyFields, QStringList* allowed = nullptr);
    void LogDataRightsError(const QString& text, const std::exception& e) const;

    TSocketRemoteServer* m_remoteServer = nullptr;

    bool FFetchOnScroll = true;
    QMap<QString, NumberColumn> FNumberFormats;  // by upper-case field name
    QString FDefaultDecimalFields;
    QMap<int, QString> FDecimalGroups;
    QHash<QString, TCurrencySetting> FCurrencySettings;  // by currency code
    QList<CurrencyRegistration> FCurrencyFields;
    bool FMoneyAutoZero = true;
    bool FMoneyThousand = true;
    bool FQuantityAutoZero = true;
    bool FQuantityThousand = true;
    QString FMainTable;
    QString FKeyFields;
    QString FSelectColumns;
    QString FJoinClause;
    QString FDetailColumns;
    int FRecCount = 0;
    QString FAmountDigitsSetting;
};
