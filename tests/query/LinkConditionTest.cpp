// The condition a grid link hands to its target program, for every shape of
// definition and both server SQL types, and which definition a record
// follows.

#include "query/LinkCondition.h"

#include <gtest/gtest.h>

namespace {

LinkDefinition definition(const char* a, const char* b, const char* x, const char* y, const char* s)
{
    LinkDefinition d;
    d.sourceA = a;
    d.sourceB = b;
    d.targetX = x;
    d.targetY = y;
    d.separator = s;
    d.program = "ACTI03";
    return d;
}

}  // namespace

TEST(LinkCondition, EveryShapeOnBothServerTypes)
{
    struct Case {
        LinkDefinition d;
        const char* va;
        const char* vb;
        int sqlType;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        // One source, one target.
        {definition("MB006", "MB006", "MA001", "MA001", ""), "500101", "500101", 0, "MA001='500101'"},
        {definition("MB006", "mb006", "MA001", "ma001", ""), " 500101 ", "", 1, "MA001='500101'"},
        {definition("MB006", "MB006", "MA001", "MA001", ""), "  ", "", 0, std::nullopt},
        // Two sources, two targets.
        {definition("MB002", "MB003", "MQ001", "MQ002", ""), "5202", "9101", 0, "MQ001='5202' and MQ002='9101'"},
        {definition("MB002", "MB003", "MQ001", "MQ002", ""), "", "9101", 1, "MQ001='' and MQ002='9101'"},
        {definition("MB002", "MB003", "MQ001", "MQ002", ""), "", "", 0, std::nullopt},
        // Two sources into one target, joined by the separator.
        {definition("MB002", "MB003", "TA001", "TA001", "-"), "5202", "9101", 0, "TA001='5202-9101'"},
        // One source split into two targets.
        {definition("MB002", "MB002", "TA001", "TA002", "-"), "5202-20240101", "", 0,
         "SUBSTRING(TA001,1,4)+'-'+SUBSTRING(TA002,1,8)='5202-20240101'"},
        {definition("MB002", "MB002", "TA001", "TA002", "-"), "5202-20240101", "", 1,
         "TA001||'-'||TA002='5202-20240101'"},
        {definition("MB002", "MB002", "TA001", "TA002", "-"), "-", "", 1, std::nullopt},
        // One source into two targets without a separator: 15 characters.
        {definition("MB002", "MB002", "TA001", "TA002", ""), "5202202401010001XYZ", "", 0,
         "TA001+TA002='520220240101000'"},
        {definition("MB002", "MB002", "TA001", "TA002", ""), "52", "", 1, "TA001||TA002='52'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.value_or("none").toStdString());
        EXPECT_EQ(LinkCondition(c.d, c.va, c.vb, c.sqlType), c.expected);
    }
}

// A quote in a value stays inside its literal: the statement keeps its shape.
TEST(LinkCondition, QuotesInValuesAreDoubled)
{
    EXPECT_EQ(LinkCondition(definition("A", "A", "X", "X", ""), "1' or '1'='1", "", 0), "X='1'' or ''1''=''1'");
    EXPECT_EQ(LinkCondition(definition("A", "B", "X", "Y", ""), "O'Hara", "x'", 1), "X='O''Hara' and Y='x'''");
    EXPECT_EQ(LinkCondition(definition("A", "A", "X", "Y", "'"), "a'b", "", 1), "X||''''||Y='a''b'");
}

TEST(LinkCondition, TheRecordsSelectorChoosesTheRow)
{
    LinkDefinition first = definition("MB006", "MB006", "MA001", "MA001", "");
    first.selector = "MB048";
    first.selectorValue = "";  // passed over
    LinkDefinition second = first;
    second.selectorValue = "2";
    second.program = "SECOND";
    LinkDefinition third = first;
    third.selectorValue = " 1 ";
    third.program = "THIRD";
    const QList<LinkDefinition> rows{first, second, third};
    const auto valueOf = [](const char* value) { return [value](const QString&) { return QString(value); }; };
    EXPECT_EQ(ChooseLinkDefinition(rows, valueOf("1"))->program, "THIRD");
    EXPECT_EQ(ChooseLinkDefinition(rows, valueOf("2 "))->program, "SECOND");
    EXPECT_FALSE(ChooseLinkDefinition(rows, valueOf("3")).has_value()) << "no row matches";
    EXPECT_FALSE(ChooseLinkDefinition(rows, valueOf("")).has_value()) << "empty selector values are passed over";
    // Without a selector the first row is followed.
    LinkDefinition plain = definition("MB006", "MB006", "MA001", "MA001", "");
    EXPECT_EQ(ChooseLinkDefinition({plain, second}, valueOf("2"))->program, "ACTI03");
    EXPECT_FALSE(ChooseLinkDefinition({}, valueOf("1")).has_value());
}
