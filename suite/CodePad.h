#pragma once
// The coding window server ("CodePadC.Class1"):
//
//   ShowTree([table, company, companyDatabase, currentText,
//             [table, kind, keyValues], user]) → the chosen code, Empty when
//       cancelled or when there is nothing to show
//
// The inner array names the look-up query of the tree's rows ([code, name,
// parent code, detail flag]; the chart of accounts is "ACTMA" "09"). The
// window opens on the account the current text names.

#include "suite/SuiteSession.h"

#include "platform/core/Dispatch.h"

namespace qx::suite {

class CodePad : public DispatchObject {
public:
    explicit CodePad(std::shared_ptr<SuiteSession> session = nullptr);

private:
    Variant showTree(const Variant& request);

    std::shared_ptr<SuiteSession> m_session;
    QString m_lastError;
};

}  // namespace qx::suite
