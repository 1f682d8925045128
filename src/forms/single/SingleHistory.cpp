/*
 * Fetches the current record's versions and the program's deleted records from the application
 * server, and restores a chosen one into the main dataset. Both windows get rows built here, with
 * values as the grid shows them. Their choice passes through the host's BeginChange or BeginAdd
 * before FillRecord writes the values. Key fields never include COMPANY. For the history they are
 * sent to the server as one array, and deleted records' key values are matched to them by
 * position. Each server call converts its arguments and result through the database code page
 * under a wait cursor.
 */
#include "forms/single/SingleHistory.h"

#include "data/AuditFields.h"
#include "data/SingleCD.h"
#include "data/WaitCursor.h"
#include "display/SingleFieldColors.h"
#include "forms/single/DeletedRecordsCF.h"
#include "forms/single/RecordHistoryCF.h"
#include "lib/FieldWidth.h"
#include "lib/Variants.h"
#include "platform/core/Dispatch.h"
#include "platform/dataset/ClientDataSet.h"

#include <QDate>
#include <QWidget>

namespace {

// Compared case-insensitively and dropped from the key list.
const QString kCompanyField = QStringLiteral("COMPANY");

// The dialog is freed however its run ends.
template <class Dialog>
struct DialogRun {
    Dialog* dialog;
    // Declared as a const local around the CreateForm result, so the dialog is freed on a normal
    // return and when an exception leaves the method.
    ~DialogRun() { dialog->Free(); }
};

}  // namespace

TSingleHistory::TSingleHistory(TSingleHistoryHost& Form) : m_form(Form) {}

QStringList TSingleHistory::KeyFields() const
{
    TdmSingle* dm = m_form.DataModule();
    // Without a data module the key list is empty.
    QStringList keys = dm ? KeyFieldNames(dm->KeyFields()) : QStringList();
    keys.removeIf([](const QString& name) { return name.compare(kCompanyField, Qt::CaseInsensitive) == 0; });
    return keys;
}

qx::Variant TSingleHistory::CallServer(const QString& Method, const QList<qx::Variant>& Arguments) const
{
    TdmSingle* dm = m_form.DataModule();
    if (!dm) return {};
    // The wait cursor lasts for the whole server round trip.
    const TWaitCursor wait;
    QList<qx::Variant> arguments;
    // Each argument is converted to the database code page, and the reply is converted back before
    // parsing.
    for (const qx::Variant& argument : Arguments) arguments << VarToCodePage(argument, kDatabaseCodePage);
    return VarFromCodePage(qx::oleInvoke(dm->AppServer(), Method, arguments), kDatabaseCodePage);
}

QList<TRecordVersion> TSingleHistory::FetchHistory() const
{
    const qx::ClientDataSet* ds = m_form.DataModule()->cdsMain;
    QList<qx::Variant> keyValues;
    // One string per key field, in KeyFields order, read from the current record.
    for (const QString& key : KeyFields()) keyValues << qx::Variant(ds->fieldByName(key)->asString());
    return ParseRecordHistory(CallServer(QStringLiteral("GetRecordHistory"), {qx::Variant::array(keyValues)}));
}

QList<TDeletedRecord> TSingleHistory::FetchDeleted(const QString& FromDate, const QString& ToDate) const
{
    // The dates pass as given; ShowDeletedRecords sends them as yyyyMMdd.
    return ParseDeletedRecords(
        CallServer(QStringLiteral("GetDeletedRecords"), {qx::Variant(FromDate), qx::Variant(ToDate)}));
}

QString TSingleHistory::ShownValue(const QString& FieldName, const qx::Variant& Value) const
{
    const qx::Field* field = m_form.DataModule()->cdsMain->findField(FieldName);
    // A field in the dataset takes the host's grid text. For any other name, an empty or null
    // value gives empty text and other values plain text. Both results then go through FromDBText.
    const QString text =
        field ? m_form.GridText(*field, Value) : (Value.isEmptyOrNull() ? QString() : qx::varToStr(Value));
    return m_form.FromDBText(text);
}

QString TSingleHistory::FieldLabel(const QString& FieldName) const
{
    const qx::Field* field = m_form.DataModule()->cdsMain->findField(FieldName);
    // A name not in the dataset is shown as it is.
    return field ? field->displayLabel() : FieldName;
}

bool TSingleHistory::IsRestoredField(const QString& FieldName, bool NewRecord) const
{
    if (IsAuditFieldName(FieldName) || !m_form.DataModule()->cdsMain->findField(FieldName)) return false;
    // Key fields are set only on a new record, so a version restore never changes the key of the
    // record it edits.
    return NewRecord || !KeyFields().contains(FieldName, Qt::CaseInsensitive);
}

// ---------------------------------------------------------------- versions

void TSingleHistory::ShowRecordHistory()
{
    TdmSingle* dm = m_form.DataModule();
    // Needs an open, non-empty dataset with a current record.
    if (!dm || !dm->cdsMain->isActive() || dm->cdsMain->isEmpty()) return;
    const QList<TRecordVersion> versions = FetchHistory();
    // The audit stamps are the version's own when and who.
    const auto shownChanges = [&versions](int index) {
        QList<TFieldChange> changes = versions.value(index).changes;
        changes.removeIf([](const TFieldChange& change) { return IsAuditFieldName(change.field); });
        return changes;
    };
    QList<THistoryVersionRow> rows;
    // Rows run parallel to `versions`, so the dialog's chosen index indexes `versions` directly;
    // each row counts only the non-audit changes.
    for (int i = 0; i < versions.size(); ++i)
        rows << THistoryVersionRow{versions[i].at, versions[i].user, versions[i].operation, IsRestorable(versions[i]),
                                   int(shownChanges(i).size())};
    // Given to the dialog as a function and called per version while it is shown. The captures by
    // reference stay valid because the dialog runs modally inside this method.
    const auto changesOf = [this, &shownChanges](int index) {
        QList<THistoryChangeRow> texts;
        for (const TFieldChange& change : shownChanges(index))
            texts << THistoryChangeRow{FieldLabel(change.field), ShownValue(change.field, change.oldValue),
                                       ShownValue(change.field, change.newValue)};
        return texts;
    };
    const DialogRun<TfrmRecordHistory> run{CreateForm<TfrmRecordHistory>(&m_form.Window())};
    run.dialog->SetVersions(rows, changesOf, m_form.MayChangeRecord());
    // A cancel, or OK with no version chosen, changes nothing.
    if (run.dialog->ShowModal() != qx::mrOk || run.dialog->ChosenVersion() < 0) return;
    RestoreVersion(versions, run.dialog->ChosenVersion());
}

void TSingleHistory::RestoreVersion(const QList<TRecordVersion>& Versions, int Index)
{
    // An out-of-range index gives value()'s default version. A restore also needs change rights
    // and a change that actually started.
    if (!IsRestorable(Versions.value(Index)) || !m_form.MayChangeRecord() || !m_form.BeginChange()) return;
    FillRecord(ValuesAfterVersion(Versions, Index), false);
}

// ---------------------------------------------------------------- deleted records

void TSingleHistory::ShowDeletedRecords()
{
    if (!m_form.DataModule()) return;
    const QStringList keys = KeyFields();
    QStringList keyLabels;
    for (const QString& key : keys) keyLabels << FieldLabel(key);
    // Replaced by each search in the window, so ChosenRecord indexes the most recent search's
    // list.
    QList<TDeletedRecord> records;  // those the window lists
    auto find = [this, &records, keys](const QString& from, const QString& to) {
        records = FetchDeleted(from, to);
        QList<TDeletedRecordRow> rows;
        for (const TDeletedRecord& record : records) {
            TDeletedRecordRow row{record.at, record.user, {}};
            for (int i = 0; i < keys.size(); ++i)
                row.keyTexts << ShownValue(keys[i], qx::Variant(record.keyValues.value(i)));
            rows << row;
        }
        return rows;
    };
    const QDate today = QDate::currentDate();
    const DialogRun<TfrmDeletedRecords> run{CreateForm<TfrmDeletedRecords>(&m_form.Window())};
    // The search starts kDeletedPeriodDays before today and ends today, both as yyyyMMdd text.
    run.dialog->Prepare(keyLabels, find, today.addDays(-kDeletedPeriodDays).toString(QStringLiteral("yyyyMMdd")),
                        today.toString(QStringLiteral("yyyyMMdd")), m_form.MayAddRecord());
    if (run.dialog->ShowModal() != qx::mrOk) return;
    const int chosen = run.dialog->ChosenRecord();
    // The choice is checked against the last fetched list before use.
    if (chosen >= 0 && chosen < records.size()) RestoreDeleted(records[chosen]);
}

void TSingleHistory::RestoreDeleted(const TDeletedRecord& Record)
{
    if (!m_form.MayAddRecord() || !m_form.BeginAdd()) return;
    QMap<QString, qx::Variant> values = Record.fields;
    const QStringList keys = KeyFields();
    // Key values overlay the record's fields by upper-cased key name, by position; surplus keys or
    // values are ignored.
    for (int i = 0; i < keys.size() && i < Record.keyValues.size(); ++i)
        values.insert(keys[i].toUpper(), qx::Variant(Record.keyValues[i]));
    FillRecord(values, true);
}

void TSingleHistory::FillRecord(const QMap<QString, qx::Variant>& Values, bool NewRecord)
{
    qx::ClientDataSet* ds = m_form.DataModule()->cdsMain;
    // The key first, in its order: the other fields' checks may read it.
    QStringList order;
    // Values are looked up by upper-cased names, so the map's keys must be upper case to match.
    for (const QString& key : KeyFields())
        if (Values.contains(key.toUpper())) order << key.toUpper();
    // After the keys, the remaining names follow in the map's own key order.
    for (auto it = Values.begin(); it != Values.end(); ++it)
        if (!order.contains(it.key())) order << it.key();
    try {
        for (const QString& name : order) {
            if (!IsRestoredField(name, NewRecord)) continue;
            qx::Field* field = ds->fieldByName(name);
            const qx::Variant& value = Values[name];
            // On an existing record, a value whose text equals the current one is skipped; null or
            // empty counts as empty text.
            if (!NewRecord && qx::varToStr(field->value()) == (value.isEmptyOrNull() ? QString() : qx::varToStr(value)))
                continue;
            qx::setValueLiftingReadOnly(*field, value);
        }
    } catch (...) {
        // A value the record's checks refuse has been told: nothing half
        // restored stays behind.
        m_form.CancelEditing();
        // The exception passes on to the caller after the cancel.
        throw;
    }
}
