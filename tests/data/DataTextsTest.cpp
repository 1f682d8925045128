// The texts around the data: the FLAG arithmetic, field group texts,
// select texts, key conditions and key lists of data rights, and the
// user's number options.

#include "data/AuditFields.h"
#include "data/FieldGroups.h"
#include "data/KeyFilterTexts.h"
#include "data/NumberOptions.h"
#include "data/SelectTexts.h"

#include <gtest/gtest.h>

namespace {

// Converts to std::string so that gtest prints readable text when a check fails.
std::string s(const QString& text)
{
    return text.toStdString();
}

TEST(AuditFields, NamesWithoutCase)
{
    for (const char* name : {"COMPANY", "creator", "Usr_Group", "CREATE_DATE", "MODIFIER", "modi_date", "flag"})
        EXPECT_TRUE(IsAuditFieldName(name)) << name;
    // Names that merely extend or shorten an audit name, such as FLAGS or CREATE, do not count,
    // and neither does empty text.
    for (const char* name : {"FLAGS", "MB001", "", "CREATE"}) EXPECT_FALSE(IsAuditFieldName(name)) << name;
}

TEST(AuditFields, FlagCounter)
{
    struct Case {
        int flag;
        int changed;
    };
    // Each pair is a FLAG value and its value after a change. Values below 999 become their
    // successor negated, e.g. 5 gives -6, and 999 wraps to 0.
    const Case cases[] = {{0, -1}, {1, -2}, {5, -6}, {998, -999}, {999, 0}};
    for (const Case& c : cases) EXPECT_EQ(ChangedFlag(c.flag), c.changed) << c.flag;
    EXPECT_EQ(FlagValue("-6"), -6);
    // Blanks around the text and a decimal part are accepted. Text that is not a number, or empty
    // text, gives 0.
    EXPECT_EQ(FlagValue(" 5.0 "), 5);
    EXPECT_EQ(FlagValue("abc"), 0);
    EXPECT_EQ(FlagValue(""), 0);
    EXPECT_EQ(kNewRecordFlag, -1);
}

TEST(FieldSpec, Groups)
{
    const QList<FieldSpecGroup> groups = ParseFieldSpec("cdsMain:MB001, MB002;cdsBody1:X;bad;:Y;cdsMain:MB003");
    // "bad" has no colon and ":Y" has no data set, so both are dropped. The repeated cdsMain forms
    // a group of its own, which makes three groups.
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(s(groups[0].dataSetName), "cdsMain");
    EXPECT_EQ(groups[0].fieldNames, QStringList({"MB001", "MB002"}));
    EXPECT_EQ(s(groups[1].dataSetName), "cdsBody1");
    // FieldSpecFieldsOf merges every group of one data set and matches the set's name without
    // case.
    EXPECT_EQ(FieldSpecFieldsOf("cdsMain:MB001, MB002;cdsBody1:X;cdsMain:MB003", "CDSMAIN"),
              QStringList({"MB001", "MB002", "MB003"}));
    EXPECT_TRUE(FieldSpecFieldsOf("cdsMain:MB001", "cdsBody1").isEmpty());
}

TEST(FieldSpec, WholeWords)
{
    struct Case {
        const char* list;
        const char* name;
        bool found;
    };
    // A match needs the name to stand between non-word characters or the ends of the text, and
    // case is ignored. A prefix, a longer word or an empty side gives false.
    const Case cases[] = {
        {"UDF51,UDF52", "UDF51", true},
        {"UDF51,UDF52", "UDF5", false},
        {"UDF510", "UDF51", false},
        {"a\r\nudf51 ;x", "UDF51", true},
        {"cdsMain:UDF51", "UDF51", true},
        {"XUDF51", "UDF51", false},
        {"UDF5,UDF51", "UDF51", true},
        {"", "UDF51", false},
        {"UDF51", "", false},
    };
    for (const Case& c : cases) EXPECT_EQ(ContainsWholeWord(c.list, c.name), c.found) << c.list << " / " << c.name;
}

TEST(SelectTexts, MasterSelectWithJoin)
{
    const MasterSelectParts parts = ParseMasterSelect(
        "select a.MB001, a.MB002 as X, (select max(b.MQ002) from CMSMQ b) m from KPVMB a "
        "left join CMSMQ q on q.MQ001=a.MB002 where a.MB001='5A'");
    // The first column is dropped and the rest are upper-cased with AS removed. Parentheses keep
    // the subquery's FROM from ending the column list.
    EXPECT_EQ(s(parts.columns), "A.MB002 X, (SELECT MAX(B.MQ002) FROM CMSMQ B) M");
    EXPECT_EQ(s(parts.joinClause), " LEFT JOIN CMSMQ Q ON Q.MQ001=A.MB002");
}

TEST(SelectTexts, MasterSelectWithoutJoin)
{
    const MasterSelectParts parts = ParseMasterSelect("SELECT KPVMB.MB001, KPVMB.MB002, KPVMB.MB003 FROM KPVMB KPVMB");
    EXPECT_EQ(s(parts.columns), "KPVMB.MB002, KPVMB.MB003");
    EXPECT_EQ(s(parts.joinClause), "");
    // The earliest join keyword starts the clause; the end of the text ends it.
    EXPECT_EQ(s(ParseMasterSelect("select a, b from T inner join U on 1=1 left join V on 2=2").joinClause),
              " INNER JOIN U ON 1=1 LEFT JOIN V ON 2=2");
    // A column named like a keyword is no keyword.
    EXPECT_EQ(s(ParseMasterSelect("select a, LEFTOVER from T").joinClause), "");
}

TEST(SelectTexts, DetailSelect)
{
    // As in the master select, the first column is left out. Commas inside parentheses do not
    // split columns, so only B remains.
    EXPECT_EQ(s(ParseDetailSelect("SELECT B.TD001, B.TD002 AS N, B.TD003 FROM X B")), "B.TD002 N, B.TD003");
    EXPECT_EQ(s(ParseDetailSelect("select isnull(a,''), b from t")), "B");
}

TEST(KeyFilterTexts, Terms)
{
    // Index 0 starts the filter with no joiner, and later terms get " and ". A qualified field, or
    // an empty table, takes no table prefix.
    EXPECT_EQ(s(KeyFilterTerm(0, "MB001", "KPVMB", "'5A'")), "KPVMB.MB001='5A'");
    EXPECT_EQ(s(KeyFilterTerm(1, "T.MB002", "KPVMB", "'x'")), " and T.MB002='x'");
    EXPECT_EQ(s(KeyFilterTerm(2, "MB020", "", "5")), " and MB020=5");
    // Text is quoted with inner quotes doubled. Numbers go bare, and an empty number becomes NULL.
    EXPECT_EQ(s(KeyFilterValue("O'Neil", false)), "'O''Neil'");
    EXPECT_EQ(s(KeyFilterValue("12.5", true)), "12.5");
    EXPECT_EQ(s(KeyFilterValue("", true)), "NULL");
}

TEST(KeyFilterTexts, RecordKeysAndDeniedLists)
{
    // Each part is padded to its size and the parts are joined by "-". For example, "51" at size 4
    // becomes "51  ".
    EXPECT_EQ(s(RecordKeyText({{"5A", 2}, {"51", 4}, {"5", 1}})), "5A-51  -5");
    // Sizes count database bytes: a Chinese character takes two.
    EXPECT_EQ(s(RecordKeyText({{"单", 4}, {"x", 2}})), "单  -x ");

    // Entries are split on ";" and the empty tail is dropped. Padding blanks inside a part are
    // ignored when matching, but a different value such as 510 or 55 fails.
    const QStringList allowed = AllowedKeyList("5A-5101-5;D2-5201   -5;");
    ASSERT_EQ(allowed.size(), 2);
    EXPECT_TRUE(IsAllowedKey("5A-5101-5", allowed));
    EXPECT_TRUE(IsAllowedKey("D2-5201-5", allowed));
    EXPECT_TRUE(IsAllowedKey("5A-5101     -5", allowed));
    EXPECT_FALSE(IsAllowedKey("5A-510-5", allowed));
    EXPECT_FALSE(IsAllowedKey("5A-5101-55", allowed));

    EXPECT_EQ(s(DeniedKeyText({"a", "b", "c"})), "a;b;c");
    EXPECT_EQ(s(DeniedKeyText({"a", "b", "c", "d"})), "a;b;c;d");
    // Up to four keys are listed in full. Beyond that the list is cut after the fourth and ends
    // with "...".
    EXPECT_EQ(s(DeniedKeyText({"a", "b", "c", "d", "e", "f"})), "a;b;c;d;...");
}

TEST(NumberOptionsDocument, EntriesDefaultsAndErrors)
{
    const NumberOptions options = ParseNumberOptions(
        "<NumberFieldsSetting Enabled=\"True\">  <QuantityFieldAutoZero>False</QuantityFieldAutoZero>"
        "  <QuantityFieldThousand>TRUE</QuantityFieldThousand>  <MoneyFieldAutoZero>true</MoneyFieldAutoZero>"
        "  <MoneyFieldThousand>no</MoneyFieldThousand></NumberFieldsSetting>");
    // Values match without case, and a value that is not true, such as "no", gives false.
    EXPECT_EQ(options, (NumberOptions{false, true, true, false}));
    // Entries that are missing keep their default of true.
    EXPECT_EQ(
        ParseNumberOptions("<NumberFieldsSetting><MoneyFieldAutoZero>False</MoneyFieldAutoZero></NumberFieldsSetting>"),
        (NumberOptions{true, true, false, true}));
    // Unparsable or empty text gives the default options.
    EXPECT_EQ(ParseNumberOptions("<NumberFieldsSetting"), NumberOptions{});
    EXPECT_EQ(ParseNumberOptions(""), NumberOptions{});
}

}  // namespace
