#pragma once
// Members of the server object that the suite's services call (validator,
// look-up window, counter service, attachments), beyond what the screens
// themselves use:
//
//   SimpleSql(select, columns)          rows of a select as a 2-D array
//                                       [row, column], Empty when no row
//   QueryUDFData(formula, values)       a computed user-defined field's value:
//                                       the formula (core/UdfFormulas) with the
//                                       related values, answered as SimpleSql
//   TransactionSQL(statements)          Empty for no statement, else the error
//                                       text: no table is changed by a client's
//                                       own statement
//   GetUserSettings(program, section)   the login user's XML text of a section
//   SetUserSettings(program, section, xml)
//   StoreAttachment(parent, keyValues, keyFields, fileName, base64)  → DocID
//   FetchAttachment(docId)              the file's content, base64
//   RemoveAttachment(parent, keyValues, seqNo)
//                                       storing and removing with the rights the
//                                       screen asks for on the record
//                                       (core/AttachmentRights)
//   KeyFields(table)                    the table's key fields in key order,
//                                       ","-separated, COMPANY left out (the
//                                       login's company is implied)
//
// Every text goes through the SQL grammar: literals are bound, identifiers
// checked against the catalog. The rows a login sees and changes are its own:
// every table named at any depth is limited by the login's catalog (company
// tables to COMPANY, attachments to CompanyID, settings and query schemes to
// the user, users and rights to the company), whether the text says so or
// not. Rows of ATTACH are written only by the attachment members, which
// write DocID and the audit columns from the login.
//
// The files behind attachments are kept by core/DocumentFiles.

#include "core/Database.h"
#include "core/LoginState.h"
#include "platform/core/Dispatch.h"
#include "sql/SqlGrammar.h"

#include <functional>

namespace qx::server {

// What the members need of the server object that carries them.
struct SuiteSqlHost {
    std::function<void(const QString& name, qx::DispatchObject::Method body)> addMethod;
    // The server's connection; raises unless the object is logged in.
    std::function<Database&()> database;
    std::function<const LoginState&()> login;
};

void addSuiteSqlMembers(const SuiteSqlHost& host);

// Largest answer of SimpleSql and largest attachment accepted.
inline constexpr int kMaxSuiteRows = 100000;
inline constexpr qint64 kMaxAttachmentBytes = 16LL * 1024 * 1024;

// The select rendered for one login's rows (exposed for tests).
qx::sql::BoundSql renderCompanySelect(const QString& selectText, const LoginState& login, qx::sql::Dialect dialect);
// Raises SqlGrammarError for every change statement: the grammar's error
// for a malformed one, else that its table cannot be changed this way.
[[noreturn]] void refuseChangeStatement(const QString& statementText);

}  // namespace qx::server
