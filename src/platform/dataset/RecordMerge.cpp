/*
 * Applies the three-way merge rule field by field. of() starts from this user's values, takes the
 * server's value where only the server changed a field, and records one FieldMerge for each field
 * it examines. choose() and chooseAll() then overwrite merged values from the mine or theirs kept
 * in those entries, and differsFromTheirs() compares the result with the server's values over the
 * same fields. Every comparison goes through sameMergeValue, so a Null equals an empty text.
 */
#include "platform/dataset/RecordMerge.h"

namespace qx {

namespace {

bool isBlank(const Variant& v)
{
    if (v.isNull()) return true;
    const QString* text = v.stringIf();
    return text && text->isEmpty();
}

// For example, with original "A", mine "B" and theirs "A" the outcome is Mine; with mine "B" and
// theirs "B" it is Settled.
FieldMergeOutcome outcomeOf(const Variant& original, const Variant& mine, const Variant& theirs)
{
    const bool mineChanged = !sameMergeValue(original, mine);
    const bool theirsChanged = !sameMergeValue(original, theirs);
    if (!mineChanged && !theirsChanged) return FieldMergeOutcome::Unchanged;
    if (mineChanged && !theirsChanged) return FieldMergeOutcome::Mine;
    // Reached only when theirs changed, so mine did not.
    if (!mineChanged) return FieldMergeOutcome::Theirs;
    return sameMergeValue(mine, theirs) ? FieldMergeOutcome::Settled : FieldMergeOutcome::Conflict;
}

}  // namespace

bool sameMergeValue(const Variant& a, const Variant& b)
{
    return a == b || (isBlank(a) && isBlank(b));
}

RecordMerge RecordMerge::of(const VariantList& original, const VariantList& mine, const VariantList& theirs,
                            const QList<int>& fields)
{
    RecordMerge merge;
    merge.m_merged = mine;
    merge.m_theirs = theirs;
    if (theirs.isEmpty()) {
        merge.m_deleted = true;
        return merge;
    }
    for (int f : fields) {
        // A field out of range of any list, or one the server did not report, keeps this user's
        // value and gets no entry.
        if (f < 0 || f >= mine.size() || f >= original.size() || f >= theirs.size() || theirs[f].isEmpty()) continue;
        FieldMerge field{f, outcomeOf(original[f], mine[f], theirs[f]), original[f], mine[f], theirs[f]};
        // Every other outcome keeps the value of mine already copied.
        if (field.outcome == FieldMergeOutcome::Theirs) merge.m_merged[f] = theirs[f];
        merge.m_fields << field;
    }
    return merge;
}

QList<FieldMerge> RecordMerge::conflicts() const
{
    QList<FieldMerge> result;
    for (const FieldMerge& field : m_fields)
        if (field.outcome == FieldMergeOutcome::Conflict) result << field;
    return result;
}

void RecordMerge::choose(int field, MergeSide side)
{
    // A field with no entry leaves the merged record unchanged.
    for (const FieldMerge& f : m_fields)
        if (f.field == field) m_merged[field] = side == MergeSide::Mine ? f.mine : f.theirs;
}

void RecordMerge::chooseAll(MergeSide side)
{
    for (const FieldMerge& f : m_fields)
        if (f.outcome == FieldMergeOutcome::Conflict) choose(f.field, side);
}

bool RecordMerge::differsFromTheirs() const
{
    // A deleted record has no entries, so the loop below would find no difference.
    if (m_deleted) return true;
    for (const FieldMerge& f : m_fields)
        if (!sameMergeValue(m_merged[f.field], m_theirs[f.field])) return true;
    return false;
}

}  // namespace qx
