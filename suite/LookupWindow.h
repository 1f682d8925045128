#pragma once
// The look-up window service ("PickWinS.Class1", also the work centre's
// Com_F2Window): pick windows for codes and phrases, the character picker
// and the calculator, each shown through the presenter.
//
//   F2GetData(request) → the chosen row's values (1-D array), Empty when
//       cancelled or when nothing can be offered. The request is the 19- or
//       13-element array the screens send: element 0 the table, elements 1
//       and 2 the query number and the condition values (the array of the two
//       is the condition values, the other the number), element 4 the text
//       to open the list on; in the 19-element form element 5 the company,
//       6 the company database, 17 the work centre and 18 the user.
//   GetPhrase2(user, company, window, var text) → 0 and the chosen phrase
//       in text; -1 when cancelled, -2 when the phrases cannot be read
//   ShowCharaters(…) → the characters put together, "" when cancelled
//   GetCalcValue(text, window) → the worked-out value as text; the text
//       unchanged when cancelled or when it cannot be worked out
//   LastError  why the last call answered negatively

#include "suite/SuiteSession.h"

#include "platform/core/Dispatch.h"

namespace qx::suite {

class LookupWindow : public DispatchObject {
public:
    // Without a session the one of the work centre connected last is used.
    explicit LookupWindow(std::shared_ptr<SuiteSession> session = nullptr);

private:
    Variant f2GetData(const Variant& request);
    Variant getPhrase(VariantList& args);
    Variant showCharacters();
    Variant calcValue(const QString& text);
    std::shared_ptr<SuiteSession> sessionFor(const QList<Variant>& request);

    std::shared_ptr<SuiteSession> m_session;
    QString m_lastError;
};

}  // namespace qx::suite
