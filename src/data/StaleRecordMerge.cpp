/*
 * Settles saves that the server refused because another user changed or deleted the record.
 * IsStale picks those errors out. For a change, Reconcile merges original, new and server values
 * over the non-audit fields and asks the resolver about conflicts. For a deletion, it asks whether
 * to add the record again, drop it or keep it. MergeChange and SettleDeleted set m_applyAgain,
 * which Apply reads after each applyOnce call, so they take effect only when invoked while that
 * call runs. RefusalText words the message for a change that stays refused.
 */
#include "data/StaleRecordMerge.h"

#include "data/AuditFields.h"
#include "data/DataModuleHost.h"
#include "data/DateFieldTexts.h"
#include "data/MergeTexts.h"
#include "platform/dataset/Field.h"
#include "platform/wire/ApplyErrorCodes.h"

using qx::ClientDataSet;
using qx::MergeSide;
using qx::ReconcileError;
using qx::RecordMerge;
using qx::Variant;
using qx::VariantList;

namespace {

// Matches case-insensitively by position in the field definitions, which is also the position in
// each value list; -1 when absent.
int fieldIndex(const ClientDataSet& dataSet, const QString& name)
{
    const QList<qx::FieldDef>& defs = dataSet.fieldDefs();
    for (int i = 0; i < defs.size(); ++i)
        if (defs[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// Every field of the record but the audit fields, which the server keeps.
QList<int> mergedFields(const ClientDataSet& dataSet)
{
    QList<int> fields;
    const QList<qx::FieldDef>& defs = dataSet.fieldDefs();
    for (int i = 0; i < defs.size(); ++i)
        if (!IsAuditFieldName(defs[i].name)) fields << i;
    return fields;
}

QString valueText(const Variant& value, const TStaleRecordMerge::Display& display)
{
    // Values are trimmed, then converted by the host's OutputText when a host is given.
    const QString text = qx::varToStr(value).trimmed();
    return display.host ? display.host->OutputText(text) : text;
}

QString labelOf(const ClientDataSet& dataSet, int index)
{
    // Falls back to the definition name when the dataset has no Field object of that name.
    const QString& name = dataSet.fieldDefs()[index].name;
    const qx::Field* field = dataSet.findField(name);
    return field ? field->displayLabel() : name;
}

QString keyText(const ClientDataSet& dataSet, const VariantList& values, const TStaleRecordMerge::Display& display)
{
    // Lists the non-audit key fields in definition order as "label=value" joined by ", ", for
    // example "Code=A01, Line=2"; it stops at the shorter of definitions and values.
    QStringList parts;
    const QList<qx::FieldDef>& defs = dataSet.fieldDefs();
    for (int i = 0; i < defs.size() && i < values.size(); ++i)
        if (defs[i].inKey && !IsAuditFieldName(defs[i].name))
            parts << labelOf(dataSet, i) + QLatin1Char('=') + valueText(values[i], display);
    return parts.join(QStringLiteral(", "));
}

Variant valueOf(const ClientDataSet& dataSet, const VariantList& values, const char* name)
{
    // A missing field or a value list too short gives an empty Variant.
    const int i = fieldIndex(dataSet, QLatin1String(name));
    return i >= 0 && i < values.size() ? values[i] : Variant();
}

TStaleRecord describe(const ClientDataSet& dataSet, const ReconcileError& error,
                      const TStaleRecordMerge::Display& display)
{
    TStaleRecord record;
    // The key comes from the original values, while the modifier and modification date come from
    // the server's record.
    record.key = keyText(dataSet, error.originalValues, display);
    record.modifier = valueText(valueOf(dataSet, error.serverValues, "MODIFIER"), display);
    const QString when = qx::varToStr(valueOf(dataSet, error.serverValues, "MODI_DATE")).trimmed();
    if (!when.isEmpty()) record.modifiedAt = AuditDateDisplayText(when, display.dateFormat, display.dateSeparator);
    return record;
}

// A FLAG value of the same kind as `like`.
Variant flagLike(const Variant& like, int flag)
{
    // Keeps the variant type of the existing FLAG value: a double stays a double, anything else
    // becomes an int.
    return like.type() == qx::VarType::Double ? Variant(double(flag)) : Variant(flag);
}

// The record to apply again: the merged values on the server's record. The
// counter is the one the server will store, so that the next change of the
// record is not refused in its turn; with nothing left to apply the record
// simply becomes the server's.
VariantList recordToApply(const ClientDataSet& dataSet, const RecordMerge& merge, const VariantList& theirs)
{
    VariantList values = merge.merged();
    // When the merge leaves nothing of the user's own, each non-empty server value replaces the
    // merged one, and empty server values keep the merged value.
    if (!merge.differsFromTheirs()) {
        for (int i = 0; i < values.size() && i < theirs.size(); ++i)
            if (!theirs[i].isEmpty()) values[i] = theirs[i];
        return values;
    }
    const int flag = fieldIndex(dataSet, QStringLiteral("FLAG"));
    // Only when the record has a FLAG field and the server sent a value for it; the replacement
    // keeps the server value's type.
    if (flag >= 0 && flag < theirs.size() && !theirs[flag].isEmpty())
        values[flag] = flagLike(theirs[flag], -ChangedFlag(FlagValue(qx::varToStr(theirs[flag]))));
    return values;
}

}  // namespace

TStaleRecordMerge::TStaleRecordMerge(int maxApplyRounds) : m_maxApplyRounds(maxApplyRounds) {}

// Only modifications refused as changed or deleted by another user count; refused inserts and
// deletes do not.
bool TStaleRecordMerge::IsStale(const ReconcileError& error)
{
    return error.kind == qx::UpdateKind::Modify &&
           (error.errorCode == qx::kChangedByOther || error.errorCode == qx::kDeletedByOther);
}

bool TStaleRecordMerge::Reconcile(ClientDataSet& dataSet, ReconcileError& error, qx::ReconcileAction& action,
                                  TStaleRecordResolver& resolver, const Display& display)
{
    // Value lists that do not have one entry per field cannot be aligned field by field, so the
    // error is left to the caller.
    const int width = int(dataSet.fieldDefs().size());
    if (error.newValues.size() != width || error.originalValues.size() != width) return false;
    // Empty server values mean the record was deleted on the server, a full-width list means it
    // was changed, and any other size is refused.
    if (error.serverValues.isEmpty())
        SettleDeleted(dataSet, error, action, resolver, display);
    else if (error.serverValues.size() == width)
        MergeChange(dataSet, error, action, resolver, display);
    else
        return false;
    // True once handled, even when the resolver declined and the change stays as it was.
    return true;
}

void TStaleRecordMerge::MergeChange(ClientDataSet& dataSet, ReconcileError& error, qx::ReconcileAction& action,
                                    TStaleRecordResolver& resolver, const Display& display)
{
    // Three-way merge of the values as loaded, as edited and as now on the server; audit fields
    // are left out.
    RecordMerge merge =
        RecordMerge::of(error.originalValues, error.newValues, error.serverValues, mergedFields(dataSet));
    const QList<qx::FieldMerge> conflicts = merge.conflicts();
    if (!conflicts.isEmpty()) {
        TStaleRecord record = describe(dataSet, error, display);
        for (const qx::FieldMerge& c : conflicts)
            record.conflicts << TStaleConflict{c.field, labelOf(dataSet, c.field), valueText(c.original, display),
                                               valueText(c.theirs, display), valueText(c.mine, display)};
        const std::optional<QList<MergeSide>> sides = resolver.ResolveConflicts(record);
        // A declined choice or a wrong number of answers leaves the action and new values
        // untouched and m_applyAgain unset.
        if (!sides || sides->size() != conflicts.size()) return;  // the change stays as it was
        // Answers are applied in the order of the conflicts list.
        for (int i = 0; i < conflicts.size(); ++i) merge.choose(conflicts[i].field, (*sides)[i]);
    }
    error.newValues = recordToApply(dataSet, merge, error.serverValues);
    action = qx::raMerge;
    m_applyAgain = true;
}

void TStaleRecordMerge::SettleDeleted(ClientDataSet& dataSet, ReconcileError& error, qx::ReconcileAction& action,
                                      TStaleRecordResolver& resolver, const Display& display)
{
    // Keep returns without asking for another round, leaving the action unchanged.
    switch (resolver.AskDeletedRecord(describe(dataSet, error, display))) {
    case TDeletedRecordChoice::AddAgain: {
        const int flag = fieldIndex(dataSet, QStringLiteral("FLAG"));
        // FLAG becomes -kNewRecordFlag in the type of the user's value, so the reinsert goes out
        // as a new record.
        if (flag >= 0) error.newValues[flag] = flagLike(error.newValues[flag], -kNewRecordFlag);
        action = qx::raReinsert;
        break;
    }
    // Refreshing takes the server's state, in which the record is gone.
    case TDeletedRecordChoice::Drop: action = qx::raRefresh; break;
    case TDeletedRecordChoice::Keep: return;
    }
    m_applyAgain = true;
}

bool TStaleRecordMerge::Apply(const std::function<bool()>& applyOnce)
{
    // Cleared first, so a flag left from earlier cannot trigger a retry.
    m_applyAgain = false;
    bool applied = applyOnce();
    // Retries only while the save still fails and the last round's reconcile asked for another
    // try; with a maximum of 3, applyOnce runs at most three times, and with 1 or less it runs
    // once.
    for (int round = 1; !applied && m_applyAgain && round < m_maxApplyRounds; ++round) {
        m_applyAgain = false;
        applied = applyOnce();
    }
    // Cleared again so the flag never outlives this call.
    m_applyAgain = false;
    return applied;
}

QString TStaleRecordMerge::RefusalText(const ClientDataSet& dataSet, const ReconcileError& error,
                                       const Display& display)
{
    const TStaleRecord record = describe(dataSet, error, display);
    // The deleted-record text takes only the key; the changed-record text takes key, modifier and
    // modification time, in that order.
    if (error.serverValues.isEmpty()) return MergeText(display.host, kMergeDeletedKept).arg(record.key);
    return MergeText(display.host, kMergeChangedKept).arg(record.key, record.modifier, record.modifiedAt);
}
