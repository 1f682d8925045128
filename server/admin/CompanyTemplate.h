#pragma once
// What a new company takes from a template company so that its users can
// start working: the system settings (QRXMS), the voucher subsystem's
// parameters (KPVMA) and the currencies (CMSMF). The numbered messages
// (QRXMG) are shared by every company already; master data such as document
// types and accounts is the company's own and comes by import.

#include "core/Database.h"

namespace qx::server::admin {

// The tables copied from the template.
QStringList companyTemplateTables();

// Copies the template's rows of those tables to the new company, stamped as
// written by the administrator now; the number of rows copied. Runs inside
// the caller's transaction.
int copyCompanyTemplate(Database& db, const QString& templateCompany, const QString& company);

}  // namespace qx::server::admin
