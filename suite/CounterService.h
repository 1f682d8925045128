#pragma once
// The counter service: the screens' general server calls by function name,
// and the company's system settings.
//
//   GETCOUNTER(name, parameters, [company, thirdLogin]) → by name:
//     "SimpleSql"     [select, columns, thirdLogin, flag] → 2-D rows or Empty
//     "TransactionSQL" [statements (array or one text), …] → Empty or error text
//     "GetUserDefine" [company, user, program, group] → the group's XML
//                     (the program's own keys over the general ones), "" when none
//     "SetUserDefine" [company, user, program, "Group/Key" or ".", value]
//                     → Empty or error text; "." stores a whole group document
//     "QueryUDFData"  [formula, "", thirdLogin, flag, values] → 2-D rows or
//                     Empty; the formula is a select whose {0}, {1} … are the
//                     related field values (as literals)
//   GetSysInfo(company) → 2-D array: row 0 the setting names, row 1 the values
//
// Names are matched without regard to case. Reading functions raise
// DispatchError when they fail; changing functions answer the error text.

#include "suite/SuiteSession.h"

#include "platform/core/Dispatch.h"

namespace qx::suite {

class CounterService : public DispatchObject {
public:
    explicit CounterService(std::shared_ptr<SuiteSession> session);

private:
    Variant getCounter(const QString& name, const Variant& params);
    Variant simpleSql(const QStringList& params);
    Variant transactionSql(const Variant& params);
    Variant getUserDefine(const QStringList& params);
    Variant setUserDefine(const QStringList& params);
    Variant queryUdfData(const Variant& params);
    Variant sysInfo(const QString& company);
    void requireOwnUser(const QString& user) const;

    std::shared_ptr<SuiteSession> m_session;
};

}  // namespace qx::suite
