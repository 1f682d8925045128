#pragma once
// Applies a client's change log to a provider's table in one transaction.
//
// - Inserts, changes and deletes are applied in the order of the log.
// - A change or delete finds its row by the scope, the original key and the
//   original values of FLAG and of every column it changes (for a delete
//   without FLAG: all original values). When no row matches, someone else
//   changed or deleted the record since it was read, and the record fails:
//   no update is ever lost. The refusal carries the record as it is now
//   (its stamped columns too: who changed it and when), so that the client
//   can merge its change into it.
// - maxErrors 0: the first failing record rolls the whole apply back.
//   maxErrors n > 0: failing records are skipped until more than n failed,
//   then everything is rolled back. maxErrors -1: no limit.
// - Columns that are not the table's (looked-up names, computed fields) are
//   ignored; scope columns always hold the login's values; stamped columns
//   (creator, group, dates, modifier) are written from the login, whatever
//   the client sent. FLAG is 1 for an added record and raised by one with
//   every change the server applies; the client's value only serves as the
//   original to compare.
// - With the layout's rights, a record the login may not add, change or
//   delete fails with kNoRight; the owner of a changed or deleted record is
//   the stored one. So does a record that writes an amount field the login
//   may not write.
// - With the layout's history context, every applied record leaves its
//   version in the change history, written in the same transaction.
// - A deleted record of a program's table takes the program's ATTACH rows of
//   its record key with it (see ProviderLayout::attachmentParent).

#include "core/Database.h"
#include "core/InsertBatch.h"
#include "core/ProviderLayout.h"
#include "core/RecordHistory.h"
#include "platform/wire/ApplyErrorCodes.h"
#include "platform/wire/DataPacket.h"

#include <functional>
#include <optional>

namespace qx::server {

// Codes of ApplyError::errorCode.
using enum qx::ApplyErrorCode;

// Work that belongs to the apply's transaction: `begun` runs right after it
// opens, `committing` just before the commit of an apply that holds. What
// either raises rolls the whole apply back.
struct ApplyTransactionHooks {
    std::function<void()> begun;
    std::function<void(const ApplyResult&)> committing;
};

class UpdateApplier {
public:
    UpdateApplier(Database& db, const ProviderLayout& layout);
    ~UpdateApplier();
    // Raises std::invalid_argument when the change log lacks a key field.
    ApplyResult apply(const Delta& delta, int maxErrors, const ApplyTransactionHooks& hooks = {});
    // The answer of an apply whose first record fails already as the
    // records are now (see refusalBeforeWriting), read without queueing to
    // write; none when it may hold.
    std::optional<ApplyResult> refusalBeforeQueue(const Delta& delta, int maxErrors);
    // The documents of the attachment rows deleted with records; their files
    // may go once the apply is committed (removeUnusedDocuments).
    const QStringList& removedDocuments() const { return m_removedDocuments; }

private:
    struct Mapping {
        QList<int> columnOfField;  // table column index per delta field, -1 when ignored
    };

    struct Failure;

    void prepare(const Delta& delta, int maxErrors);
    // When the first record is a change or delete that fails already (its
    // record changed or deleted by another, a right missing) and maxErrors
    // is 0: the answer the apply would give, read without writing.
    std::optional<ApplyResult> refusalBeforeWriting(const Delta& delta, int maxErrors);
    bool keepGoing(ApplyResult& result, const Delta& delta, const Failure& failure, int current, int maxErrors);
    void applyRecord(const Delta& delta, int index);
    void flushInserts(const Delta& delta);
    [[noreturn]] void failDatabase(const DatabaseError& e, const Delta& delta, const DeltaRecord& record) const;
    void prepareInsert(const Delta& delta, int rowsPerStatement);
    void insert(const Delta& delta, const DeltaRecord& record, int index);
    void prepareInsertHistory();
    void prepareKeyCondition();
    void keepInsertVersion(const QVariant* stored);
    void modify(const Delta& delta, const DeltaRecord& record);
    void remove(const Delta& delta, const DeltaRecord& record);
    void removeAttachments(const Delta& delta, const DeltaRecord& record);

    QVariant stored(const Variant& value, int column) const;             // raises a record failure
    void store(QVariant& slot, const Variant& value, int column) const;  // the same, into a kept slot
    void appendOriginalCheck(QString& where, QVariantList& params, const QString& name, const Variant& original,
                             int column) const;
    QString keyWhere(const Delta& delta, const DeltaRecord& record, QVariantList& params) const;
    QString keyText(const Delta& delta, const VariantList& values) const;
    const QString& historyKeyOf(const DeltaRecord& record, const QVariant* readKey);
    const QVariant* readKeyOf(const QVariantList& keyWhereParams) const;
    void failUnlessRowMatches(const Delta& delta, const DeltaRecord& record, const QString& where,
                              const QVariantList& params, bool deleting) const;
    [[noreturn]] void failMissingRow(const Delta& delta, const DeltaRecord& record, bool deleting) const;
    VariantList serverValues(const Delta& delta, const DeltaRecord& record) const;
    int reportedColumn(const QString& name, int field) const;
    int fieldOfColumn(const QString& column) const;
    bool hasFlag() const;  // the table has FLAG, which the server keeps
    void checkScope(const Variant& value, const ScopeValue& scope) const;
    void checkRights(const Delta& delta, const DeltaRecord& record) const;
    [[noreturn]] void failNoRight(const QString& why, const Delta& delta, const DeltaRecord& record) const;

    Database& m_db;
    const ProviderLayout& m_layout;
    Mapping m_map;
    bool m_checkOnly = false;  // refusalBeforeWriting: a change or delete reads whether its row matches
    int m_flagField = -1;
    bool m_hasFlag = false;
    QList<int> m_keyFields;                  // delta field per key column, -1 when the log lacks it
    QList<int> m_scopeFields;                // delta fields of scope columns, which must hold the login's values
    std::optional<QString> m_insertRefusal;  // why the login may not add records, if it may not
    QList<int> m_insertFields;               // delta fields stored by an insert, in statement order
    std::unique_ptr<InsertBatch> m_inserts;  // then the values taken from the login: scope, stamps, FLAG
    // Per delta field: the login's value its column must hold, if any.
    QList<const ScopeValue*> m_scopeOfField;
    QList<int> m_withheldFields;  // delta fields of the amounts the login may not write
    mutable VariantList m_lastServerValues;
    QStringList m_removedDocuments;
    std::unique_ptr<HistoryWriter> m_history;  // when the layout keeps history
    // The delta fields of the key columns outside the scope, and the
    // condition finding a record by scope and key, with the scope's values.
    QList<int> m_recordKeyFields;
    QString m_keyCondition;
    QVariantList m_scopeParams;
    // An insert's version: the names of its stored fields (the stamps
    // follow) and where among them each key field is; room for the key of
    // a version.
    QStringList m_insertHistoryColumns;
    QList<int> m_insertHistoryKeySlots;
    QString m_historyKey;
};

}  // namespace qx::server
