#pragma once
// Base-data rights (GetBaseLimitedRecs): which of the records a client holds
// the user may see.
//
// The prefix names the table and key through the program values
// "<prefix>_TABLE" and "<prefix>_KEY" (a prefix without "_" gets one; a
// prefix beginning with "F" uses D11_TABLE and D11_KEY). The filter is a
// condition on that table. The answer is [allowed count, allowed keys]:
// the keys are the key fields padded with blanks to their sizes and joined
// by "-", the keys joined by ";". Users without limited rights (BaseLimited
// other than "Y") may see every record; limited users those whose key is
// listed for them and the prefix in QRXMD.

#include "core/Database.h"
#include "core/LoginState.h"
#include "platform/core/Variant.h"

namespace qx::server {

struct AllowedRecords {
    int count = 0;
    QStringList keys;
};

// Raises std::invalid_argument when the prefix names no table or key, and
// qx::sql::SqlGrammarError for a filter outside the grammar.
AllowedRecords baseLimitedRecords(Database& db, const LoginState& login, const QString& prefix, const QString& filter);

}  // namespace qx::server
