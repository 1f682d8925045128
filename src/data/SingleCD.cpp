/*
 * TdmSingle extends TdmBase for a single main dataset. It picks the last key field as the
 * auto-number field, carries field values from a saved record into new ones, applies start values
 * and the host's defaults, and merges stale records on save. It also checks data rights on closing
 * and refreshes record colours. FSingleHost is the owner seen as a TSingleModuleHost and may be
 * null, so every host call is guarded. The two exporters are process-wide callbacks, so setting
 * one affects every instance.
 */
#include "data/SingleCD.h"

#include "lib/AlertLog.h"
#include "platform/core/Exception.h"

using qx::ClientDataSet;
using qx::Field;
using qx::Variant;

namespace {

TdmSingle::TDataSetExporter& plainExporter()
{
    // One exporter per process, shared by every TdmSingle; it stays empty until SetPlainExporter
    // assigns it.
    static TdmSingle::TDataSetExporter exporter;
    return exporter;
}

TdmSingle::TDataSetExporter& formattedExporter()
{
    static TdmSingle::TDataSetExporter exporter;
    return exporter;
}

QStringList keyFieldList(const QString& keyFields)
{
    // Splits on commas, trims each name and drops blanks: "A, ,B " gives ["A", "B"].
    QStringList names;
    for (const QString& name : keyFields.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!name.trimmed().isEmpty()) names << name.trimmed();
    return names;
}

}  // namespace

const QString TdmSingle::kSelectionFieldName = QStringLiteral("MultiSelected");

TdmSingle::TdmSingle(QObject* owner) : TdmBase(owner)
{
    // Null when the owner is not a TSingleModuleHost; the host-dependent steps below are then
    // skipped or use a temporary host.
    FSingleHost = dynamic_cast<TSingleModuleHost*>(owner);
    BindSingleEvents();
}

TdmSingle::~TdmSingle()
{
    DestroyOnce();
}

void TdmSingle::BindSingleEvents()
{
    // The main dataset's after-scroll and reconcile-error events are routed to this class's
    // handlers.
    cdsMain->setHandler(qx::DataSetEvent::AfterScroll, [this](ClientDataSet& d) { cdsMainAfterScroll(d); });
    cdsMain->setOnReconcileError([this](ClientDataSet& d, qx::ReconcileError& e, qx::UpdateKind kind,
                                        qx::ReconcileAction& action) { cdsMainReconcileError(d, e, kind, action); });
}

void TdmSingle::SetPlainExporter(TDataSetExporter exporter)
{
    plainExporter() = std::move(exporter);
}
void TdmSingle::SetFormattedExporter(TDataSetExporter exporter)
{
    formattedExporter() = std::move(exporter);
}

bool TdmSingle::HasFormattedExporter()
{
    return bool(formattedExporter());
}

void TdmSingle::AddDetailDataSet(ClientDataSet* DataSet)
{
    // Null and duplicate datasets are ignored. Entries are guarded pointers, so a freed detail
    // later reads as null and RightsCheckedDetail skips it.
    if (DataSet && !FDetailDataSets.contains(DataSet)) FDetailDataSets << DataSet;
}

// ---------------------------------------------------------------- numbering

void TdmSingle::SetKeyFields(const QString& Text)
{
    TdmBase::SetKeyFields(Text);
    const QStringList keys = keyFieldList(KeyFields());
    FKeyCount = int(keys.size());
    // While auto-numbering, the last key becomes the number field only if none was chosen yet. Its
    // field is no longer marked required.
    if (FAutoNumber && FNumberField.isEmpty() && !keys.isEmpty()) {
        FNumberField = keys.last();
        if (Field* field = cdsMain->findField(FNumberField)) field->setRequired(false);
    }
}

void TdmSingle::SetAutoNumber(bool Flag)
{
    // An unchanged flag keeps the current number field. Otherwise the field is cleared and, when
    // turning on with keys present, re-chosen as the last key.
    if (Flag == FAutoNumber) return;
    FAutoNumber = Flag;
    FNumberField.clear();
    const QStringList keys = keyFieldList(KeyFields());
    if (!Flag || keys.isEmpty()) return;
    FNumberField = keys.last();
    if (Field* field = cdsMain->findField(FNumberField)) field->setRequired(false);
}

void TdmSingle::GetNumberField(QString& Name) const
{
    Name = FNumberField;
}

// ---------------------------------------------------------------- new records

void TdmSingle::SetCarryFields(const QStringList& FieldNames)
{
    // Replaces the whole list; each value stays empty until RememberCarryValues reads the saved
    // record.
    FCarryValues.clear();
    for (const QString& name : FieldNames)
        if (!name.trimmed().isEmpty()) FCarryValues << CarryEntry{name.trimmed(), QString()};
}

QStringList TdmSingle::CarryFields() const
{
    QStringList names;
    for (const CarryEntry& entry : FCarryValues) names << entry.fieldName;
    return names;
}

QString TdmSingle::CarryValue(const QString& FieldName) const
{
    for (const CarryEntry& entry : FCarryValues)
        if (entry.fieldName.compare(FieldName, Qt::CaseInsensitive) == 0) return entry.value;
    return {};
}

void TdmSingle::RememberCarryValues()
{
    for (CarryEntry& entry : FCarryValues) {
        entry.value.clear();
        try {
            const Field* field = cdsMain->findField(entry.fieldName);
            // A value is stored with a trailing space ("ABC" becomes "ABC "), and a null field
            // stores an empty text. SetNewRecordDefaults trims before assigning, so both read back
            // as "ABC" and "".
            if (field && !field->isNull()) entry.value = field->asString() + QLatin1Char(' ');
        } catch (const std::exception&) {
            // A field that cannot be read carries nothing.
        }
    }
}

void TdmSingle::ClearCarryValues()
{
    // A single space trims to an empty text, so new records get empty carry fields until the next
    // save remembers values.
    for (CarryEntry& entry : FCarryValues) entry.value = QStringLiteral(" ");
}

void TdmSingle::AssignQuietly(Field* field, const Variant& value)
{
    try {
        // The read-only flag is lifted for the assignment; an exception drops only this one value.
        qx::setValueLiftingReadOnly(*field, value);
    } catch (const std::exception&) {
        // A carried value the field no longer takes is left out.
    }
}

void TdmSingle::ApplyStartValues()
{
    if (!FStartValues.isArray()) return;
    const qx::VariantArray& values = FStartValues.toArray();
    // Start values must be a 2-D array with at least two rows in the first dimension. Row
    // lowBound(1) holds field names and the next row holds their values, column by column.
    if (values.dimCount() != 2 || values.count(1) < 2) return;
    const int names = values.lowBound(1);
    for (int i = values.lowBound(2); i <= values.highBound(2); ++i) {
        Field* field = cdsMain->findField(qx::varToStr(values.at(names, i)).trimmed());
        // Names without a matching field are skipped. Unlike AssignQuietly, a failing assignment
        // here propagates.
        if (field) qx::setValueLiftingReadOnly(*field, values.at(names + 1, i));
    }
}

void TdmSingle::SetNewRecordDefaults()
{
    TdmBase::SetNewRecordDefaults();
    FAutoNumber = false;
    // The order matters: base defaults, then carried values, then start values, then the host's
    // user defaults and user-defined fields. Each later step overwrites an earlier one on the same
    // field.
    for (const CarryEntry& entry : FCarryValues)
        if (Field* field = cdsMain->findField(entry.fieldName)) AssignQuietly(field, Variant(entry.value.trimmed()));
    ApplyStartValues();
    if (FSingleHost) {
        FSingleHost->ApplyUserDefaults(*cdsMain);
        FillUserDefinedFields(cdsMain, FSingleHost->UserDefinedFields(QStringLiteral("Z01"), QStringLiteral("N")));
    }
}

// ---------------------------------------------------------------- saving

bool TdmSingle::ApplyDataSet(ClientDataSet* DataSet)
{
    // The base save runs inside the stale-record merge. Carry values are remembered only after a
    // successful save in form state 2.
    const bool applied = FStaleMerge.Apply([&] { return TdmBase::ApplyDataSet(DataSet); });
    if (applied && FormState() == 2) RememberCarryValues();
    // Colours are refreshed only when the host manages colours and the colour dataset is open.
    // Form state 2 re-evaluates the current record; other states re-evaluate everything.
    if (FSingleHost && FSingleHost->UsesColorManagement() && cdsMainColor->isActive()) {
        if (FormState() == 2)
            FSingleHost->ApplyColorConditionForRecord();
        else
            FSingleHost->ApplyColorCondition();
        RefreshRecordColor();
    }
    return applied;
}

ClientDataSet* TdmSingle::RightsCheckedDetail() const
{
    // Candidates are cdsMain's nested datasets first, then the registered details still alive. The
    // first whose name is not cdsBody1, in any case, is returned.
    QList<ClientDataSet*> details = cdsMain->nestedDataSets();
    for (const QPointer<ClientDataSet>& detail : FDetailDataSets)
        if (detail) details << detail.data();
    for (ClientDataSet* detail : details)
        if (detail->objectName().compare(QLatin1String("cdsBody1"), Qt::CaseInsensitive) != 0) return detail;
    return nullptr;
}

bool TdmSingle::CanClose()
{
    bool result = TdmBase::CanClose();
    // An empty H11_KEY setting skips the rights check and keeps the base result.
    if (SysValue(QStringLiteral("H11_KEY")).trimmed().isEmpty()) return result;
    ClientDataSet* detail = RightsCheckedDetail();
    if (!detail) return result;
    QString denied;
    if (CheckBaseDataRights(detail, QStringLiteral("H11"), denied)) return result;
    if (denied == QLatin1String("ALL")) {
        ShowMessage(QStringLiteral("E"), QStringLiteral("200570"));
    } else {
        // A denial other than "ALL" is a ';'-separated key list: "K1;K2" is shown as "\n\nK1\nK2".
        const QStringList keys = denied.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        ShowMessage(QStringLiteral("E"), QStringLiteral("200571"),
                    {QStringLiteral("\n\n") + keys.join(QLatin1Char('\n'))});
    }
    return false;
}

QString TdmSingle::FailedSaveText() const
{
    return LanguageText(QStringLiteral("TdmSingle"), QStringLiteral("sFailedSave"), QStringLiteral("保存失败"));
}

void TdmSingle::cdsMainReconcileError(ClientDataSet& DataSet, qx::ReconcileError& E, qx::UpdateKind,
                                      qx::ReconcileAction& Action)
{
    const TStaleRecordMerge::Display display{Host(), DateFormat(), DateSeparator()};
    TStaleRecordResolver* resolver = FSingleHost ? FSingleHost->StaleRecordResolver() : nullptr;
    const bool stale = TStaleRecordMerge::IsStale(E);
    // A stale-record error is offered to the merge only when the host supplies a resolver.
    // Otherwise, or when the merge does not settle it, an error box is shown.
    const bool settled = stale && resolver && FStaleMerge.Reconcile(DataSet, E, Action, *resolver, display);
    if (!settled) {
        // Stale errors get the refusal text built from the record; other errors show the server
        // message through OutputText.
        const QString message = stale ? TStaleRecordMerge::RefusalText(DataSet, E, display) : OutputText(E.message);
        if (FSingleHost)
            FSingleHost->ShowErrorBox(message);
        else
            TSingleModuleHost().ShowErrorBox(message);
    }
    const QString label = QStringLiteral("Single") + FailedSaveText();
    // Both log lines are written whether or not the error was settled.
    WriteAlertLog(ProgramCode(), label + QStringLiteral("Context :") + E.context, QStringLiteral("D"));
    WriteAlertLog(ProgramCode(), label + QStringLiteral("PreviousError :") + QString::number(E.previousError),
                  QStringLiteral("D"));
}

// ---------------------------------------------------------------- browsing

void TdmSingle::cdsMainBeforeOpen(ClientDataSet& DataSet)
{
    TdmBase::cdsMainBeforeOpen(DataSet);
    // The selection field is added on every open, before it is looked up; FSelectionField is null
    // if it was not created.
    AddSelectionField();
    FSelectionField = cdsMain->findField(kSelectionFieldName);
    if (FSingleHost) FSingleHost->PrepareGridColumns(DataSet);
}

void TdmSingle::cdsMainAfterScroll(ClientDataSet& DataSet)
{
    // Colour refresh is skipped while the host is loading, but the base after-scroll always runs.
    if (!FSingleHost || !FSingleHost->IsLoading()) RefreshRecordColor();
    TdmBase::cdsMainAfterScroll(DataSet);
}

void TdmSingle::FetchAll(ClientDataSet* DataSet)
{
    if (!DataSet || !DataSet->isActive()) return;
    // Packets are fetched until none remain or one brings no records; the cursor then returns to
    // the first record.
    while (DataSet->hasMorePackets())
        if (DataSet->getNextPacket() == 0) break;
    DataSet->first();
}

// ---------------------------------------------------------------- exports

bool TdmSingle::TellWhenNothingToExport(const ClientDataSet* DataSet)
{
    // A null, closed or empty dataset shows message 000032 with the translated text and returns
    // true.
    if (DataSet && DataSet->isActive() && !DataSet->isEmpty()) return false;
    // An export of nothing would leave the user wondering where the file is.
    const QString text = QStringLiteral("没有资料可以汇出！");
    ShowMessage(
        QStringLiteral("E"), QStringLiteral("000032"),
        {Host() ? Host()->LanguageText(QStringLiteral("TfrmSingle"), QStringLiteral("sNothingToExport"), text) : text});
    return true;
}

bool TdmSingle::ExportPlain(ClientDataSet* DataSet, QObject* Owner, bool Flag)
{
    if (TellWhenNothingToExport(DataSet)) return true;
    // True both after the nothing-to-export message and when the exporter succeeds. False when no
    // exporter is registered or the exporter itself returns false.
    if (!plainExporter()) return false;
    return plainExporter()(*this, *DataSet, Owner, Flag);
}

bool TdmSingle::ExportFormatted(ClientDataSet* DataSet, QObject* Owner, bool Formatted)
{
    if (TellWhenNothingToExport(DataSet)) return true;
    if (!formattedExporter()) return false;
    return formattedExporter()(*this, *DataSet, Owner, Formatted);
}
