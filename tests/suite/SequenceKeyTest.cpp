// Which key fields the values of a QueryMaxSeq call stand for.

#include "suite/SequenceKey.h"

#include "platform/core/Dispatch.h"

#include <gtest/gtest.h>

namespace qx::suite::test {
namespace {

// All cases use this key order: MB001, MB002, MB020.
const QStringList kKey{"MB001", "MB002", "MB020"};

TEST(SequenceKey, ValuesFollowTheTablesKeyOrder)
{
    struct Case {
        const char* name;
        const char* fields;
        QStringList values;
        QStringList conditions;
        QStringList expectedValues;
    };
    // The values are matched against the whole key, against the key without the numbered field, or
    // against its leading fields. Take the first case: three values map onto MB001, MB002 and
    // MB020, and MB002's "x" is dropped, leaving 5A and 5.
    const Case cases[] = {
        {"whole key: the numbered field's own value is dropped",
         "MB002",
         {"5A", "x", "5"},
         {"MB001", "MB020"},
         {"5A", "5"}},
        {"the other key fields", "MB002", {"5A", "5"}, {"MB001", "MB020"}, {"5A", "5"}},
        {"leading fields only", "MB002", {"5A"}, {"MB001"}, {"5A"}},
        {"no values", "MB002", {}, {}, {}},
        {"numbered field last in the key", "MB020", {"5A", "5101", ""}, {"MB001", "MB002"}, {"5A", "5101"}},
        {"numbered field outside the key",
         "MB019",
         {"5A", "5101", "5"},
         {"MB001", "MB002", "MB020"},
         {"5A", "5101", "5"}},
        {"fields named by the caller", "MB020, MB002", {"5"}, {"MB020"}, {"5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SequenceKey key = sequenceKey(c.fields, kKey, c.values);
        EXPECT_EQ(key.conditions, c.conditions);
        EXPECT_EQ(key.values, c.expectedValues);
    }
    // The numbered field keeps the caller's letter case.
    EXPECT_EQ(sequenceKey("mb002", kKey, {}).numbered, QStringLiteral("mb002"));
}

TEST(SequenceKey, TextsThatDoNotFitAreRefused)
{
    // An empty field name, more values than key fields, a count of named fields that differs from
    // the count of values, and any extra SQL text after the names all throw.
    EXPECT_THROW(sequenceKey("", kKey, {}), DispatchError);
    EXPECT_THROW(sequenceKey("MB002", kKey, {"5A", "x", "5", "extra"}), DispatchError);
    EXPECT_THROW(sequenceKey("MB020,MB001,MB002", kKey, {"5"}), DispatchError);  // two named, one value
    EXPECT_THROW(sequenceKey("MB002; DROP TABLE KPVMB", kKey, {}), DispatchError);
    EXPECT_THROW(sequenceKey("MB001,MB002 FROM QRXMA --", kKey, {"5A"}), DispatchError);
}

}  // namespace
}  // namespace qx::suite::test
