// The client dataset's side of the provider contract: packets on opening
// and on demand, the change log, applying it and reconciling refusals.

#include "platform/dataset/ClientDataSet.h"

#include "platform/core/Dispatch.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/RecordCodec.h"

#include <QSet>

#include <algorithm>
#include <numeric>

namespace qx {

namespace {

// Only count, names (ignoring case) and types are compared, in order. Sizes and flags may differ
// between packets.
bool sameColumns(const QList<FieldDef>& a, const QList<FieldDef>& b)
{
    if (a.size() != b.size()) return false;
    if (a.constData() == b.constData()) return true;  // the packet shares the known columns
    for (int i = 0; i < a.size(); ++i)
        if (a[i].name.compare(b[i].name, Qt::CaseInsensitive) != 0 || a[i].type != b[i].type) return false;
    return true;
}

const char* updateKindName(UpdateKind kind)
{
    switch (kind) {
    case UpdateKind::Insert: return "Insert";
    case UpdateKind::Modify: return "Modify";
    case UpdateKind::Delete: return "Delete";
    }
    return "";
}

}  // namespace

// Prefers the directly assigned dispatch and then the remote server's. It throws rather than
// returning null.
DispatchPtr ClientDataSet::appServer() const
{
    if (m_appServer) return m_appServer;
    if (m_remoteServer) {
        DispatchPtr server = m_remoteServer->appServer();
        if (server) return server;
    }
    throw DatabaseError(QStringLiteral("%1: Remote server is not assigned").arg(objectName()));
}

Variant ClientDataSet::dataRequest(const Variant& data)
{
    if (m_providerName.isEmpty()) throw DatabaseError(QStringLiteral("%1: Missing data provider").arg(objectName()));
    // Both are cleared before the call, so they stay cleared even when the call throws.
    m_localPacket.reset();
    m_requestedOpen.reset();
    return appServer()->call(QStringLiteral("AS_DataRequest"), {m_providerName, data});
}

// A count of -1 asks for every remaining record. Callers pass reset as false, so each packet
// continues where the last one stopped.
DataPacket ClientDataSet::fetchFromProvider(int count, bool reset)
{
    if (m_providerName.isEmpty())
        throw DatabaseError(QStringLiteral("%1: Missing data provider or data packet").arg(objectName()));
    return decodePacket(appServer()->call(QStringLiteral("AS_GetRecords"), {m_providerName, count, reset}));
}

DataPacket ClientDataSet::decodePacket(const Variant& answer) const
{
    try {
        // The packet is decoded against the current column definitions. A decoding error becomes a
        // DatabaseError naming the dataset and the provider.
        return DataPacket::fromVariant(answer, m_fieldDefs, m_encodedFieldDefs);
    } catch (const VariantError& e) {
        throw DatabaseError(QStringLiteral("%1: Provider '%2' sent no valid record packet: %3")
                                .arg(objectName(), m_providerName, e.message()));
    }
}

void ClientDataSet::setPacketData(const DataPacket& packet)
{
    // The dataset closes first, so it then opens from the given local packet.
    close();
    m_localPacket = packet;
    open();
}

void ClientDataSet::createDataSet()
{
    close();
    DataPacket packet;
    // Only fkData fields become columns. The trailing false is the last FieldDef flag, which
    // buildDelta's key lookup reads as inKey.
    for (Field* field : fields())
        if (field->fieldKind() == fkData)
            packet.fields << FieldDef{field->fieldName(),  field->dataType(),   field->size(),
                                      field->isRequired(), field->isReadOnly(), false};
    if (packet.fields.isEmpty())
        throw DatabaseError(QStringLiteral("%1: Cannot create a dataset without data fields").arg(objectName()));
    m_localPacket = packet;
    open();
}

int ClientDataSet::loadPacketRows(const DataPacket& packet, bool placeInView)
{
    // Records get consecutive ids starting at first. For example, first 10 and count 3 appends ids
    // 10, 11 and 12 to the natural order.
    ++m_changeStamp;
    const int count = int(packet.rows.size());
    // All rows are stored before any is placed: a row the store refuses
    // leaves the order and the view as they were.
    const quint32 first = m_store.addFetched(packet.rows, m_internalCalcCount);
    const auto appendIds = [first, count](std::vector<quint32>& ids) {
        const size_t at = ids.size();
        ids.resize(at + size_t(count));
        std::iota(ids.begin() + qsizetype(at), ids.end(), first);
    };
    appendIds(m_natural);
    // With placeInView false, the view is left for the caller to rebuild.
    if (!placeInView) return count;
    if (m_indexParts.isEmpty()) {
        appendIds(m_view);
    } else {
        IndexKeyBuilder keys(m_indexParts);
        // Each id is placed one at a time at its key's sorted position, so earlier rows of the
        // same packet take part in the search.
        for (quint32 id = first; id < first + quint32(count); ++id)
            m_view.insert(m_view.begin() + sortedPosition(id, keys), id);
    }
    return count;
}

int ClientDataSet::fetchPacket(int count)
{
    // An inactive dataset, or a provider already at its end, yields 0 without a call.
    if (!isActive() || m_providerEof) return 0;
    DataPacket packet = fetchFromProvider(count, false);
    if (!sameColumns(packet.fields, m_fieldDefs))
        throw DatabaseError(
            QStringLiteral("%1: Provider '%2' changed its columns between packets").arg(objectName(), m_providerName));
    // A packet without rows ends the fetching even when the provider
    // claims more, so fetch loops always come to an end.
    m_providerEof = packet.endOfData || packet.rows.isEmpty();
    const int arrived = int(packet.rows.size());
    if (arrived == 0) return 0;
    ++m_changeStamp;
    // Without an index, rows only append at the end, so an insertion notice is enough. With an
    // index, rows can land anywhere, so a reset is announced instead.
    if (m_indexParts.isEmpty()) {
        const int first = rowCount();
        const bool announced = beginRowsInserted(first, arrived);
        loadPacketRows(packet, true);
        endRowsInserted(announced, first, arrived);
    } else {
        // The cursor's record id is kept so that, after the reset, rowOf can find the new row of
        // the same record.
        const quint32 current = m_cursor >= 0 ? m_view[size_t(m_cursor)] : 0;
        const bool announced = beginReset();
        loadPacketRows(packet, true);
        if (m_cursor >= 0) m_cursor = rowOf(current);
        endReset(announced);
        announceCurrentRow();
    }
    return arrived;
}

void ClientDataSet::fetchRemaining()
{
    // Every packet either has rows or sets m_providerEof, so the loop ends. No notification is
    // sent here.
    while (!m_providerEof) {
        DataPacket packet = fetchFromProvider(-1, false);
        if (!sameColumns(packet.fields, m_fieldDefs))
            throw DatabaseError(QStringLiteral("%1: Provider '%2' changed its columns between packets")
                                    .arg(objectName(), m_providerName));
        m_providerEof = packet.endOfData || packet.rows.isEmpty();
        // Default order only; the caller rebuilds the view.
        loadPacketRows(packet, false);
    }
}

int ClientDataSet::getNextPacket()
{
    checkActive();
    // Zero rows per packet would never bring anything: fetch the rest.
    const int added = fetchPacket(m_packetRecords > 0 ? m_packetRecords : -1);
    if (added > 0) {
        // Clears the end flag only when the cursor now has rows after it.
        if (m_eof && m_cursor < rowCount() - 1) m_eof = false;
        dataEvent(deDataSetChange);
    }
    return added;
}

void ClientDataSet::fetchAll()
{
    checkActive();
    int added = 0;
    while (!m_providerEof) {
        // In bounded packets: the server refuses an answer beyond its bound,
        // and a large browse set in one answer would pass it.
        int n = fetchPacket(kRowsPerFetchAllPacket);
        if (n == 0) break;
        added += n;
    }
    // A single dataset-change event covers all the packets fetched.
    if (added > 0) {
        if (m_eof && m_cursor < rowCount() - 1) m_eof = false;
        dataEvent(deDataSetChange);
    }
}

// ---------------------------------------------------------------- change log

UpdateStatus ClientDataSet::updateStatus() const
{
    // Pending records report as inserted. Any other store status reports as unmodified.
    if (!isActive() || m_cursor < 0) return usUnmodified;
    switch (m_store.status(m_view[size_t(m_cursor)])) {
    case RecordStore::Modified: return usModified;
    case RecordStore::Inserted:
    case RecordStore::Pending: return usInserted;
    case RecordStore::Deleted: return usDeleted;
    default: return usUnmodified;
    }
}

void ClientDataSet::cancelUpdates()
{
    checkActive();
    cancel();
    // cancel() runs first, even when no changes are logged. If none are, there is no reset and no
    // event.
    if (changeCount() == 0) return;
    const quint32 current = m_cursor >= 0 ? m_view[size_t(m_cursor)] : 0;
    const int row = m_cursor;
    const bool announced = beginReset();
    const QList<quint32> changed = m_store.changes();
    for (quint32 id : changed) m_store.revert(id);
    // Reverting every change also clears every remembered apply error.
    m_lastApplyError.clear();
    compactNaturalOrder();
    rebuildView();
    // The old cursor record and its row (at least 0) are handed to restoreCursorTo after the view
    // is rebuilt.
    restoreCursorTo(current, std::max(row, 0));
    ++m_changeStamp;
    endReset(announced);
    announceCurrentRow();
    dataEvent(deDataSetChange);
}

void ClientDataSet::revertRecord()
{
    checkActive();
    cancel();
    if (m_cursor < 0) return;
    const quint32 id = m_view[size_t(m_cursor)];
    // An unmodified record returns without a reset or an event.
    if (m_store.status(id) == RecordStore::Unmodified) return;
    const int row = m_cursor;
    const bool announced = beginReset();
    m_store.revert(id);
    m_lastApplyError.remove(id);
    compactNaturalOrder();
    rebuildView();
    restoreCursorTo(id, row);
    ++m_changeStamp;
    endReset(announced);
    announceCurrentRow();
    dataEvent(deDataSetChange);
}

// Accepts every logged change as the new original without sending anything. It requires browse
// mode and rebuilds no view.
void ClientDataSet::mergeChangeLog()
{
    checkActive();
    checkBrowseMode();
    const QList<quint32> changed = m_store.changes();
    for (quint32 id : changed) m_store.merge(id);
    m_lastApplyError.clear();
    compactNaturalOrder();
}

// recordIds is filled in step with delta.records, so index i names the record of delta record i.
// reconcile relies on this through error.recordIndex. Records in any other status, such as
// Pending, are left out.
Delta ClientDataSet::buildDelta(QList<quint32>& recordIds) const
{
    Delta delta;
    delta.fields = m_fieldDefs;
    const int width = int(m_fieldDefs.size());
    for (quint32 id : m_store.changes()) {
        DeltaRecord record;
        switch (m_store.status(id)) {
        case RecordStore::Inserted:
            record.kind = UpdateKind::Insert;
            record.current = RecordCodec::values(m_store.bytes(id).data, width);
            break;
        case RecordStore::Modified: {
            record.kind = UpdateKind::Modify;
            record.original = RecordCodec::values(m_store.original(id).data, width);
            record.current = RecordCodec::values(m_store.bytes(id).data, width);
            // Unassigned marks a column the user did not change.
            for (int i = 0; i < width; ++i)
                if (record.current[i] == record.original[i]) record.current[i] = Variant();
            break;
        }
        case RecordStore::Deleted:
            record.kind = UpdateKind::Delete;
            record.original = RecordCodec::values(m_store.original(id).data, width);
            break;
        default: continue;
        }
        delta.records << record;
        recordIds << id;
    }
    return delta;
}

int ClientDataSet::applyUpdates(int maxErrors)
{
    checkActive();
    checkBrowseMode();
    // With no changes, it returns 0 before any event is fired or any call is made.
    if (changeCount() == 0) return 0;
    if (m_providerName.isEmpty()) throw DatabaseError(QStringLiteral("%1: Missing data provider").arg(objectName()));
    fire(DataSetEvent::BeforeApplyUpdates);
    QList<quint32> recordIds;
    const Delta delta = buildDelta(recordIds);
    // The call sends the provider name, the delta, the error limit and a fresh apply id.
    Variant answer = appServer()->call(QStringLiteral("AS_ApplyUpdates"),
                                       {m_providerName, delta.toVariant(), maxErrors, newApplyId()});
    ApplyResult result;
    try {
        result = ApplyResult::fromVariant(answer);
    } catch (const VariantError& e) {
        throw DatabaseError(QStringLiteral("%1: Provider '%2' sent no valid apply result: %3")
                                .arg(objectName(), m_providerName, e.message()));
    }
    reconcile(result, recordIds, delta);
    fire(DataSetEvent::AfterApplyUpdates);
    // Returns the server's error count, whatever the handler decided.
    return result.errorCount;
}

QString ClientDataSet::updateContext(const Delta& delta, int index) const
{
    const DeltaRecord& record = delta.records[index];
    // An insert has no original values, so its current values identify it.
    const VariantList& values = record.kind == UpdateKind::Insert ? record.current : record.original;
    QStringList keys;
    for (int i = 0; i < delta.fields.size(); ++i)
        if (delta.fields[i].inKey) keys << QStringLiteral("%1=%2").arg(delta.fields[i].name, varToStr(values.value(i)));
    // With no key fields, the first column names the record. The text looks like "Modify ID=7,
    // CODE=X".
    if (keys.isEmpty() && !delta.fields.isEmpty())
        keys << QStringLiteral("%1=%2").arg(delta.fields[0].name, varToStr(values.value(0)));
    return QStringLiteral("%1 %2").arg(QLatin1String(updateKindName(record.kind)), keys.join(QStringLiteral(", ")));
}

QByteArray ClientDataSet::encodeWithLocalColumns(const VariantList& packetValues, quint32 id) const
{
    // Columns the server does not know (internal calculated) keep the
    // values the record has here.
    QByteArray out;
    RecordCodec::appendValues(out, packetValues);
    const RecordStore::Bytes bytes = m_store.bytes(id);
    // Without internal calculated columns, or without stored bytes, appendNulls pads the internal
    // calculated columns (none when the count is 0).
    if (m_internalCalcCount > 0 && bytes.data) {
        const VariantList all = RecordCodec::values(bytes.data, storedColumnCount());
        RecordCodec::appendValues(out, all.mid(m_fieldDefs.size()));
    } else {
        RecordCodec::appendNulls(out, m_internalCalcCount);
    }
    return out;
}

void ClientDataSet::reconcile(const ApplyResult& result, const QList<quint32>& recordIds, const Delta& delta)
{
    const int width = int(m_fieldDefs.size());
    struct Decision {
        quint32 id;
        ReconcileAction action;
        ReconcileError error;
    };
    QList<Decision> decisions;
    QSet<int> refused;
    bool aborted = false;

    // First every refusal is put to the handler (which may show messages),
    // then the decisions change the records in one go.
    for (const ApplyError& error : result.errors) {
        // An error whose index is outside the sent records is ignored. Its record is not counted
        // as refused, so a successful apply merges it.
        if (error.recordIndex < 0 || error.recordIndex >= recordIds.size()) continue;
        refused.insert(error.recordIndex);
        const quint32 id = recordIds[error.recordIndex];
        const DeltaRecord& sent = delta.records[error.recordIndex];

        ReconcileError e;
        e.errorCode = error.errorCode;
        e.message = error.message;
        e.context = updateContext(delta, error.recordIndex);
        // previousError is 0 when this record had no error in an earlier apply.
        e.previousError = m_lastApplyError.value(id, 0);
        e.kind = error.kind;
        // A record no longer live gets an empty bookmark.
        e.bookmark = m_store.isLive(id) ? Bookmark{m_generation, id} : Bookmark{};
        e.serverValues = error.serverValues;
        e.newValues = RecordCodec::values(
            sent.kind == UpdateKind::Delete ? m_store.original(id).data : m_store.bytes(id).data, width);
        if (sent.kind != UpdateKind::Insert) e.originalValues = sent.original;
        m_lastApplyError.insert(id, error.errorCode);

        ReconcileAction action = raSkip;
        if (!aborted && m_onReconcileError) {
            // Calls a copy, so the std::function stays alive even if the handler reassigns
            // m_onReconcileError.
            ReconcileErrorEvent handler = m_onReconcileError;
            handler(*this, e, error.kind, action);
        }
        // After an abort, later refusals still record their error code and stay refused, but they
        // reach no handler and make no decision.
        if (aborted) continue;
        if (action == raAbort)
            aborted = true;
        else if (action != raSkip)
            decisions << Decision{id, action, e};
    }

    // A reset is announced only when some decision changes records. beginReset is not called
    // otherwise, because of the && below.
    const bool recordsChange = std::any_of(decisions.begin(), decisions.end(), [](const Decision& d) {
        return d.action == raCancel || d.action == raRefresh || d.action == raCorrect || d.action == raMerge ||
               d.action == raReinsert;
    });
    const quint32 current = m_cursor >= 0 ? m_view[size_t(m_cursor)] : 0;
    const int row = m_cursor;
    const bool announced = recordsChange && beginReset();

    for (const Decision& d : decisions) {
        switch (d.action) {
        case raCancel:
            m_store.revert(d.id);
            m_lastApplyError.remove(d.id);
            break;
        case raRefresh:
            // Full-width server values replace the record while keeping its local calculated
            // columns. Any other width means the server no longer has the record.
            if (d.error.serverValues.size() == width)
                m_store.replace(d.id, encodeWithLocalColumns(d.error.serverValues, d.id));
            else
                m_store.discard(d.id);  // the server no longer has it
            m_lastApplyError.remove(d.id);
            break;
        case raMerge:
            // The record is rebased onto the server's values and the user's values are posted on
            // top. Nothing happens unless the server sent full-width values.
            if (d.error.serverValues.size() == width) {
                m_store.rebase(d.id, encodeWithLocalColumns(d.error.serverValues, d.id));
                if (d.error.newValues.size() == width)
                    m_store.post(d.id, encodeWithLocalColumns(d.error.newValues, d.id), width);
            }
            break;
        case raReinsert:
            // Only a record still in Modified status can be reinserted.
            if (d.error.newValues.size() == width && m_store.status(d.id) == RecordStore::Modified)
                m_store.reinsert(d.id, encodeWithLocalColumns(d.error.newValues, d.id));
            break;
        case raCorrect:
            // A deleted record cannot take corrected values.
            if (d.error.newValues.size() == width && m_store.status(d.id) != RecordStore::Deleted)
                m_store.post(d.id, encodeWithLocalColumns(d.error.newValues, d.id), width);
            break;
        default: break;
        }
    }

    // Records the server stored are no longer changes. When the server
    // rolled the whole apply back, every change stays.
    if (result.applied) {
        for (int i = 0; i < recordIds.size(); ++i) {
            if (refused.contains(i)) continue;
            m_store.merge(recordIds[i]);
            m_lastApplyError.remove(recordIds[i]);
        }
    }
    // The natural order is compacted every time. The view is rebuilt, and events are sent, only
    // when records changed.
    compactNaturalOrder();
    if (recordsChange) {
        rebuildView();
        restoreCursorTo(current, std::max(row, 0));
        ++m_changeStamp;
        endReset(announced);
        announceCurrentRow();
        dataEvent(deDataSetChange);
    }
}

}  // namespace qx
