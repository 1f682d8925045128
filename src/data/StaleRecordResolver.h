#pragma once
// Who decides about a record that another user saved or deleted while this
// user was changing it: the screen asks its user. A data module without one
// (off screen) merges nothing and keeps the change as it was.

#include "platform/dataset/RecordMerge.h"

#include <QList>
#include <QString>

#include <optional>

// A field both users changed, each to a value of their own; texts as the
// screen shows them.
struct TStaleConflict {
    int field = -1;  // index into the record's values
    QString label;
    QString original;  // the value the user started from
    QString theirs;
    QString mine;
};

struct TStaleRecord {
    QString key;         // the record's key fields and values
    QString modifier;    // who saved the record meanwhile
    QString modifiedAt;  // and when, as the screen shows dates
    QList<TStaleConflict> conflicts;
};

enum class TDeletedRecordChoice {
    AddAgain,  // store the user's values as a new record
    Drop,      // give the change up; the record goes from the list
    Keep       // decide later: the record stays as it was being changed
};

class TStaleRecordResolver {
public:
    // The side the user keeps for each conflict, in order; none when the
    // user gave up deciding.
    virtual std::optional<QList<qx::MergeSide>> ResolveConflicts(const TStaleRecord& record) = 0;
    virtual TDeletedRecordChoice AskDeletedRecord(const TStaleRecord& record) = 0;

protected:
    ~TStaleRecordResolver() = default;
};
