#pragma once
// Master data of a company moved in and out of the tables as files: the
// document types (CMSMQ), the accounts (ACTMA) and the voucher settings
// (KPVMB). A file is CSV or an .xlsx workbook (by its extension); its first
// row names the columns. An import checks every row before it writes any:
// each value through the server's own value rules for its column, the keys
// filled and new, the document types and accounts a row names there (in the
// table, or for an account's parent in the file), a voucher setting's types
// of the natures the screen accepts; a refused row is named with its row
// number and reason, and then nothing is written.

#include "admin/TransferLimits.h"
#include "core/Database.h"

namespace qx::server::admin {

QStringList importableTables();

struct ImportResult {
    int rows = 0;         // the rows imported (or, in a dry run, that would be)
    QStringList refused;  // "row N: reason"; not empty: nothing was written
};

ImportResult importTable(Database& db, const QString& company, const QString& table, const QString& file, bool dryRun,
                         const TransferLimits& limits = {});

// Writes the company's rows of the table, in key order, to a new file; the
// number of rows written.
int exportTable(Database& db, const QString& company, const QString& table, const QString& file);

}  // namespace qx::server::admin
