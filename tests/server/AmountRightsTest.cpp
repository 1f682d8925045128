// Which amounts of a change log a login may not write: the withheld fields
// are found by name in any case, and a record is refused for the first of
// them it sets.

#include "core/AmountRights.h"

#include <gtest/gtest.h>

using namespace qx;
using namespace qx::server;

namespace {

// The own-records field of the rights: position 7 is the first amount
// group's right, position 8 the second's ("Y" full, "R" read-only, else none).
LoginState loginWithAmountRights(char first, char second)
{
    LoginState login;
    login.powerData = QStringLiteral("Y,N,Y,NYNNNY%1%2YNNN,NYNNNYN,NNNNNNN")
                          .arg(QChar::fromLatin1(first))
                          .arg(QChar::fromLatin1(second));
    return login;
}

const QList<FieldDef> kFields = {FieldDef{"MB001", FieldType::String, 2}, FieldDef{"mb003", FieldType::String, 10},
                                 FieldDef{"Mb019", FieldType::String, 255}, FieldDef{"UDF51", FieldType::Float}};

TEST(AmountRights, TheFirstWithheldFieldARecordSetsIsNamed)
{
    const AmountRights rights(loginWithAmountRights('N', 'Y'), amountFieldList(" udf51, MB019 "),
                              amountFieldList("MB003"));
    const QList<int> withheld = rights.withheldFields(kFields);
    EXPECT_EQ(withheld, QList<int>({2, 3}));
    const Delta delta{kFields, {}};
    struct Case {
        const char* what;
        DeltaRecord record;
        std::optional<QString> refusal;
    };
    const Case cases[] = {
        {"an insert leaving the first empty",
         {UpdateKind::Insert, {}, {"5A", "x", Variant::null(), 1.5}},
         "You have no right to enter amounts in UDF51."},
        {"an insert setting both",
         {UpdateKind::Insert, {}, {"5A", "x", "note", 1.5}},
         "You have no right to enter amounts in MB019."},
        {"an insert setting neither", {UpdateKind::Insert, {}, {"5A", "x", Variant(), Variant::null()}}, std::nullopt},
        {"a change clearing one",
         {UpdateKind::Modify, {"5A", "x", "old", 1.0}, {Variant(), Variant(), Variant::null(), Variant()}},
         "You have no right to change amounts in MB019."},
        {"a change of other fields",
         {UpdateKind::Modify, {"5A", "x", "old", 1.0}, {Variant(), "y", Variant(), Variant()}},
         std::nullopt},
        {"a delete", {UpdateKind::Delete, {"5A", "x", "old", 1.0}, {}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(rights.refusal(delta, c.record, withheld), c.refusal);
    }
}

TEST(AmountRights, FullRightsWithholdNothingAndReadOnlyWithholdsTheGroup)
{
    EXPECT_TRUE(AmountRights(loginWithAmountRights('Y', 'Y'), {"MB019"}, {"MB003"}).withheldFields(kFields).isEmpty());
    EXPECT_EQ(AmountRights(loginWithAmountRights('Y', 'R'), {"MB019"}, {"MB003"}).withheldFields(kFields),
              QList<int>({1}));
}

}  // namespace
