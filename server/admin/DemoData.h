#pragma once
// The demonstration data set: one company with its settings, a full and a
// partial user, document types, a chart of accounts, voucher settings,
// customers, suppliers, items with bar codes, and the texts of every numbered
// message in three languages.
//
// Demo logins (company DEMO, company database DEMO):
//   ADMIN / admin  every right
//   CLERK / clerk  query, add, change own records; no delete; amounts read-only

#include "core/Database.h"

namespace qx::server {

inline const char* const kDemoCompany = "DEMO";

struct DemoOptions {
    // Work factor of the stored password hashes; tests lower it.
    int passwordIterations = 0;  // 0: the default of hashPassword
};

// True when the database already holds companies (the demo is not loaded twice).
bool hasCompanies(Database& db);
// Loads the demo data into a migrated, empty database, in one transaction.
void loadDemoData(Database& db, const DemoOptions& options = {});
// Stores a new password hash for a user; false when there is no such user.
bool setUserPassword(Database& db, const QString& user, const QString& password, int iterations = 0);

// Lines describing the demo logins, for the command's help.
QString demoLoginsText();

}  // namespace qx::server
