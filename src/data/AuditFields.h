#pragma once
// The audit fields every table carries and the arithmetic of FLAG, the
// modification counter: a new record is stamped -1, a change of a record
// with counter n is stamped -((n + 1) mod 1000), and applying makes the
// counter positive again. So the stored counter of a record is 1 after its
// insert and grows by one with every applied change, wrapping from 999 to 0.

#include <QString>
#include <QStringList>

// "COMPANY", "CREATOR", "USR_GROUP", "CREATE_DATE", "MODIFIER", "MODI_DATE",
// "FLAG".
const QStringList& AuditFieldNames();
bool IsAuditFieldName(const QString& fieldName);  // case-insensitive

// The counter a FLAG text holds; a text that is no number counts as 0.
int FlagValue(const QString& text);
// The counter a change stores before the apply.
int ChangedFlag(int flag);
// The counter a new record stores before the apply.
constexpr int kNewRecordFlag = -1;
