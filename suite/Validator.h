#pragma once
// The validator service: whether a code exists and what the server knows
// about it, by the named queries of NamedQueries.h.
//
//   CheckValue(table, kind, thirdLogin, keyValues, var result) → Boolean
//       true and the first row (1-D array) when the query answers
//   QueryData(table, kind, thirdLogin, keyValues, var result) → Boolean
//       true and every row (2-D array [row, column]) when the query answers
//   QueryMaxSeq(table, field, keyValues[, prefix[, thirdLogin]]) → text
//       the highest value of the numbered field among the rows whose key
//       fields have the given values (the brokers' layout: the values of
//       the record's key fields in key order, see SequenceKey.h) and whose
//       number begins with the prefix (a date, for instance); "" when there
//       is none. A field text "K1,K2,N" names the key fields itself.
//   ProductID, VersionType   settable integer properties
//   LastError                why the last call answered false
//
// Unknown queries, missing key values and server failures answer false (or
// raise in QueryMaxSeq, whose caller turns that into its own answer); the
// result argument is left as it was.

#include "suite/SuiteSession.h"

#include "platform/core/Dispatch.h"

namespace qx::suite {

class Validator : public DispatchObject {
public:
    explicit Validator(std::shared_ptr<SuiteSession> session);

private:
    Variant answer(VariantList& args, bool allRows, const QString& member);
    Variant queryMaxSeq(const VariantList& args);

    std::shared_ptr<SuiteSession> m_session;
    int m_productId = 3;
    int m_versionType = 1;
    QString m_lastError;
};

}  // namespace qx::suite
