#pragma once
// Saving a record that another user saved or deleted since it was read.
// The server refuses such a record and reports it as it is now; the change
// is merged into it field by field (platform/dataset/RecordMerge.h):
// without conflicts it is applied again at once, conflicts and a deleted
// record go to the resolver, the screen's user. Applying again may meet
// yet another user's save: the merge repeats, a bounded number of times.
// Without a resolver nothing is merged: the refusal is told and the change
// stays as it was.

#include "data/StaleRecordResolver.h"
#include "platform/dataset/ClientDataSet.h"

#include <functional>

class TDataModuleHost;

class TStaleRecordMerge {
public:
    // How the screen shows values: its text conversion and date format.
    struct Display {
        const TDataModuleHost* host = nullptr;  // none: texts as they are
        int dateFormat = 1;
        QString dateSeparator;
    };

    static constexpr int kDefaultApplyRounds = 5;
    explicit TStaleRecordMerge(int maxApplyRounds = kDefaultApplyRounds);

    // The change of this refusal was made on a record that is no longer
    // what the server holds: someone else saved or deleted it.
    static bool IsStale(const qx::ReconcileError& error);

    // Settles a stale refusal through the resolver: the merged record, the
    // record added again, or the change dropped, each applied again; or,
    // when the user gives up, the change kept as it was (Action untouched).
    // False when the refusal carries no record to merge with: nothing was
    // asked or changed.
    bool Reconcile(qx::ClientDataSet& dataSet, qx::ReconcileError& error, qx::ReconcileAction& action,
                   TStaleRecordResolver& resolver, const Display& display);

    // Runs applyOnce, and again while a merge asks for it, at most the
    // bound of rounds. The result of the last round.
    bool Apply(const std::function<bool()>& applyOnce);

    // What the record's refusal tells a user nobody can ask.
    static QString RefusalText(const qx::ClientDataSet& dataSet, const qx::ReconcileError& error,
                               const Display& display);

private:
    void MergeChange(qx::ClientDataSet& dataSet, qx::ReconcileError& error, qx::ReconcileAction& action,
                     TStaleRecordResolver& resolver, const Display& display);
    void SettleDeleted(qx::ClientDataSet& dataSet, qx::ReconcileError& error, qx::ReconcileAction& action,
                       TStaleRecordResolver& resolver, const Display& display);

    int m_maxApplyRounds;
    bool m_applyAgain = false;
};
