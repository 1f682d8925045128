// The three-way merge of a record two users changed: per field, the value
// both started from, this user's and the other user's.

#include "platform/dataset/RecordMerge.h"

#include <gtest/gtest.h>

using namespace qx;

namespace {

// Each case fills only field 1 of a three-field record, giving its three versions and what
// RecordMerge should report for that field.
struct FieldCase {
    const char* name;
    Variant original, mine, theirs;
    FieldMergeOutcome outcome;
    Variant merged;  // before any conflict is decided: a conflict keeps mine
};

TEST(RecordMerge, DecidesEachFieldByWhoChangedIt)
{
    // Values compare by content: a Null read back as an empty text counts as unchanged, yet an
    // edit from "a" to "" is still a change of mine.
    const FieldCase cases[] = {
        {"nobody changed it", "a", "a", "a", FieldMergeOutcome::Unchanged, "a"},
        {"only I changed it", "a", "mine", "a", FieldMergeOutcome::Mine, "mine"},
        {"only they changed it", "a", "a", "theirs", FieldMergeOutcome::Theirs, "theirs"},
        {"both to the same value", "a", "same", "same", FieldMergeOutcome::Settled, "same"},
        {"both differently", "a", "mine", "theirs", FieldMergeOutcome::Conflict, "mine"},
        {"they emptied it", "a", "a", Variant::null(), FieldMergeOutcome::Theirs, Variant::null()},
        {"I emptied it, they kept it", "a", "", "a", FieldMergeOutcome::Mine, ""},
        {"a Null read back as an empty text", Variant::null(), Variant::null(), "", FieldMergeOutcome::Unchanged,
         Variant::null()},
        {"numbers: only they changed it", 1.0, 1.0, 2.0, FieldMergeOutcome::Theirs, 2.0},
        {"numbers: both differently", 1.0, 3.0, 2.0, FieldMergeOutcome::Conflict, 3.0},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The field sits between two that nobody merges.
        const RecordMerge merge =
            RecordMerge::of({"k", c.original, "x"}, {"k", c.mine, "y"}, {"k", c.theirs, "z"}, {1});
        ASSERT_FALSE(merge.deletedByOther());
        ASSERT_EQ(merge.fields().size(), 1);
        EXPECT_EQ(merge.fields()[0].field, 1);
        EXPECT_EQ(merge.fields()[0].outcome, c.outcome);
        // hasConflicts is true just when the one merged field ends as Conflict.
        EXPECT_EQ(merge.hasConflicts(), c.outcome == FieldMergeOutcome::Conflict);
        EXPECT_EQ(merge.merged(), (VariantList{"k", c.merged, "y"}));
    }
}

// Every outcome but Unchanged and Settled appears once or twice, so choices can be checked against
// fields they must not touch.
class ConflictingRecord : public ::testing::Test {
protected:
    // Field 0 the key; 1 and 3 conflicts; 2 only theirs; 4 only mine.
    RecordMerge merge = RecordMerge::of({"k", "a", "b", "c", "d"}, {"k", "a1", "b", "c1", "d1"},
                                        {"k", "a2", "b2", "c2", "d"}, {1, 2, 3, 4});
};

TEST_F(ConflictingRecord, ListsTheConflictsWithAllThreeValues)
{
    // conflicts() returns only the Conflict fields, in field order, each with its original, mine
    // and theirs.
    const QList<FieldMerge> conflicts = merge.conflicts();
    ASSERT_EQ(conflicts.size(), 2);
    EXPECT_EQ(conflicts[0].field, 1);
    EXPECT_EQ(conflicts[0].original, Variant("a"));
    EXPECT_EQ(conflicts[0].mine, Variant("a1"));
    EXPECT_EQ(conflicts[0].theirs, Variant("a2"));
    EXPECT_EQ(conflicts[1].field, 3);
}

TEST_F(ConflictingRecord, EachChoiceTakesExactlyItsSide)
{
    struct Choice {
        const char* name;
        std::function<void(RecordMerge&)> choose;
        VariantList merged;
    };
    // A choice settles only conflicted fields: b2 from theirs and d1 from mine stay in every
    // result, even after chooseAll(Theirs).
    const Choice choices[] = {
        {"all mine", [](RecordMerge& m) { m.chooseAll(MergeSide::Mine); }, {"k", "a1", "b2", "c1", "d1"}},
        {"all theirs", [](RecordMerge& m) { m.chooseAll(MergeSide::Theirs); }, {"k", "a2", "b2", "c2", "d1"}},
        {"per field",
         [](RecordMerge& m) {
             m.choose(1, MergeSide::Theirs);
             m.choose(3, MergeSide::Mine);
         },
         {"k", "a2", "b2", "c1", "d1"}},
    };
    for (const Choice& c : choices) {
        SCOPED_TRACE(c.name);
        // Copying the fixture's merge lets each choice start from the same undecided state.
        RecordMerge chosen = merge;
        c.choose(chosen);
        EXPECT_EQ(chosen.merged(), c.merged);
        EXPECT_TRUE(chosen.differsFromTheirs()) << "field 4 is still mine";
    }
}

TEST(RecordMerge, NothingLeftToApplyWhenTheMergeIsTheirRecord)
{
    // Field 1 conflicts and field 2 is theirs only; choosing theirs for the conflict gives k, a2,
    // b2, exactly their record, so differsFromTheirs turns false.
    RecordMerge merge = RecordMerge::of({"k", "a", "b"}, {"k", "a1", "b"}, {"k", "a2", "b2"}, {1, 2});
    EXPECT_TRUE(merge.differsFromTheirs());
    merge.chooseAll(MergeSide::Theirs);
    EXPECT_FALSE(merge.differsFromTheirs());
    // Settled fields alone leave nothing to apply either.
    EXPECT_FALSE(RecordMerge::of({"k", "a"}, {"k", "s"}, {"k", "s"}, {1}).differsFromTheirs());
}

TEST(RecordMerge, FieldsTheServerDidNotReportKeepMine)
{
    // An unassigned value: the server holds no such column (a looked-up name).
    const RecordMerge merge = RecordMerge::of({"k", "a", "n"}, {"k", "a", "mine"}, {"k", "a2", Variant()}, {1, 2});
    // Field 2 is left out of fields(), so merged keeps "mine" there while field 1 takes the
    // server's a2.
    ASSERT_EQ(merge.fields().size(), 1);
    EXPECT_EQ(merge.merged(), (VariantList{"k", "a2", "mine"}));
}

TEST(RecordMerge, ARecordTheServerNoLongerHoldsIsDeletedByTheOther)
{
    // An empty list for theirs means the row is gone: no per-field results, and merged is simply
    // mine.
    const RecordMerge merge = RecordMerge::of({"k", "a"}, {"k", "mine"}, {}, {1});
    EXPECT_TRUE(merge.deletedByOther());
    EXPECT_TRUE(merge.fields().isEmpty());
    EXPECT_EQ(merge.merged(), (VariantList{"k", "mine"}));
}

}  // namespace
