#pragma once
// What every command of srvis01s-admin that writes relies on: the checks of
// codes and names, the audit fields of the rows it adds, and one transaction
// per command.

#include "core/Database.h"

#include <utility>

namespace qx::server::admin {

using Values = QList<std::pair<QString, QVariant>>;

// Codes are keys other tables and the login refer to: letters, digits and
// "_", as long as the column holds.
void requireCode(const QString& what, const QString& value, int maxLength);
// A name on one line, not blank, as long as the column holds.
void requireName(const QString& what, const QString& value, int maxLength);

// Audit fields of rows the administration writes: who ran the command, and when.
QString operatorName();
QString today();

// Adds a row with the audit columns; company empty for shared tables.
void insert(Database& db, const QString& table, Values values, const QString& company);
bool exists(Database& db, const QString& table, const QString& keyColumn, const QString& key);
// The columns of every row of a system table, in the order of its key (the
// first column).
QList<QVariantList> rowsByKey(Database& db, const char* table, const QStringList& columns);

// Runs the writes of one command in a transaction.
template <typename Writes>
void inTransaction(Database& db, Writes writes)
{
    db.requireCurrentSchema();
    db.begin();
    try {
        writes();
        db.commit();
    } catch (...) {
        db.rollback();
        throw;
    }
}

}  // namespace qx::server::admin
