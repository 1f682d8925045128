#pragma once
// The three-way merge of a record that another user saved while this one
// was changing it: per field, the value the change started from (the change
// log's original), this user's value and the value the server holds now.
//
//   only this user changed it      -> this user's value
//   only the other user changed it -> theirs
//   both changed it to one value   -> settled
//   both changed it differently    -> a conflict, which someone must decide
//
// A record the server no longer holds is no merge at all: it was deleted by
// the other user. Pure rule: no dataset, no server.

#include "platform/core/Variant.h"

#include <QList>

namespace qx {

enum class FieldMergeOutcome { Unchanged, Mine, Theirs, Settled, Conflict };
enum class MergeSide { Mine, Theirs };

struct FieldMerge {
    int field = -1;  // index into the record's values
    FieldMergeOutcome outcome = FieldMergeOutcome::Unchanged;
    Variant original;
    Variant mine;
    Variant theirs;
};

class RecordMerge {
public:
    // `fields`: the indexes of the values to merge; the others keep this
    // user's value. A field the server did not report (an unassigned value
    // in `theirs`) is not merged either. Empty `theirs`: deleted by the
    // other user.
    static RecordMerge of(const VariantList& original, const VariantList& mine, const VariantList& theirs,
                          const QList<int>& fields);

    bool deletedByOther() const { return m_deleted; }
    // One entry per merged field, in the order of `fields`.
    const QList<FieldMerge>& fields() const { return m_fields; }
    QList<FieldMerge> conflicts() const;
    bool hasConflicts() const { return !conflicts().isEmpty(); }

    // Settles a conflict (or overrides any merged field) with one side.
    void choose(int field, MergeSide side);
    // Every conflict takes one side.
    void chooseAll(MergeSide side);

    // The record to store: this user's values with the merge applied (a
    // conflict keeps this user's value until chosen otherwise).
    const VariantList& merged() const { return m_merged; }
    // True when the merged record differs from the server's in a merged
    // field: something is left to apply.
    bool differsFromTheirs() const;

private:
    bool m_deleted = false;
    QList<FieldMerge> m_fields;
    VariantList m_merged;
    VariantList m_theirs;
};

// Values compare as the server compares them: a Null and an empty text are
// the same value.
bool sameMergeValue(const Variant& a, const Variant& b);

}  // namespace qx
