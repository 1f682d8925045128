#pragma once
// Checking a login (the server's Connect) and the system data it hands the
// client (SvrData).

#include "core/Database.h"
#include "core/LoginState.h"
#include "schema/SchemaModel.h"

namespace qx::server {

// Results of Connect; 0 accepts the login.
enum ConnectResult {
    kLoginAccepted = 0,
    kUnknownUser = 1,           // no such user, or the user is not active
    kUnknownCompany = 2,        // no such company, or it is not active
    kNoAccess = 3,              // the user has no rights in the company for the program
    kWrongCompanyDatabase = 4,  // the third login string names another company database
    kNotAuthenticatedUser = 5,  // the connection authenticated another user
};

// Why Connect refused, for the server's log ("unknown or inactive company").
QString connectRefusalReason(ConnectResult result);

struct LoginRequest {
    QString program;
    QString user;
    QString company;
    QString thirdLogin;
};

// Fills state (connected) when the result is kLoginAccepted. A non-empty
// authenticatedUser restricts the login to that user.
ConnectResult checkLogin(Database& db, const LoginRequest& request, const QString& authenticatedUser,
                         LoginState& state);

// The user's rights in the company for the program: POWER_DATA, EX_POWER
// and BaseLimited (QRXMC MC004 to MC006); empty when the user has none.
QVariantList programRights(Database& db, const QString& user, const QString& company, const QString& program);

// Lines "name=value": the company's system settings, the login values
// (USER_GROUP, GROUP_LIST, POWER_DATA, EX_POWER, BaseLimited) and the
// program's values (M11_TABLE, M11_KEY, MAX_RECORD ...). Line breaks inside a
// value become blanks so that every value stays on its line.
QString systemData(Database& db, const LoginState& state);

// A value of the program (QRXMP), empty when it has none.
QString programValue(Database& db, const QString& program, const QString& name);

// The program's main table: the company table its M11_TABLE names, the
// voucher settings otherwise.
const TableDef& programMainTable(Database& db, const QString& program);

}  // namespace qx::server
