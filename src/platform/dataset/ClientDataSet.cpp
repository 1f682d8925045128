/*
 * Keeps the rows of a client-side dataset and moves a cursor over them. A RecordStore holds the
 * records by id, m_view lists those ids in browse order, and m_cursor is a position in m_view.
 * Edit and insert copy the cursor row's values into m_buffer, writeFieldValue changes the buffer,
 * and post encodes it back into the store. Named handlers fire around each operation, and linked
 * DataSources get dataEvent calls. Model row signals are paired through begin/end helpers, and
 * while controls are disabled they are held back and replaced by one reset when enableControls
 * runs last.
 */
#include "platform/dataset/ClientDataSet.h"

#include "platform/dataset/DataSource.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/RecordCodec.h"

#include <algorithm>

namespace qx {

namespace {

// eventByName turns a position in this array into DataSetEvent(i), so each name must sit at the
// index of the event it names.
const char* const kEventNames[] = {"BeforeOpen",   "AfterOpen",    "BeforeClose",        "AfterClose",
                                   "BeforeInsert", "AfterInsert",  "BeforeEdit",         "AfterEdit",
                                   "BeforePost",   "AfterPost",    "BeforeCancel",       "AfterCancel",
                                   "BeforeDelete", "AfterDelete",  "BeforeScroll",       "AfterScroll",
                                   "OnNewRecord",  "OnCalcFields", "BeforeApplyUpdates", "AfterApplyUpdates"};

// A declared field accepts a column of the same type, and String and Memo accept each other in
// either direction; bindFields refuses any other pair.
bool typesCompatible(FieldType declared, FieldType actual)
{
    auto text = [](FieldType t) { return t == FieldType::String || t == FieldType::Memo; };
    return declared == actual || (text(declared) && text(actual));
}

bool keyMatches(const Field& field, const Variant& value, const Variant& key, LocateOptions options)
{
    if (key.isEmptyOrNull()) return value.isEmptyOrNull();
    if (value.isEmptyOrNull()) return false;
    try {
        if (field.isText()) {
            const QString text = value.toString();
            const QString wanted = key.toString();
            const Qt::CaseSensitivity cs = (options & loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
            return (options & loPartialKey) ? text.startsWith(wanted, cs) : text.compare(wanted, cs) == 0;
        }
        if (field.dataType() == FieldType::Boolean) return value.toBool() == key.toBool();
        if (field.dataType() == FieldType::DateTime) return value.toDate() == key.toDate();
        return value.toDouble() == key.toDouble();
    } catch (const VariantError&) {
        return false;  // a key that does not convert matches nothing
    }
}

}  // namespace

// The name becomes objectName, which prefixes the dataset's error messages.
ClientDataSet::ClientDataSet(QObject* owner, const QString& name) : QObject(owner)
{
    setObjectName(name);
}

ClientDataSet::~ClientDataSet()
{
    // Destruction closes silently: no events, but the data sources learn
    // that their dataset is gone.
    m_state = dsInactive;
    // The loop walks a copy, so a list that changes during a callback does not disturb it.
    const auto sources = m_dataSources;
    for (const QPointer<DataSource>& source : sources)
        if (source) source->dataSetDestroyed(this);
}

// ---------------------------------------------------------------- fields

Field* ClientDataSet::addField(const QString& name, FieldType type, int size, FieldKind kind)
{
    // Fields are bound to columns only in bindFields when the dataset opens, so the layout may not
    // change while it is open.
    if (isActive())
        throw DatabaseError(QStringLiteral("%1: Cannot add field '%2' to an open dataset").arg(objectName(), name));
    if (name.trimmed().isEmpty()) throw DatabaseError(QStringLiteral("%1: A field needs a name").arg(objectName()));
    if (findField(name)) throw DatabaseError(QStringLiteral("%1: Duplicate field name '%2'").arg(objectName(), name));
    // The last argument here is true, while the fields that bindFields creates itself pass false;
    // unbindFields keeps persistent fields and deletes the others.
    Field* field = new Field(this, name, type, size, kind, true);
    m_fields.append(field);
    announceFieldLayout();
    return field;
}

Field* ClientDataSet::fieldByName(const QString& name) const
{
    Field* field = findField(name);
    if (!field) throw DatabaseError(QStringLiteral("%1: Field '%2' not found").arg(objectName(), name));
    return field;
}

// Works in one of two modes. If any fkData field was added beforehand, each such field must find a
// column of its name, compared case-insensitively, with a compatible type, and no other columns
// get fields. With no data fields, one field is created for every column definition.
void ClientDataSet::bindFields()
{
    m_internalCalcCount = 0;
    m_calculatedCount = 0;
    const bool persistentData =
        std::any_of(fields().begin(), fields().end(), [](Field* f) { return f->fieldKind() == fkData; });
    if (persistentData) {
        for (Field* field : fields()) {
            if (field->fieldKind() != fkData) continue;
            int column = -1;
            // The loop does not stop at the first match, so when two definitions differ only in
            // case, the later one is bound.
            for (int i = 0; i < m_fieldDefs.size(); ++i)
                if (m_fieldDefs[i].name.compare(field->fieldName(), Qt::CaseInsensitive) == 0) column = i;
            if (column < 0)
                throw DatabaseError(QStringLiteral("%1: Field '%2' not found").arg(objectName(), field->fieldName()));
            if (!typesCompatible(field->dataType(), m_fieldDefs[column].type))
                throw DatabaseError(QStringLiteral("%1: Type mismatch for field '%2', expecting: %3 actual: %4")
                                        .arg(objectName(), field->fieldName(), fieldTypeName(field->dataType()),
                                             fieldTypeName(m_fieldDefs[column].type)));
            field->m_column = column;
        }
    } else {
        for (int i = 0; i < m_fieldDefs.size(); ++i) {
            const FieldDef& def = m_fieldDefs[i];
            // These fields are not persistent, so unbindFields deletes them when the dataset
            // closes.
            Field* field = new Field(this, def.name, def.type, def.size, fkData, false);
            field->m_required = def.required;
            field->m_readOnly = def.readOnly;
            field->m_column = i;
            m_fields.append(field);
        }
    }
    // Internal calculated fields take stored columns after the packet's columns, and calculated
    // fields take slots in the calculation list. With 3 definitions, two fkInternalCalc fields get
    // columns 3 and 4, and two fkCalculated fields get slots 0 and 1.
    for (Field* field : fields()) {
        if (field->fieldKind() == fkInternalCalc)
            field->m_column = int(m_fieldDefs.size()) + m_internalCalcCount++;
        else if (field->fieldKind() == fkCalculated)
            field->m_column = m_calculatedCount++;
    }
}

// Walks a copy because non-persistent fields are removed from m_fields inside the loop. Persistent
// fields stay, but with column -1 they read as Null until the next bind.
void ClientDataSet::unbindFields()
{
    const QList<Field*> all = fields();
    for (Field* field : all) {
        if (field->isPersistent()) {
            field->m_column = -1;
        } else {
            m_fields.remove(field);
            delete field;
        }
    }
}

void ClientDataSet::moveField(Field* field, int index)
{
    m_fields.move(field, index);
    announceFieldLayout();
}

// While controls are disabled, the model's layout signal becomes a held-back reset, which
// enableControls emits.
void ClientDataSet::announceFieldLayout()
{
    dataEvent(deLayoutChange);
    if (m_disableCount > 0)
        m_rowsHeldBack = true;
    else
        emit fieldLayoutChanged();
}

void ClientDataSet::focusFieldControl(Field* field)
{
    dataEvent(deFocusControl, field);
}

// ---------------------------------------------------------------- values

bool ClientDataSet::rowIsBeingEdited(int row) const
{
    // Only the cursor row in edit or insert state reads from m_buffer; every other row reads its
    // stored bytes.
    return (m_state == dsEdit || m_state == dsInsert) && row == m_cursor;
}

// Maps a view position to its record id and then to the record's bytes; data may be null, and
// readFieldValue checks for that.
const uchar* ClientDataSet::rowBytes(int row) const
{
    return m_store.bytes(m_view[size_t(row)]).data;
}

// Sources are tried in a fixed order. A ValueScope's shown value wins even on a closed dataset; a
// closed dataset gives Null; a field under OnValidate gives the value being assigned. After that
// the row is the RowScope row, or else the cursor. Calculated fields go through calculatedValue,
// the edited row reads m_buffer, and any other row decodes its stored bytes.
Variant ClientDataSet::readFieldValue(const Field& field) const
{
    if (&field == m_shownField) return m_shownValue;
    if (m_state == dsInactive) return Variant::null();
    if (&field == m_validatingField) return m_validatingValue;
    const int row = m_readRow >= 0 ? m_readRow : m_cursor;
    if (row < 0 || row >= rowCount()) return Variant::null();
    const bool editing = rowIsBeingEdited(row);
    if (field.fieldKind() == fkCalculated) return calculatedValue(field, row, editing);
    if (field.m_column < 0) return Variant::null();
    // A column past the end of the buffer reads as Null rather than failing.
    if (editing) return m_buffer.value(field.m_column, Variant::null());
    const uchar* bytes = rowBytes(row);
    return bytes ? RecordCodec::valueAt(bytes, field.m_column) : Variant::null();
}

// Reads the record's original bytes as the store keeps them through m_store.original; calculated
// and unbound fields, and a dataset with no cursor, give Null.
Variant ClientDataSet::readOldFieldValue(const Field& field) const
{
    if (m_state == dsInactive || m_cursor < 0 || field.fieldKind() == fkCalculated || field.m_column < 0)
        return Variant::null();
    const int row = m_readRow >= 0 ? m_readRow : m_cursor;
    if (row < 0 || row >= rowCount()) return Variant::null();
    RecordStore::Bytes original = m_store.original(m_view[size_t(row)]);
    return original.data ? RecordCodec::valueAt(original.data, field.m_column) : Variant::null();
}

// Inside OnCalcFields, reads come from the list being filled. Otherwise the results are cached per
// record and change stamp, so reading several calculated fields of one unchanged row runs the
// handler once. The handler runs with a RowScope on the row, so the other fields it reads come
// from that row. Without a handler, every calculated field is Null.
Variant ClientDataSet::calculatedValue(const Field& field, int row, bool editing) const
{
    if (m_inCalcFields) return m_calcWork.value(field.m_column, Variant::null());
    // -2 stands for the row being edited, whose values live in m_buffer; no record id and no -1
    // reset value can equal it.
    const qint64 record = editing ? -2 : qint64(m_view[size_t(row)]);
    if (m_calcCacheRecord != record || m_calcCacheStamp != m_changeStamp) {
        m_calcWork = VariantList(m_calculatedCount, Variant::null());
        NotifyEvent onCalcFields = handler(DataSetEvent::OnCalcFields);
        if (onCalcFields) {
            RowScope scope(*this, row);
            m_inCalcFields = true;
            try {
                onCalcFields(const_cast<ClientDataSet&>(*this));
            } catch (...) {
                // The flag is cleared before rethrowing; otherwise every later write to a data
                // field would be refused as being inside OnCalcFields.
                m_inCalcFields = false;
                throw;
            }
            m_inCalcFields = false;
        }
        m_calcCache = m_calcWork;
        m_calcCacheRecord = record;
        m_calcCacheStamp = m_changeStamp;
    }
    return m_calcCache.value(field.m_column, Variant::null());
}

// A calculated field can be written only inside OnCalcFields, and then only into the calculation
// list. Any other field can be written only outside OnCalcFields, on an active dataset in edit or
// insert state, and not when it is a read-only data field. The value is converted by the field
// before validation and storage.
void ClientDataSet::writeFieldValue(Field& field, const Variant& value)
{
    if (field.fieldKind() == fkCalculated) {
        if (!m_inCalcFields)
            throw DatabaseError(QStringLiteral("Field '%1' is calculated: it gets its value in OnCalcFields")
                                    .arg(field.displayLabel()));
        m_calcWork[field.m_column] = field.converted(value);
        return;
    }
    if (m_inCalcFields)
        throw DatabaseError(QStringLiteral("Field '%1' cannot be modified while calculated fields are computed")
                                .arg(field.displayLabel()));
    checkActive();
    checkEditing();
    if (field.fieldKind() == fkData && field.isReadOnly())
        throw DatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(field.displayLabel()));
    const Variant converted = field.converted(value);
    // If OnValidate throws, the value never reaches the buffer and the field reads its previous
    // value again.
    if (field.fieldKind() == fkData && field.m_onValidate) {
        // While OnValidate runs, the field reads the value being assigned.
        m_validatingField = &field;
        m_validatingValue = converted;
        try {
            Field::NotifyEvent validate = field.m_onValidate;
            validate(field);
        } catch (...) {
            m_validatingField = nullptr;
            m_validatingValue = Variant();
            throw;
        }
        m_validatingField = nullptr;
        m_validatingValue = Variant();
    }
    m_buffer[field.m_column] = converted;
    fieldChanged(field);
}

// m_modified decides later whether checkBrowseMode posts or cancels. The stamp increment makes the
// calculated-field cache stale, so the next read recomputes. The field's OnChange runs before the
// links and the model hear of the change.
void ClientDataSet::fieldChanged(Field& field)
{
    m_modified = true;
    ++m_changeStamp;
    if (field.m_onChange) {
        Field::NotifyEvent change = field.m_onChange;
        change(field);
    }
    dataEvent(deFieldChange, &field);
    announceRowsChanged(m_cursor, m_cursor);
}

// Points reads at a row until the scope ends and then restores the previous row, so scopes may
// nest.
ClientDataSet::RowScope::RowScope(const ClientDataSet& dataSet, int row)
    : m_dataSet(dataSet), m_previous(dataSet.m_readRow)
{
    dataSet.m_readRow = row;
}

ClientDataSet::RowScope::~RowScope()
{
    m_dataSet.m_readRow = m_previous;
}

// Makes one field read a given value until the scope ends, ahead of state, row or buffer; the
// previous pair is restored, so scopes nest.
ClientDataSet::ValueScope::ValueScope(const ClientDataSet& dataSet, const Field& field, const Variant& value)
    : m_dataSet(dataSet), m_previousField(dataSet.m_shownField), m_previousValue(dataSet.m_shownValue)
{
    dataSet.m_shownField = &field;
    dataSet.m_shownValue = value;
}

ClientDataSet::ValueScope::~ValueScope()
{
    m_dataSet.m_shownField = m_previousField;
    m_dataSet.m_shownValue = m_previousValue;
}

// The generation changes on each open, so a bookmark taken before a close and reopen fails
// bookmarkValid.
Bookmark ClientDataSet::bookmarkAt(int row) const
{
    if (!isActive() || row < 0 || row >= rowCount()) return {};
    return Bookmark{m_generation, m_view[size_t(row)]};
}

// ---------------------------------------------------------------- state

void ClientDataSet::checkActive() const
{
    if (!isActive())
        throw DatabaseError(QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(objectName()));
}

void ClientDataSet::checkCanModify() const
{
    if (!canModify()) throw DatabaseError(QStringLiteral("%1: Cannot modify a read-only dataset").arg(objectName()));
}

void ClientDataSet::checkEditing() const
{
    if (m_state != dsEdit && m_state != dsInsert)
        throw DatabaseError(QStringLiteral("%1: Dataset not in edit or insert mode").arg(objectName()));
}

// Every real state change clears m_modified; setting the current state again sends no event.
void ClientDataSet::setState(DataSetState state)
{
    if (m_state == state) return;
    m_state = state;
    m_modified = false;
    dataEvent(deUpdateState);
}

ClientDataSet::NotifyEvent ClientDataSet::handler(DataSetEvent event) const
{
    return m_handlers.value(int(event));
}

// An empty handler removes the entry, so handler() then returns an empty function.
void ClientDataSet::setHandler(DataSetEvent event, NotifyEvent handler)
{
    if (handler)
        m_handlers.insert(int(event), std::move(handler));
    else
        m_handlers.remove(int(event));
}

// Matching ignores case, so "afterpost" finds AfterPost; an unknown name gives nullopt, which the
// string overloads turn into an error.
std::optional<DataSetEvent> ClientDataSet::eventByName(const QString& eventName)
{
    for (int i = 0; i < int(std::size(kEventNames)); ++i)
        if (eventName.compare(QLatin1String(kEventNames[i]), Qt::CaseInsensitive) == 0) return DataSetEvent(i);
    return std::nullopt;
}

ClientDataSet::NotifyEvent ClientDataSet::handler(const QString& eventName) const
{
    std::optional<DataSetEvent> event = eventByName(eventName);
    if (!event) throw DatabaseError(QStringLiteral("%1: Unknown dataset event '%2'").arg(objectName(), eventName));
    return handler(*event);
}

void ClientDataSet::setHandler(const QString& eventName, NotifyEvent handler)
{
    std::optional<DataSetEvent> event = eventByName(eventName);
    if (!event) throw DatabaseError(QStringLiteral("%1: Unknown dataset event '%2'").arg(objectName(), eventName));
    setHandler(*event, std::move(handler));
}

void ClientDataSet::fire(DataSetEvent event)
{
    // A copy, so that a handler may replace or clear itself.
    NotifyEvent h = m_handlers.value(int(event));
    if (h) h(*this);
}

QList<DataSource*> ClientDataSet::dataSources() const
{
    QList<DataSource*> result;
    for (const QPointer<DataSource>& source : m_dataSources)
        if (source) result << source.data();
    return result;
}

// While controls are disabled, events are dropped, and only the event to send on enabling is
// recorded.
void ClientDataSet::dataEvent(DataEvent event, Field* field, int info)
{
    if (m_disableCount > 0) {
        // A closed-and-reopened dataset may have new fields: the links
        // must look them up again when controls come back.
        if (event == deLayoutChange || (event == deUpdateState && m_state == dsInactive))
            m_enableEvent = deLayoutChange;
        return;
    }
    const auto sources = m_dataSources;
    for (const QPointer<DataSource>& source : sources)
        if (source) source->dataEvent(event, field, info);
}

// Calls nest; only the outermost call records the state and resets the event that enableControls
// will send.
void ClientDataSet::disableControls()
{
    if (m_disableCount == 0) {
        m_disableState = m_state;
        m_enableEvent = deDataSetChange;
    }
    ++m_disableCount;
}

// Extra calls are ignored, and only the call that brings the count to zero acts. It sends
// deUpdateState if the state changed meanwhile, and the recorded event only when the dataset was
// active both before and after. All held-back row signals become one reset, and currentRowChanged
// is always emitted.
void ClientDataSet::enableControls()
{
    if (m_disableCount == 0) return;
    if (--m_disableCount > 0) return;
    if (m_disableState != m_state) dataEvent(deUpdateState);
    if (m_disableState != dsInactive && m_state != dsInactive) dataEvent(m_enableEvent);
    if (m_rowsHeldBack) {
        m_rowsHeldBack = false;
        emit rowsAboutToBeReset();
        emit rowsReset();
    }
    emit currentRowChanged(m_cursor);
}

// Marks that row signals were skipped, so enableControls sends a reset in their place.
bool ClientDataSet::rowSignalsHeld()
{
    if (m_disableCount == 0) return false;
    m_rowsHeldBack = true;
    return true;
}

// The flag returned here must be passed to the matching end call, so a model never gets a finished
// signal without its about-to signal.
bool ClientDataSet::beginRowsInserted(int first, int count)
{
    if (rowSignalsHeld()) return false;
    emit rowsAboutToBeInserted(first, count);
    return true;
}

void ClientDataSet::endRowsInserted(bool announced, int first, int count)
{
    if (announced) emit rowsInserted(first, count);
}

bool ClientDataSet::beginRowsRemoved(int first, int count)
{
    if (rowSignalsHeld()) return false;
    emit rowsAboutToBeRemoved(first, count);
    return true;
}

void ClientDataSet::endRowsRemoved(bool announced, int first, int count)
{
    if (announced) emit rowsRemoved(first, count);
}

bool ClientDataSet::beginRowMoved(int from, int to)
{
    if (rowSignalsHeld()) return false;
    emit rowAboutToBeMoved(from, to);
    return true;
}

void ClientDataSet::endRowMoved(bool announced, int from, int to)
{
    if (announced) emit rowMoved(from, to);
}

bool ClientDataSet::beginReset()
{
    if (rowSignalsHeld()) return false;
    emit rowsAboutToBeReset();
    return true;
}

void ClientDataSet::endReset(bool announced)
{
    if (announced) emit rowsReset();
}

void ClientDataSet::announceRowsChanged(int first, int last)
{
    // A negative row means there is no cursor, so nothing is announced.
    if (first < 0) return;
    if (m_disableCount > 0)
        m_rowsHeldBack = true;
    else
        emit rowsChanged(first, last);
}

void ClientDataSet::announceCurrentRow()
{
    if (m_disableCount == 0) emit currentRowChanged(m_cursor);
}

void ClientDataSet::scrolled()
{
    dataEvent(deDataSetScroll);
    announceCurrentRow();
}

// ---------------------------------------------------------------- open and close

void ClientDataSet::open()
{
    // Opening an open dataset does nothing. On failure the partly loaded data is cleared and the
    // reset pair is finished before rethrowing, so the state stays inactive.
    if (isActive()) return;
    fire(DataSetEvent::BeforeOpen);
    const bool announced = beginReset();
    try {
        openCursor();
    } catch (...) {
        closeCursor();
        endReset(announced);
        throw;
    }
    setState(dsBrowse);
    endReset(announced);
    fire(DataSetEvent::AfterOpen);
    // AfterScroll fires only when there is a first row to be on.
    if (!isEmpty()) fire(DataSetEvent::AfterScroll);
}

void ClientDataSet::close()
{
    if (!isActive()) return;
    fire(DataSetEvent::BeforeClose);
    m_pending = false;
    const bool announced = beginReset();
    setState(dsInactive);  // links let go of the fields before they are freed
    closeCursor();
    endReset(announced);
    fire(DataSetEvent::AfterClose);
}

void ClientDataSet::openCursor()
{
    // Zero is skipped when the counter wraps.
    if (++m_generation == 0) m_generation = 1;
    // A local packet is used whole, so the provider is never asked.
    DataPacket packet = m_localPacket ? *m_localPacket : firstPacketFromProvider();
    m_fieldDefs = packet.fields;
    m_encodedFieldDefs = packet.encodedFields;
    bindFields();
    m_indexParts = resolveIndex();
    // An empty first packet ends the query, unless only the field
    // definitions were asked for.
    m_providerEof = m_localPacket ? true : (packet.endOfData || (packet.rows.isEmpty() && m_packetRecords != 0));
    loadPacketRows(packet, false);
    // An index orders the whole browse set, so it needs every row.
    if (!m_indexParts.isEmpty()) fetchRemaining();
    rebuildView();
    m_cursor = rowCount() > 0 ? 0 : -1;
    m_bof = true;
    m_eof = rowCount() == 0;
    ++m_changeStamp;
}

// shrink_to_fit gives the vectors' memory back; memoryUsage counts capacities, not sizes.
void ClientDataSet::closeCursor()
{
    m_store.clear();
    m_natural.clear();
    m_natural.shrink_to_fit();
    m_view.clear();
    m_view.shrink_to_fit();
    m_rowIndex.clear();
    m_rowIndex.shrink_to_fit();
    m_buffer.clear();
    m_pending = false;
    m_cursor = -1;
    m_bof = m_eof = true;
    m_providerEof = true;
    m_lastApplyError.clear();
    m_calcCache.clear();
    m_calcCacheRecord = -1;
    ++m_changeStamp;
    // Fields are unbound before the definitions are cleared; persistent ones keep existing but
    // read Null.
    unbindFields();
    m_fieldDefs.clear();
    m_encodedFieldDefs = Variant();
    m_indexParts.clear();
}

// ---------------------------------------------------------------- navigation

int ClientDataSet::recNo() const
{
    // Numbers are 1-based; a closed dataset, no row, or a pending new record gives -1.
    if (!isActive() || m_pending || m_cursor < 0) return -1;
    return m_cursor + 1;
}

int ClientDataSet::recordCount() const
{
    // The pending new record sits in the view but is not counted.
    return rowCount() - (m_pending ? 1 : 0);
}

void ClientDataSet::first()
{
    // checkBrowseMode here and in each navigation method posts or cancels an open edit before the
    // cursor moves.
    checkActive();
    checkBrowseMode();
    fire(DataSetEvent::BeforeScroll);
    m_cursor = rowCount() > 0 ? 0 : -1;
    m_bof = true;
    m_eof = rowCount() == 0;
    scrolled();
    fire(DataSetEvent::AfterScroll);
}

void ClientDataSet::last()
{
    checkActive();
    checkBrowseMode();
    fire(DataSetEvent::BeforeScroll);
    // Fetching the rest first makes the cursor land on the true last row, not the last loaded one.
    if (m_fetchOnDemand) fetchAll();
    m_cursor = rowCount() - 1;
    m_eof = true;
    m_bof = rowCount() == 0;
    scrolled();
    fire(DataSetEvent::AfterScroll);
}

// Returns how many rows the cursor actually moved. Moving forward at eof, or back at bof, fires no
// scroll events. Past the loaded rows it fetches another packet of m_packetRecords rows, or all
// rows when that is not positive, and continues. With 3 rows, cursor 0, distance 5 and no more
// data, it moves 2 rows, sets eof and returns 2.
int ClientDataSet::moveBy(int distance)
{
    checkActive();
    checkBrowseMode();
    fire(DataSetEvent::BeforeScroll);
    int moved = 0;
    if ((distance > 0 && !m_eof) || (distance < 0 && !m_bof)) {
        m_bof = m_eof = false;
        while (distance > 0) {
            if (m_cursor + 1 < rowCount()) {
                ++m_cursor;
                ++moved;
                --distance;
            } else if (m_fetchOnDemand && !m_providerEof &&
                       fetchPacket(m_packetRecords > 0 ? m_packetRecords : -1) > 0) {
                continue;
            } else {
                m_eof = true;
                break;
            }
        }
        while (distance < 0) {
            if (m_cursor > 0) {
                --m_cursor;
                ++moved;
                ++distance;
            } else {
                m_bof = true;
                break;
            }
        }
        scrolled();
        fire(DataSetEvent::AfterScroll);
    }
    return moved;
}

void ClientDataSet::setRecNo(int recNo)
{
    checkActive();
    checkBrowseMode();
    // Asking for the current record fires no scroll events.
    if (recNo == this->recNo()) return;
    if (recNo < 1 || recNo > recordCount())
        throw DatabaseError(
            QStringLiteral("%1: Record number %2 is outside 1..%3").arg(objectName()).arg(recNo).arg(recordCount()));
    fire(DataSetEvent::BeforeScroll);
    m_cursor = recNo - 1;
    m_bof = m_eof = false;
    scrolled();
    fire(DataSetEvent::AfterScroll);
}

// ---------------------------------------------------------------- editing

void ClientDataSet::insertRecord(bool atEnd)
{
    checkActive();
    checkBrowseMode();
    checkCanModify();
    fire(DataSetEvent::BeforeInsert);
    fire(DataSetEvent::BeforeScroll);
    // The new row goes at the end, or before the cursor row; on an empty dataset, at row 0.
    const int row = atEnd ? rowCount() : std::max(m_cursor, 0);
    // The id is kept, not the position, because the inserted row shifts positions;
    // dropPendingRecord finds the record again through rowOf.
    m_cursorBeforeInsert = m_cursor >= 0 ? qint64(m_view[size_t(m_cursor)]) : -1;
    const bool announced = beginRowsInserted(row, 1);
    const quint32 id = m_store.add(QByteArray(), RecordStore::Pending);
    m_view.insert(m_view.begin() + row, id);
    m_cursor = row;
    m_pending = true;
    m_buffer = VariantList(storedColumnCount(), Variant::null());
    m_bof = m_eof = false;
    ++m_changeStamp;
    endRowsInserted(announced, row, 1);
    setState(dsInsert);
    announceCurrentRow();
    // If OnNewRecord throws, the new row is removed and the dataset returns to browse state before
    // the error passes on.
    try {
        fire(DataSetEvent::OnNewRecord);
    } catch (...) {
        dropPendingRecord();
        dataEvent(deDataSetChange);
        throw;
    }
    m_modified = false;  // defaults of a new record are no change by the user
    dataEvent(deDataSetChange);
    fire(DataSetEvent::AfterInsert);
    fire(DataSetEvent::AfterScroll);
}

void ClientDataSet::dropPendingRecord()
{
    // Cleared first: a view told of the removal may scroll, and scrolling
    // gives up a new record; that must not drop a second row.
    m_pending = false;
    // With 5 rows, inserting at row 2 moves the former cursor record to row 3; removing the new
    // row puts it back at 2, and rowOf finds it there. If that record is gone, the cursor takes
    // the nearest remaining row.
    const int row = m_cursor;
    const quint32 id = m_view[size_t(row)];
    const bool announced = beginRowsRemoved(row, 1);
    m_view.erase(m_view.begin() + row);
    m_store.discard(id);
    ++m_changeStamp;
    const int back = m_cursorBeforeInsert >= 0 ? rowOf(quint32(m_cursorBeforeInsert)) : -1;
    m_cursor = back >= 0 ? back : std::min(row, rowCount() - 1);
    if (rowCount() == 0) m_bof = m_eof = true;
    setState(dsBrowse);
    m_buffer.clear();
    endRowsRemoved(announced, row, 1);
    announceCurrentRow();
}

void ClientDataSet::edit()
{
    checkActive();
    if (m_state == dsEdit || m_state == dsInsert) return;
    // Editing an empty dataset starts an insert instead.
    if (recordCount() == 0) {
        insert();
        return;
    }
    checkCanModify();
    fire(DataSetEvent::BeforeEdit);
    // The buffer starts as a decoded copy of the stored row; cancel only has to drop it, because
    // the stored bytes are untouched.
    m_buffer = RecordCodec::values(rowBytes(m_cursor), storedColumnCount());
    ++m_changeStamp;
    setState(dsEdit);
    dataEvent(deRecordChange);
    fire(DataSetEvent::AfterEdit);
}

QByteArray ClientDataSet::encodeBuffer() const
{
    QByteArray out;
    out.reserve(256);
    RecordCodec::appendValues(out, m_buffer);
    return out;
}

// Read-only and non-data fields are skipped. Focus moves to the field's control before the error,
// so the user lands on the empty field.
void ClientDataSet::checkRequiredFields() const
{
    for (Field* field : fields()) {
        if (field->fieldKind() != fkData || !field->isRequired() || field->isReadOnly()) continue;
        if (m_buffer.value(field->m_column, Variant::null()).isEmptyOrNull()) {
            field->focusControl();
            throw DatabaseError(QStringLiteral("Field '%1' must have a value").arg(field->displayLabel()),
                                FieldEmptyMessage(field->displayLabel()));
        }
    }
}

void ClientDataSet::post()
{
    checkActive();
    // updateRecord throws unless the dataset is in edit or insert state.
    updateRecord();
    dataEvent(deCheckBrowseMode);
    fire(DataSetEvent::BeforePost);
    checkRequiredFields();

    const int row = m_cursor;
    const quint32 id = m_view[size_t(row)];
    const bool inserting = m_state == dsInsert;
    m_store.post(id, encodeBuffer(), int(m_fieldDefs.size()));
    // Once posted, the new record is no longer pending, so recordCount and recNo count it again.
    if (inserting) {
        m_pending = false;
        placeInNaturalOrder(id, row);
    }
    // The record is taken out of the view so sortedPosition measures its place among the others
    // only. With keys [A,B,C,D] and row 0 changed to sort after C, the others are [B,C,D], the
    // position is 2, and the row moves from 0 to 2.
    if (!m_indexParts.isEmpty()) {
        // The record takes its place in the index; the cursor goes with it.
        m_view.erase(m_view.begin() + row);
        IndexKeyBuilder keys(m_indexParts);
        const int to = sortedPosition(id, keys);
        m_view.insert(m_view.begin() + row, id);
        if (to != row) {
            const bool announced = beginRowMoved(row, to);
            m_view.erase(m_view.begin() + row);
            m_view.insert(m_view.begin() + to, id);
            m_cursor = to;
            endRowMoved(announced, row, to);
        }
    }
    ++m_changeStamp;
    setState(dsBrowse);
    m_buffer.clear();
    announceRowsChanged(m_cursor, m_cursor);
    announceCurrentRow();
    dataEvent(deDataSetChange);
    fire(DataSetEvent::AfterPost);
}

void ClientDataSet::cancel()
{
    checkActive();
    // Outside edit and insert state, cancel does nothing.
    if (m_state != dsEdit && m_state != dsInsert) return;
    if (m_state == dsInsert && !m_pending) return;  // the new record is being given up already
    dataEvent(deCheckBrowseMode);
    fire(DataSetEvent::BeforeCancel);
    if (m_state == dsInsert) {
        dropPendingRecord();
    } else {
        ++m_changeStamp;
        setState(dsBrowse);
        m_buffer.clear();
        announceRowsChanged(m_cursor, m_cursor);
    }
    dataEvent(deDataSetChange);
    fire(DataSetEvent::AfterCancel);
}

void ClientDataSet::deleteRecord()
{
    checkActive();
    // Deleting in insert state gives up the new record rather than deleting a stored one.
    if (m_state == dsInsert) {
        cancel();
        return;
    }
    if (recordCount() == 0)
        throw DatabaseError(QStringLiteral("%1: Cannot perform this operation on an empty dataset").arg(objectName()));
    checkCanModify();
    dataEvent(deCheckBrowseMode);
    fire(DataSetEvent::BeforeDelete);
    fire(DataSetEvent::BeforeScroll);
    const int row = m_cursor;
    const quint32 id = m_view[size_t(row)];
    const bool announced = beginRowsRemoved(row, 1);
    m_store.remove(id);
    // When the store discards the record outright instead of keeping it marked, the natural order
    // is compacted.
    if (m_store.status(id) == RecordStore::Discarded) compactNaturalOrder();
    m_view.erase(m_view.begin() + row);
    // The cursor keeps its position, or moves to the new last row when the last row was removed.
    m_cursor = rowCount() == 0 ? -1 : std::min(row, rowCount() - 1);
    m_bof = m_eof = rowCount() == 0;
    ++m_changeStamp;
    setState(dsBrowse);
    m_buffer.clear();
    endRowsRemoved(announced, row, 1);
    announceCurrentRow();
    dataEvent(deDataSetChange);
    fire(DataSetEvent::AfterDelete);
    fire(DataSetEvent::AfterScroll);
}

void ClientDataSet::updateRecord()
{
    checkEditing();
    // Linked controls get the chance to write pending values into the buffer before it is checked
    // or posted.
    dataEvent(deUpdateRecord);
}

void ClientDataSet::checkBrowseMode()
{
    checkActive();
    if (m_state != dsEdit && m_state != dsInsert) return;
    updateRecord();
    // Changed edits are posted; unchanged ones are cancelled, so a new record left untouched is
    // dropped.
    if (m_modified)
        post();
    else
        cancel();
}

// ---------------------------------------------------------------- bookmarks and locate

Bookmark ClientDataSet::getBookmark() const
{
    return bookmarkAt(m_cursor);
}

bool ClientDataSet::bookmarkValid(const Bookmark& bookmark) const
{
    // All conditions must hold: same generation, a live record in the store, and a place in the
    // current view.
    return isActive() && !bookmark.isNull() && bookmark.generation == m_generation && m_store.isLive(bookmark.record) &&
           rowOf(bookmark.record) >= 0;
}

void ClientDataSet::gotoBookmark(const Bookmark& bookmark)
{
    checkActive();
    checkBrowseMode();
    if (!bookmarkValid(bookmark)) throw DatabaseError(QStringLiteral("%1: Record not found").arg(objectName()));
    fire(DataSetEvent::BeforeScroll);
    m_cursor = rowOf(bookmark.record);
    m_bof = m_eof = false;
    scrolled();
    fire(DataSetEvent::AfterScroll);
}

int ClientDataSet::compareBookmarks(const Bookmark& a, const Bookmark& b) const
{
    // A null bookmark sorts before any other, so null against non-null gives -1 and two nulls give
    // 0; otherwise the difference of the view positions is returned.
    if (a.isNull() || b.isNull()) return int(!a.isNull()) - int(!b.isNull());
    return rowOf(a.record) - rowOf(b.record);
}

bool ClientDataSet::locate(const QString& keyFields, const Variant& keyValues, LocateOptions options)
{
    checkActive();
    checkBrowseMode();
    const QStringList names = splitFieldNames(keyFields);
    if (names.isEmpty()) throw DatabaseError(QStringLiteral("%1: Locate needs at least one field").arg(objectName()));
    QList<Field*> keys;
    for (const QString& name : names) keys << fieldByName(name);

    VariantList values;
    // An array gives one value per key field in index order; a single value serves a single field,
    // and extra values are ignored.
    if (keyValues.isArray())
        values = keyValues.toArray().toList();
    else
        values << keyValues;
    if (values.size() < keys.size())
        throw DatabaseError(QStringLiteral("%1: Locate got %2 values for %3 fields")
                                .arg(objectName())
                                .arg(values.size())
                                .arg(keys.size()));

    fire(DataSetEvent::BeforeScroll);
    int found = -1;
    // The search starts at row 0 and fetches packets on demand. Each row is read through a
    // RowScope, so the cursor moves only on a match. On failure, BeforeScroll has already fired
    // but AfterScroll does not.
    for (int row = 0; found < 0; ++row) {
        if (row >= rowCount()) {
            if (m_fetchOnDemand && !m_providerEof && fetchPacket(m_packetRecords > 0 ? m_packetRecords : -1) > 0)
                continue;
            return false;
        }
        RowScope scope(*this, row);
        bool match = true;
        for (int i = 0; i < keys.size() && match; ++i)
            match = keyMatches(*keys[i], keys[i]->value(), values[i], options);
        if (match) found = row;
    }
    m_cursor = found;
    m_bof = m_eof = false;
    scrolled();
    fire(DataSetEvent::AfterScroll);
    return true;
}

qint64 ClientDataSet::memoryUsage() const
{
    // Vector capacities are counted here, so rows freed without a shrink still count.
    return m_store.memoryBytes() + qint64((m_natural.capacity() + m_view.capacity()) * sizeof(quint32)) +
           qint64(m_rowIndex.capacity() * sizeof(int));
}

}  // namespace qx
