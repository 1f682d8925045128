#include "core/UpdateApplier.h"

#include "core/ValueCodec.h"
#include "platform/core/ModificationCounter.h"
#include "schema/Migrations.h"

#include <stdexcept>

namespace qx::server {

namespace {
const QString kSavepoint = QStringLiteral("qx_record");

// The modification counter: 1 when a record is added, one more with every
// change, wrapping from 999 to 0 as the screens count it.
const QString kFlagColumn = QStringLiteral("FLAG");
constexpr double kFirstFlag = 1.0;

// Inserts sent in one statement where a failing record rolls the whole
// apply back. Where the apply goes on past failing records, each record's
// row goes alone within its savepoint; on PostgreSQL a failed statement
// leaves the transaction unusable, so the refused row could not be sought.
constexpr int kInsertRowsPerStatement = 50;

}  // namespace

struct UpdateApplier::Failure {
    int code;
    QString message;
    int record = -1;  // the failing record when not the one being applied (a pending insert)
};

bool UpdateApplier::hasFlag() const
{
    return m_hasFlag;
}

namespace {

QString kindName(UpdateKind kind)
{
    switch (kind) {
    case UpdateKind::Insert: return QStringLiteral("insert");
    case UpdateKind::Modify: return QStringLiteral("change");
    case UpdateKind::Delete: return QStringLiteral("delete");
    }
    return {};
}
}  // namespace

UpdateApplier::UpdateApplier(Database& db, const ProviderLayout& layout) : m_db(db), m_layout(layout) {}

UpdateApplier::~UpdateApplier() = default;

// The key columns are asked for with every record: theirs are looked up
// once per apply.
int UpdateApplier::fieldOfColumn(const QString& column) const
{
    const qsizetype key = m_layout.keyColumns.indexOf(column);
    if (key >= 0 && key < m_keyFields.size()) return m_keyFields[key];
    const int c = m_layout.table->columnIndex(column);
    return c < 0 ? -1 : int(m_map.columnOfField.indexOf(c));
}

void UpdateApplier::prepare(const Delta& delta, int maxErrors)
{
    if (!m_layout.updatable)
        throw std::invalid_argument(
            QStringLiteral("The provider %1 does not accept updates.").arg(m_layout.name).toStdString());
    m_map.columnOfField.clear();
    for (const FieldDef& f : delta.fields) {
        const int c = m_layout.table->columnIndex(f.name);
        const bool usable = c >= 0 && !m_layout.table->columns[c].secret && m_layout.columns.contains(c) &&
                            !m_map.columnOfField.contains(c) && !m_layout.isStamped(f.name);
        m_map.columnOfField << (usable ? c : -1);
    }
    m_keyFields.clear();
    for (const QString& key : m_layout.keyColumns) m_keyFields << fieldOfColumn(key);
    for (const QString& key : m_layout.keyColumns)
        if (!m_layout.scopeFor(key) && fieldOfColumn(key) < 0)
            throw std::invalid_argument(
                QStringLiteral("The change log of %1 lacks the key field %2.").arg(m_layout.name, key).toStdString());
    prepareKeyCondition();
    m_flagField = fieldOfColumn(QStringLiteral("FLAG"));
    m_hasFlag = m_layout.table->column(kFlagColumn) != nullptr;
    m_scopeFields.clear();
    m_scopeOfField.clear();
    for (int f = 0; f < delta.fields.size(); ++f) {
        const int c = m_map.columnOfField[f];
        m_scopeOfField << (c >= 0 ? m_layout.scopeFor(m_layout.table->columns[c].name) : nullptr);
        if (m_scopeOfField.last()) m_scopeFields << f;
    }
    m_withheldFields = m_layout.amountRights ? m_layout.amountRights->withheldFields(delta.fields) : QList<int>();
    // Whether the login may add records is the same for every record.
    m_insertRefusal = m_layout.rights ? m_layout.rights->refusal(UpdateKind::Insert, {}, {}) : std::nullopt;
    prepareInsert(delta, maxErrors == 0 && m_db.dialect() == SqlDialect::SQLite ? kInsertRowsPerStatement : 1);
    if (m_layout.history) {
        m_history = std::make_unique<HistoryWriter>(*m_layout.history, *m_layout.table);
        m_history->expectRecords(delta.records.size());
        prepareInsertHistory();
    }
}

// A change or delete finds its record by the scope and the key: the same
// text for every record, only the key's values differ.
void UpdateApplier::prepareKeyCondition()
{
    m_scopeParams.clear();
    m_keyCondition = m_layout.scopeCondition(m_scopeParams);
    m_recordKeyFields.clear();
    for (const QString& key : m_layout.keyColumns) {
        if (m_layout.scopeFor(key)) continue;
        m_recordKeyFields << fieldOfColumn(key);
        m_keyCondition += QStringLiteral(" AND ") + m_layout.qualifiedColumn(key) + QStringLiteral(" = ?");
    }
}

// Only the first record is read here: the ones after it may depend on what
// it writes. Each statement reads the records as they are when it runs.
std::optional<ApplyResult> UpdateApplier::refusalBeforeWriting(const Delta& delta, int maxErrors)
{
    if (maxErrors != 0 || delta.records.isEmpty() || delta.records.first().kind == UpdateKind::Insert)
        return std::nullopt;
    const DeltaRecord& record = delta.records.first();
    m_lastServerValues.clear();
    m_checkOnly = true;
    const struct CheckEnd {
        bool& checkOnly;
        ~CheckEnd() { checkOnly = false; }
    } checkEnd{m_checkOnly};
    try {
        applyRecord(delta, 0);
    } catch (const Failure& f) {
        ApplyResult refused;
        refused.errors << ApplyError{0, record.kind, f.code, f.message, m_lastServerValues};
        ++refused.errorCount;
        return refused;
    }
    return std::nullopt;
}

std::optional<ApplyResult> UpdateApplier::refusalBeforeQueue(const Delta& delta, int maxErrors)
{
    prepare(delta, maxErrors);
    return refusalBeforeWriting(delta, maxErrors);
}

ApplyResult UpdateApplier::apply(const Delta& delta, int maxErrors, const ApplyTransactionHooks& hooks)
{
    prepare(delta, maxErrors);
    // Changes of records another user changed while they queued, what many
    // users changing the same records mostly send, are refused at the head
    // of the queue without a write transaction. Without a queue (PostgreSQL)
    // the reads would only come on top of the apply's.
    const Database::WriteTurn turn(m_db);
    if (turn.queued())
        if (std::optional<ApplyResult> refused = refusalBeforeWriting(delta, maxErrors)) return *refused;
    ApplyResult result;
    const bool tolerate = maxErrors != 0;
    m_db.begin();
    try {
        if (hooks.begun) hooks.begun();
        for (int i = 0; i < delta.records.size(); ++i) {
            m_lastServerValues.clear();
            if (tolerate) m_db.savepoint(kSavepoint);
            try {
                applyRecord(delta, i);
                if (tolerate) m_db.releaseSavepoint(kSavepoint);
                if (m_history) m_history->keepRecord();
            } catch (const Failure& f) {
                if (m_history) m_history->dropRecord();
                if (!keepGoing(result, delta, f, i, maxErrors)) return result;
                m_db.rollbackToSavepoint(kSavepoint);
                m_db.releaseSavepoint(kSavepoint);
            }
        }
        m_lastServerValues.clear();
        try {
            flushInserts(delta);
        } catch (const Failure& f) {  // rows are pending only where a failure ends the apply
            keepGoing(result, delta, f, -1, 0);
            return result;
        }
        result.applied = true;
        if (m_history) m_history->write(m_db);
        if (hooks.committing) hooks.committing(result);
        m_db.commit();
    } catch (...) {
        m_db.rollback();
        throw;
    }
    return result;
}

// Notes a failed record; false when the apply ends with it, rolled back.
bool UpdateApplier::keepGoing(ApplyResult& result, const Delta& delta, const Failure& failure, int current,
                              int maxErrors)
{
    const int index = failure.record >= 0 ? failure.record : current;
    result.errors << ApplyError{index, delta.records[index].kind, failure.code, failure.message, m_lastServerValues};
    ++result.errorCount;
    if (maxErrors != 0 && (maxErrors < 0 || result.errorCount <= maxErrors)) return true;
    m_db.rollback();
    result.applied = false;
    return false;
}

void UpdateApplier::applyRecord(const Delta& delta, int index)
{
    const DeltaRecord& record = delta.records[index];
    try {
        switch (record.kind) {
        case UpdateKind::Insert: insert(delta, record, index); break;
        case UpdateKind::Modify:
            flushInserts(delta);
            modify(delta, record);
            break;
        case UpdateKind::Delete:
            flushInserts(delta);
            remove(delta, record);
            break;
        }
    } catch (const DatabaseError& e) {
        failDatabase(e, delta, record);
    }
}

// Pending inserts go before anything else reads or writes the table.
void UpdateApplier::flushInserts(const Delta& delta)
{
    try {
        m_inserts->flush();
    } catch (const InsertBatch::Refused& refused) {
        try {
            failDatabase(refused.error, delta, delta.records[refused.record]);
        } catch (Failure& f) {
            f.record = refused.record;
            throw;
        }
    }
}

void UpdateApplier::failDatabase(const DatabaseError& e, const Delta& delta, const DeltaRecord& record) const
{
    const VariantList& values = record.kind == UpdateKind::Insert ? record.current : record.original;
    if (e.kind() == DatabaseError::Kind::DuplicateKey)
        throw Failure{kDuplicateKey,
                      QStringLiteral("A record with the key %1 already exists.").arg(keyText(delta, values))};
    if (e.kind() == DatabaseError::Kind::Connection) throw e;
    throw Failure{kDatabaseFailure, QStringLiteral("The %1 of the record %2 failed: %3")
                                        .arg(kindName(record.kind), keyText(delta, values), e.message())};
}

// The check that a column still holds the value the client read. A Null the
// client read may be a NULL or the empty value on the server (rows written
// by other means hold NULLs), and "= NULL" would never hold.
void UpdateApplier::appendOriginalCheck(QString& where, QVariantList& params, const QString& name,
                                        const Variant& original, int column) const
{
    const QString qualified = m_layout.qualifiedColumn(name);
    QVariant value = stored(original, column);
    if (original.isNull()) {
        if (value.typeId() == QMetaType::QString) value = QVariant(QStringLiteral(""));
        where += QStringLiteral(" AND (%1 IS NULL OR %1 = ?)").arg(qualified);
    } else {
        where += QStringLiteral(" AND ") + qualified + QStringLiteral(" = ?");
    }
    params << value;
}

QVariant UpdateApplier::stored(const Variant& value, int column) const
{
    QVariant v;
    store(v, value, column);
    return v;
}

void UpdateApplier::store(QVariant& slot, const Variant& value, int column) const
{
    QString problem;
    if (!storeValue(value, m_layout.table->columns[column], slot, &problem)) throw Failure{kInvalidValue, problem};
}

void UpdateApplier::checkScope(const Variant& value, const ScopeValue& scope) const
{
    if (const QString* plain = value.stringIf(); plain && rightTrimmed(QStringView(*plain)) == scope.value)
        return;  // the usual case, settled without a copy
    QString text;
    try {
        text = rightTrimmed(argumentText(value));
    } catch (const VariantError&) {
        throw Failure{kInvalidValue, QStringLiteral("%1: not a text").arg(scope.column)};
    }
    if (!text.isEmpty() && text != scope.value)
        throw Failure{kOutsideScope, QStringLiteral("%1 \"%2\" is not yours (\"%3\"): the record cannot be stored.")
                                         .arg(scope.column, text, scope.value)};
}

// Every insert of a change log names the same columns: the statement is
// made once per apply.
void UpdateApplier::prepareInsert(const Delta& delta, int rowsPerStatement)
{
    QStringList columns;
    m_insertFields.clear();
    for (int f = 0; f < delta.fields.size(); ++f) {
        const int c = m_map.columnOfField[f];
        if (c < 0 || f == m_flagField || m_layout.scopeFor(m_layout.table->columns[c].name)) continue;
        columns << quoteIdentifier(m_layout.table->columns[c].name);
        m_insertFields << f;
    }
    for (const ScopeValue& s : m_layout.scope) columns << quoteIdentifier(s.column);
    for (const ScopeValue& s : m_layout.stampedOnInsert) columns << quoteIdentifier(s.column);
    if (hasFlag()) columns << quoteIdentifier(kFlagColumn);
    QVariantList fromLogin;
    for (const ScopeValue& s : m_layout.scope) fromLogin << s.value;
    for (const ScopeValue& s : m_layout.stampedOnInsert) fromLogin << s.value;
    if (hasFlag()) fromLogin << kFirstFlag;
    m_inserts = std::make_unique<InsertBatch>(m_db, quoteIdentifier(m_layout.table->name), columns, fromLogin,
                                              rowsPerStatement);
}

void UpdateApplier::insert(const Delta& delta, const DeltaRecord& record, int index)
{
    checkRights(delta, record);
    for (int f : m_scopeFields) checkScope(record.current[f], *m_scopeOfField[f]);
    QVariant* const params = m_inserts->next();
    for (int i = 0; i < m_insertFields.size(); ++i)
        store(params[i], record.current[m_insertFields[i]], m_map.columnOfField[m_insertFields[i]]);
    if (m_history) keepInsertVersion(params);
    m_inserts->add(index);
    if (m_inserts->full()) flushInserts(delta);
}

// The key fields are among an insert's stored fields: prepare() refuses a
// log without them, and they are neither scope nor stamp nor FLAG.
void UpdateApplier::prepareInsertHistory()
{
    m_insertHistoryColumns.clear();
    for (int f : m_insertFields) m_insertHistoryColumns << m_layout.table->columns[m_map.columnOfField[f]].name;
    m_insertHistoryKeySlots.clear();
    for (int f : m_recordKeyFields) m_insertHistoryKeySlots << int(m_insertFields.indexOf(f));
}

// The version of an added record, from the values as they are stored; its
// key is theirs too, not the texts the client sent.
void UpdateApplier::keepInsertVersion(const QVariant* stored)
{
    m_historyKey.truncate(0);
    for (int i = 0; i < m_insertHistoryKeySlots.size(); ++i)
        appendHistoryKeyValue(m_historyKey, i, historyValueText(stored[m_insertHistoryKeySlots[i]]));
    m_history->open(u'I', m_historyKey);
    for (int i = 0; i < m_insertHistoryColumns.size(); ++i)
        m_history->addInserted(m_insertHistoryColumns[i], stored[i]);
    for (const ScopeValue& s : m_layout.stampedOnInsert) m_history->addInserted(s.column, QStringView(s.value));
}

// Amounts the login may not write are refused first. The owner of a
// changed or deleted record is read from the table: a client could claim
// any creator. A record that is not there fails later as changed or deleted
// by another user.
void UpdateApplier::checkRights(const Delta& delta, const DeltaRecord& record) const
{
    if (m_layout.amountRights)
        if (const std::optional<QString> why = m_layout.amountRights->refusal(delta, record, m_withheldFields))
            failNoRight(*why, delta, record);
    if (!m_layout.rights) return;
    if (record.kind == UpdateKind::Insert) {
        if (m_insertRefusal) failNoRight(*m_insertRefusal, delta, record);
        return;
    }
    QVariantList params;
    const QString where = keyWhere(delta, record, params);
    const QList<QVariantList> rows = m_db.selectRows(
        QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4")
            .arg(m_layout.qualifiedColumn(QStringLiteral("CREATOR")),
                 m_layout.qualifiedColumn(QStringLiteral("USR_GROUP")), quoteIdentifier(m_layout.table->name), where),
        params);
    if (rows.isEmpty()) return;
    const QString creator = rows.first().value(0).toString();
    const QString group = rows.first().value(1).toString();
    if (const std::optional<QString> why = m_layout.rights->refusal(record.kind, creator, group))
        failNoRight(*why, delta, record);
}

void UpdateApplier::failNoRight(const QString& why, const Delta& delta, const DeltaRecord& record) const
{
    throw Failure{kNoRight,
                  QStringLiteral("%1 The %2 of the record %3 is refused.")
                      .arg(why, kindName(record.kind),
                           keyText(delta, record.kind == UpdateKind::Insert ? record.current : record.original))};
}

QString UpdateApplier::keyWhere(const Delta& delta, const DeltaRecord& record, QVariantList& params) const
{
    params << m_scopeParams;
    for (int f : m_recordKeyFields) params << stored(record.original[f], m_map.columnOfField[f]);
    return m_keyCondition;
}

void UpdateApplier::modify(const Delta& delta, const DeltaRecord& record)
{
    checkRights(delta, record);
    QStringList sets;
    QVariantList setParams;
    QStringList compared;
    bool flagTouched = false;  // a change of FLAG alone still counts as a change
    // The version is encoded as the fields are met, but for changed fields
    // whose old value the client did not send: those are read before the
    // update.
    HistoryWriter* const history = m_checkOnly ? nullptr : m_history.get();
    QStringList unknownOldColumns;
    QVariantList unknownOldNewValues;
    QVariantList whereParams;
    QString where = keyWhere(delta, record, whereParams);
    if (history) history->open(u'U', historyKeyOf(record, readKeyOf(whereParams)));
    // True when it bound the original's stored value (the last of whereParams).
    auto compareOriginal = [&](int f) {
        const int c = m_map.columnOfField[f];
        const QString& name = m_layout.table->columns[c].name;
        if (record.original[f].isEmpty() || compared.contains(name) ||
            m_layout.keyColumns.contains(name, Qt::CaseInsensitive))
            return false;
        compared << name;
        appendOriginalCheck(where, whereParams, name, record.original[f], c);
        return true;
    };
    for (int f = 0; f < delta.fields.size(); ++f) {
        const int c = m_map.columnOfField[f];
        if (c < 0 || record.current[f].isEmpty()) continue;
        const QString& name = m_layout.table->columns[c].name;
        if (const ScopeValue* scope = m_scopeOfField[f]) {
            checkScope(record.current[f], *scope);
            continue;
        }
        if (f == m_flagField) {  // raised below, whatever the client sent
            flagTouched = true;
            continue;
        }
        sets << quoteIdentifier(name) + QStringLiteral(" = ?");
        setParams << stored(record.current[f], c);
        const bool bound = compareOriginal(f);
        if (!history) continue;
        // The stale check's value when it has one: converted once.
        if (bound) {
            history->addChange(name, whereParams.last(), setParams.last());
        } else if (!record.original[f].isEmpty()) {
            history->addChange(name, stored(record.original[f], c), setParams.last());
        } else {
            unknownOldColumns << name;
            unknownOldNewValues << setParams.last();
        }
    }
    if (sets.isEmpty() && !flagTouched) {
        if (history) history->dropRecord();
        return;
    }
    for (const ScopeValue& s : m_layout.stampedOnChange) {
        sets << quoteIdentifier(s.column) + QStringLiteral(" = ?");
        setParams << s.value;
    }
    // Every change raises the counter, so that a delete or change checking
    // FLAG alone notices it, even when the client left FLAG as it was.
    if (hasFlag())
        sets << QStringLiteral("%1 = (CAST(COALESCE(%1, 0) AS integer) + 1) % %2")
                    .arg(quoteIdentifier(kFlagColumn))
                    .arg(qx::kModificationCounterWrap);
    if (m_flagField >= 0) compareOriginal(m_flagField);
    if (m_checkOnly) return failUnlessRowMatches(delta, record, where, whereParams, false);
    if (history && !unknownOldColumns.isEmpty())
        history->addChangesFromRow(m_db, where, whereParams, unknownOldColumns, unknownOldNewValues);
    const int affected = m_db.runAffected(
        QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(quoteIdentifier(m_layout.table->name), sets.join(", "), where),
        setParams + whereParams);
    if (affected == 0) failMissingRow(delta, record, false);
}

void UpdateApplier::remove(const Delta& delta, const DeltaRecord& record)
{
    checkRights(delta, record);
    QVariantList params;
    QString where = keyWhere(delta, record, params);
    const QString versionKey = m_history ? historyKeyOf(record, readKeyOf(params)) : QString();
    QList<int> checked;
    if (m_flagField >= 0) {
        checked << m_flagField;
    } else {
        for (int f = 0; f < delta.fields.size(); ++f) checked << f;
    }
    for (int f : checked) {
        const int c = m_map.columnOfField[f];
        if (c < 0 || record.original[f].isEmpty()) continue;
        const QString& name = m_layout.table->columns[c].name;
        if (m_layout.scopeFor(name) || m_layout.keyColumns.contains(name, Qt::CaseInsensitive)) continue;
        appendOriginalCheck(where, params, name, record.original[f], c);
    }
    if (m_checkOnly) return failUnlessRowMatches(delta, record, where, params, true);
    if (m_history) m_history->deleting(m_db, where, params, versionKey);
    const int affected = m_db.runAffected(
        QStringLiteral("DELETE FROM %1 WHERE %2").arg(quoteIdentifier(m_layout.table->name), where), params);
    if (affected == 0) failMissingRow(delta, record, true);
    removeAttachments(delta, record);
}

void UpdateApplier::removeAttachments(const Delta& delta, const DeltaRecord& record)
{
    const ScopeValue* company = m_layout.scopeFor(QStringLiteral("COMPANY"));
    if (m_layout.attachmentParent.isEmpty() || !company) return;
    QStringList values;
    for (const QString& column : m_layout.attachmentKeyColumns) {
        int f = -1;
        for (int i = 0; i < delta.fields.size() && f < 0; ++i)
            if (delta.fields[i].name.compare(column, Qt::CaseInsensitive) == 0) f = i;
        if (f < 0) return;  // no record key without all its values
        values << argumentText(record.original[f]);
    }
    const QVariantList params{m_layout.attachmentParent, company->value, values.join(QStringLiteral("||"))};
    const QString where =
        QStringLiteral("%1 = ? AND %2 = ? AND %3 = ?")
            .arg(quoteIdentifier(QStringLiteral("Parent")), quoteIdentifier(QStringLiteral("CompanyID")),
                 quoteIdentifier(QStringLiteral("KeyValues")));
    const QString table = quoteIdentifier(QStringLiteral("ATTACH"));
    const QString docId = quoteIdentifier(QStringLiteral("DocID"));
    for (const QVariantList& row :
         m_db.selectRows(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(docId, table, where), params))
        m_removedDocuments << row.value(0).toString();
    m_db.runAffected(QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, where), params);
}

VariantList UpdateApplier::serverValues(const Delta& delta, const DeltaRecord& record) const
{
    QVariantList params;
    const QString where = keyWhere(delta, record, params);
    QStringList columns;
    QList<QPair<int, int>> reported;  // delta field, table column
    for (int f = 0; f < delta.fields.size(); ++f) {
        const int c = reportedColumn(delta.fields[f].name, f);
        if (c < 0) continue;
        columns << m_layout.qualifiedColumn(m_layout.table->columns[c].name);
        reported << qMakePair(f, c);
    }
    if (columns.isEmpty()) return {};
    const QList<QVariantList> rows =
        m_db.selectRows(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                            .arg(columns.join(", "), quoteIdentifier(m_layout.table->name), where),
                        params);
    if (rows.isEmpty()) return {};
    VariantList values(delta.fields.size());
    for (int i = 0; i < reported.size(); ++i)
        values[reported[i].first] = toPacketValue(rows.first()[i], m_layout.table->columns[reported[i].second].kind);
    return values;
}

// The columns a refusal reports: those the apply writes, and the stamped
// ones (who changed the record and when), which the client shows.
int UpdateApplier::reportedColumn(const QString& name, int field) const
{
    const int mapped = m_map.columnOfField[field];
    if (mapped >= 0) return mapped;
    const int c = m_layout.table->columnIndex(name);
    const bool stamped =
        c >= 0 && m_layout.isStamped(name) && m_layout.columns.contains(c) && !m_layout.table->columns[c].secret;
    return stamped ? c : -1;
}

void UpdateApplier::failUnlessRowMatches(const Delta& delta, const DeltaRecord& record, const QString& where,
                                         const QVariantList& params, bool deleting) const
{
    const QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(quoteIdentifier(m_layout.table->name), where);
    if (!m_db.selectValue(sql, params).isValid()) failMissingRow(delta, record, deleting);
}

void UpdateApplier::failMissingRow(const Delta& delta, const DeltaRecord& record, bool deleting) const
{
    m_lastServerValues = serverValues(delta, record);
    const QString key = keyText(delta, record.original);
    if (m_lastServerValues.isEmpty())
        throw Failure{kDeletedByOther,
                      QStringLiteral("The record %1 was deleted by another user since it was read.").arg(key)};
    throw Failure{kChangedByOther,
                  QStringLiteral("The record %1 was changed by another user since it was read; the %2 is refused.")
                      .arg(key, deleting ? QStringLiteral("delete") : QStringLiteral("change"))};
}

// The key a changed or deleted record is filed under in the history: the
// new values of a changed key, else the ones the record was read with.
// `readKey` points to the latter as keyWhere converted them.
const QString& UpdateApplier::historyKeyOf(const DeltaRecord& record, const QVariant* readKey)
{
    QString& key = m_historyKey;
    key.truncate(0);  // keeps its room
    for (int i = 0; i < m_recordKeyFields.size(); ++i) {
        const int f = m_recordKeyFields[i];
        const bool current = record.kind != UpdateKind::Delete && !record.current[f].isEmpty();
        appendHistoryKeyValue(
            key, i, historyValueText(current ? stored(record.current[f], m_map.columnOfField[f]) : readKey[i]));
    }
    return key;
}

// keyWhere's parameters end with the key values it converted.
const QVariant* UpdateApplier::readKeyOf(const QVariantList& keyWhereParams) const
{
    return keyWhereParams.constData() + keyWhereParams.size() - m_recordKeyFields.size();
}

QString UpdateApplier::keyText(const Delta& delta, const VariantList& values) const
{
    QStringList parts;
    for (const QString& key : m_layout.keyColumns) {
        const int f = fieldOfColumn(key);
        QString value;
        if (f >= 0 && f < values.size()) {
            try {
                value = rightTrimmed(argumentText(values[f]));
            } catch (const VariantError&) {
                value = values[f].typeName();
            }
        } else if (const ScopeValue* s = m_layout.scopeFor(key)) {
            value = s->value;
        }
        parts << key + '=' + value;
    }
    return parts.join(QStringLiteral(", "));
}

}  // namespace qx::server
