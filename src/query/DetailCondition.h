#pragma once
// The detail-row filter: the master condition extended by "some detail row
// of this master row meets the detail condition".

#include <QString>

struct TDetailFilterInput {
    QString Condition;  // the master condition (may be empty)
    QString TableName;  // master table or alias
    QString KeyFields;  // comma-separated master keys
    QString DetailTable;
    QString DetailKeys;  // comma-separated, paired with KeyFields by position
    QString DetailCondition;
    QString DatabaseName;  // the owning form's database
    bool QualifyWithDatabase = true;
    QString DetailHint;  // table hint after the alias; empty here
};

// "(cond) and  ( select count(*) FROM db..D D where  (T.K=D.K) and  ( dc ) ) > 0 ".
// The plain condition when the detail condition is blank, and also when the
// key lists are empty or not of equal length: a sub-query that is not tied
// to its master row would match every row or fail on the server.
QString BuildFullCondition(const TDetailFilterInput& input);
