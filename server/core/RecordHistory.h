#pragma once
// The change history an apply writes: one version per record it inserted,
// changed or deleted, with the fields the version set (old and new value),
// stamped with who made the apply, from where and when. The versions are
// collected while the apply runs and written just before it commits, in its
// transaction: a change is stored with its history or not at all.
//
// Values are kept as text; a reader turns them back into the column's kind.
// An insert lists every non-empty field, a change the fields whose value it
// changed, a delete every field with its last value.

#include "core/Database.h"
#include "core/HistoryChanges.h"
#include "schema/SchemaModel.h"

#include <QDateTime>

namespace qx::server {

// Who makes an apply: taken from the login and the session, never from what
// the client sends.
struct HistoryContext {
    QString company;
    QString program;
    QString user;
    QString group;
    QString client;  // the client's address
    QString session;
};

// An apply writes its versions into its own row (see HistoryChanges.h); they
// are filed as version rows and record heads after its commit
// (HistoryFiling.h), and read from the apply row until then.

// The history's time stamps: the server's local time to the second.
QString historyTime(const QDateTime& at);
// The text of a record key: its values without the company, "||" between.
QString historyKey(const QStringList& values);
// Adds the value at `index` of a record key to the text historyKey makes.
void appendHistoryKeyValue(QString& key, qsizetype index, const QString& value);
// A new session's id: 16 hexadecimal digits, random.
QString newHistorySessionId();
// A stored value as the history keeps it.
QString historyValueText(const QVariant& value);
// The same without a copy where the value is a text already; other values
// are made into `scratch`.
QStringView historyValueView(const QVariant& value, QString& scratch);

// The readers' row sources over the history's tables, "a" an apply row and
// "v" one of its versions:
// every version with its apply, to filter by the apply's values (the
// company and its time first);
QString historyAppliesWithVersions();
// the `columns` of one record's versions, newest first, found from its head
// along the chain of previous versions, with the parameters it binds.
QString historyRecordVersions(const QString& columns);
QVariantList historyRecordParams(const QString& company, const QString& table, const QString& key);
// The `columns` of a company's applies to a table whose versions are not
// filed yet, then their first version's id and their encoded versions,
// oldest first; it binds the company and the table.
QString historyPendingApplies(const QString& columns);

class HistoryWriter {
public:
    HistoryWriter(HistoryContext who, const TableDef& table);

    // How many records the apply holds: once the first version is kept, the
    // text gets room for as many of its size, so it grows once, not per
    // version.
    void expectRecords(qsizetype records) { m_expectedRecords = records; }

    // The version of the record being applied, encoded into the apply's
    // text as its fields are met: open, then its fields. It stays there
    // until keepRecord (the record was applied) or dropRecord (it failed).
    void open(QChar operation, QStringView key);
    void addField(QStringView field, QStringView oldValue, QStringView newValue);
    // A changed field with its stored old and new value: left out when
    // they are the same.
    void addChange(QStringView field, const QVariant& oldValue, const QVariant& newValue);
    // Changed fields whose old values the caller does not know: read from
    // the row that `where` finds, before the update.
    void addChangesFromRow(Database& db, const QString& where, const QVariantList& whereParams,
                           const QStringList& columns, const QVariantList& newValues);
    // A field an insert set: left out when empty.
    void addInserted(QStringView field, QStringView value);
    void addInserted(QStringView field, const QVariant& value);

    // Whole versions, as open and addField make them:
    void inserted(const QString& key, const QStringList& columns, const QVariantList& values);
    // Before the update: old values unknown to the caller (invalid QVariant)
    // are read from the row that `where` finds.
    void changing(Database& db, const QString& where, const QVariantList& whereParams, const QString& key,
                  const QStringList& columns, const QVariantList& oldValues, const QVariantList& newValues);
    // Before the delete: the last values of the row `where` finds.
    void deleting(Database& db, const QString& where, const QVariantList& whereParams, const QString& key);
    void keepRecord();
    void dropRecord();

    // Writes the kept versions, made `at`, in one apply row; the caller's
    // transaction is open.
    void write(Database& db, const QDateTime& at = QDateTime::currentDateTime());

private:
    HistoryContext m_who;
    const TableDef& m_table;
    QString m_text;           // the kept versions, then the one being applied
    qsizetype m_keptEnd = 0;  // where the kept versions end
    qsizetype m_keptCount = 0;
    qsizetype m_expectedRecords = 0;
};

}  // namespace qx::server
