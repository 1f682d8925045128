#pragma once
// TdmSingle: the data module of single-table maintenance screens. On top of
// the base data module it carries values from one saved record into the
// next new one, numbers the last key field automatically when asked, sorts
// the browse set by a clicked column (a second click reverses the order, a
// third restores it), adds the selection column used by batch commands,
// writes refused saves to the alert log, keeps the colour conditions of the
// current record up to date, fills computed user-defined fields and checks
// the user's data rights before saving.
//
// What it needs of its form beyond TDataModuleHost goes through
// TSingleModuleHost (SingleModuleHost.h).

#include "data/BaseCD.h"
#include "data/SingleModuleHost.h"
#include "data/StaleRecordMerge.h"

#include <QPointer>

#include <functional>

class TdmSingle : public TdmBase {
    Q_OBJECT

public:
    explicit TdmSingle(QObject* owner = nullptr);
    ~TdmSingle() override;

    // The name of the selection column.
    static const QString kSelectionFieldName;  // "MultiSelected"
    // The index that orders the browse set descending by a clicked column
    // is named after the column.

    // Replaces the host found through the owner (tests, or a form that
    // serves the data module through another object).
    void SetSingleHost(TSingleModuleHost* host) { FSingleHost = host; }
    TSingleModuleHost* SingleHost() const { return FSingleHost; }
    // How many times a save merges and applies again when other users keep
    // saving the same record.
    void SetMaxApplyRounds(int rounds) { FStaleMerge = TStaleRecordMerge(rounds); }

    // The worksheet writers live in the export unit, which registers them
    // here; Flag is the caller's flag (plain) or Formatted (formatted).
    using TDataSetExporter = std::function<bool(TdmSingle& dm, qx::ClientDataSet& dataSet, QObject* owner, bool flag)>;
    static void SetPlainExporter(TDataSetExporter exporter);
    static void SetFormattedExporter(TDataSetExporter exporter);
    static bool HasFormattedExporter();

    // A detail dataset of cdsMain whose records the data rights check
    // before a save (this runtime nests no datasets, so a screen with
    // details declares them).
    void AddDetailDataSet(qx::ClientDataSet* DataSet);

    // ---- virtual operations (after the base data module's)
    // Numbers the last key field automatically (it is then not required).
    virtual void SetAutoNumber(bool Flag);
    // Gives the fields named by the start values their values.
    virtual void ApplyStartValues();
    virtual void GetNumberField(QString& Name) const;
    // The browse set as a worksheet file without formats. True when nothing
    // had to be written (closed or empty dataset) or the file was written;
    // false without a registered writer.
    virtual bool ExportPlain(qx::ClientDataSet* DataSet, QObject* Owner, bool Flag);
    // The browse set to the spreadsheet application with formats.
    virtual bool ExportFormatted(qx::ClientDataSet* DataSet, QObject* Owner, bool Formatted);
    // Fetches every packet the server still holds, then goes to the first
    // record.
    virtual void FetchAll(qx::ClientDataSet* DataSet);
    // The decimals of the first decimal group 0..10 naming the field, else
    // Default.
    virtual int GroupDecimals(const QString& FieldName, int Default);
    // The text a combo-box column shows for Value: the display part of the
    // first item of the form's combo box containing Value when the field's
    // grid control type is "CustomEdit", else Value itself.
    virtual void ComboDisplayText(qx::ClientDataSet* DataSet, QObject* Owner, QString& Text, const QString& Value,
                                  const QString& FieldName);
    // Number formats of the fields registered for the company's base
    // currency ("SYS003"), for each of the four digit types.
    virtual void ApplyBaseCurrencyFormats();

    // ---- overridden
    void SetNewRecordDefaults() override;
    void SetKeyFields(const QString& Text) override;
    bool ApplyDataSet(qx::ClientDataSet* DataSet) override;
    // False when the user's data rights refuse some detail records (the
    // message has been shown).
    bool CanClose() override;

    // ---- carried values
    // The fields of cdsMain whose values carry into the next new record.
    void SetCarryFields(const QStringList& FieldNames);
    QStringList CarryFields() const;
    // The carried value of a field as stored: the last saved text followed
    // by one blank, or empty.
    QString CarryValue(const QString& FieldName) const;
    void RememberCarryValues();
    void ClearCarryValues();

    // ---- start values: a two-dimensional array, row 0 field names, row 1
    // values (the host's start parameter).
    void SetStartValues(const qx::Variant& Values) { FStartValues = Values; }
    const qx::Variant& StartValues() const { return FStartValues; }

    bool AutoNumber() const { return FAutoNumber; }
    int KeyCount() const { return FKeyCount; }

    // ---- sorting
    // Called on a title click: first ascending by the field, again
    // descending, again ascending. An empty name restores the default order.
    void SortByField(const QString& FieldName);
    qx::Field* SortField() const { return FSortField; }
    // True unless the sort is descending.
    bool SortedAscending() const;
    // Index field names of the default order.
    void SetDefaultIndex(const QString& FieldNames) { FDefaultIndex = FieldNames; }
    QString DefaultIndex() const { return FDefaultIndex; }

    // ---- selection column
    void AddSelectionField();
    qx::Field* SelectionField() const { return FSelectionField; }
    void SetShowSelection(bool Flag);
    bool ShowSelection() const { return FShowSelection; }

    // ---- colours and user-defined fields
    virtual void RefreshRecordColor();
    // Computes each definition's value on the server from the current texts
    // of its related fields and writes it into its field of DataSet (a
    // definition whose field DataSet lacks is computed, not written). The
    // first failing assignment shows E 000032; later ones stay silent.
    void FillUserDefinedFields(qx::ClientDataSet* DataSet, const TUDFFields& Fields);
    // The value the server computes for a formula with its related values;
    // none when the server fails or answers no row.
    std::optional<qx::Variant> QueryUDFValue(const QString& Formula, const QStringList& RelatedValues);
    // The same for a definition, its related values taken from the record
    // (or, for another table's fields, from Values: name=value lines).
    std::optional<qx::Variant> ComputeUDFValue(const TUDFField& Definition, const QStringList& Values = {});

    // ---- cdsMain's events
    void cdsMainBeforeOpen(qx::ClientDataSet& DataSet) override;
    virtual void cdsMainAfterScroll(qx::ClientDataSet& DataSet);
    void cdsMainReconcileError(qx::ClientDataSet& DataSet, qx::ReconcileError& E, qx::UpdateKind UpdateKind,
                               qx::ReconcileAction& Action);

protected:
    // The label of the alert-log lines of a refused save.
    QString FailedSaveText() const;

private:
    // True, after telling the user, when the dataset holds nothing to export.
    bool TellWhenNothingToExport(const qx::ClientDataSet* DataSet);

    void BindSingleEvents();
    void SelectionFieldGetText(qx::Field& Sender, QString& Text, bool DisplayText);
    bool IsSortable(const qx::Field& field) const;
    void SortAscending(qx::Field* field);
    void SortDescending(qx::Field* field);
    // Scrolls one record forward and back with the data source quiet, so
    // that the controls see the re-ordered set.
    void NudgeCursor();
    void AssignQuietly(qx::Field* field, const qx::Variant& value);
    qx::ClientDataSet* RightsCheckedDetail() const;

    struct CarryEntry {
        QString fieldName;
        QString value;  // the last saved text + " ", or empty
    };
    QList<CarryEntry> FCarryValues;
    bool FAutoNumber = false;
    QString FNumberField;
    QPointer<qx::Field> FSortField;
    QPointer<qx::Field> FSelectionField;
    int FKeyCount = 0;
    qx::Variant FStartValues;
    QString FDefaultIndex;
    bool FShowSelection = false;
    TSingleModuleHost* FSingleHost = nullptr;
    QList<QPointer<qx::ClientDataSet>> FDetailDataSets;
    TStaleRecordMerge FStaleMerge;
};
