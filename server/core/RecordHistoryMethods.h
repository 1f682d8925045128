#pragma once
// The server methods that read the change history of the program's main
// table: the versions of one record, and the records deleted in a period.
// Only the login's company; only records the login's rights let it see
// (RecordRights::historyRefusal), judged on the record's stored owner, or
// for a deleted record on its last values. Answers are bounded by the
// answer size (AnswerMeter).

#include "core/Database.h"
#include "core/LoginState.h"
#include "core/ProviderLayout.h"
#include "platform/core/Variant.h"

namespace qx::server {

// "GetRecordHistory"(KeyValues): the versions of the record, newest first,
// each [ApplyId, At, UserId, GroupId, Operation, ClientAddress, SessionId,
// [[FieldName, OldValue, NewValue] ...]].
Variant recordHistory(Database& db, const LoginState& login, const ProviderLayout& layout, const Variant& keyValues);

// "GetDeletedRecords"(FromDate, ToDate): the records deleted in the period
// ("yyyyMMdd", inclusive, empty for open) that do not exist again, newest
// first, each [ApplyId, At, UserId, [KeyValues], [[FieldName, Value] ...]].
Variant deletedRecords(Database& db, const LoginState& login, const ProviderLayout& layout, const QString& fromDate,
                       const QString& toDate);

}  // namespace qx::server
