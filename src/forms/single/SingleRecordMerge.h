#pragma once
// How the single-table form settles a save that met another user's save of
// the same record: the conflicting fields go to the merge dialog, a record
// the other user deleted is told, with the choice to add it again (for a
// user who may add records), to drop the change, or to keep it for later.

#include "data/StaleRecordResolver.h"
#include "forms/single/SingleFormServices.h"

// What the merge asks of the form.
class TSingleRecordMergeHost : public virtual TSingleFormServices {
public:
    // The user holds the add right (the add command itself is off while a
    // record is in change, which is when the merge asks).
    virtual bool HasAddRight() const = 0;

protected:
    ~TSingleRecordMergeHost() = default;
};

class TSingleRecordMerge final : public TStaleRecordResolver {
public:
    explicit TSingleRecordMerge(TSingleRecordMergeHost& Form);

    std::optional<QList<qx::MergeSide>> ResolveConflicts(const TStaleRecord& Record) override;
    TDeletedRecordChoice AskDeletedRecord(const TStaleRecord& Record) override;

private:
    TSingleRecordMergeHost& m_form;
};
