#include "platform/wire/DataPacket.h"

#include <gtest/gtest.h>

using namespace qx;

namespace {
QList<FieldDef> keyAndName()
{
    return {FieldDef{"MB002", FieldType::String, 4, true, false, true},
            FieldDef{"MB019", FieldType::String, 255, false, false, false}};
}
}  // namespace

TEST(DataPacket, RoundTripKeepsFieldsRowsAndNulls)
{
    DataPacket packet;
    packet.fields = keyAndName();
    packet.rows = {{"A01", "note"}, {"B02", Variant::null()}};
    packet.endOfData = false;
    DataPacket back = DataPacket::fromVariant(packet.toVariant());
    EXPECT_EQ(back.fields, packet.fields);
    ASSERT_EQ(back.rows.size(), 2);
    EXPECT_TRUE(back.rows[1][1].isNull());
    EXPECT_FALSE(back.endOfData);
    EXPECT_EQ(back.fieldIndex("mb019"), 1);
    EXPECT_EQ(back.fieldIndex("MB999"), -1);
}

TEST(DataPacket, DeltaAndApplyResultRoundTrip)
{
    Delta delta;
    delta.fields = keyAndName();
    delta.records = {DeltaRecord{UpdateKind::Insert, {}, {"C03", "x"}},
                     DeltaRecord{UpdateKind::Modify, {"A01", "note"}, {Variant(), "changed"}},
                     DeltaRecord{UpdateKind::Delete, {"B02", Variant::null()}, {}}};
    Delta back = Delta::fromVariant(delta.toVariant());
    ASSERT_EQ(back.records.size(), 3);
    EXPECT_EQ(back.records[1].kind, UpdateKind::Modify);
    EXPECT_TRUE(back.records[1].current[0].isEmpty());  // unchanged stays unassigned, not Null
    EXPECT_EQ(back.records[2].original[0].toString(), "B02");

    ApplyResult result{1, false, {ApplyError{1, UpdateKind::Modify, 2, "changed by another user", {"A01", "x"}}}};
    ApplyResult resultBack = ApplyResult::fromVariant(result.toVariant());
    EXPECT_EQ(resultBack.errorCount, 1);
    EXPECT_FALSE(resultBack.applied);
    ASSERT_EQ(resultBack.errors.size(), 1);
    EXPECT_EQ(resultBack.errors[0].message, "changed by another user");
}

TEST(DataPacket, MalformedVariantsAreRefused)
{
    DataPacket good;
    good.fields = keyAndName();
    Variant wrongWidth = good.toVariant();
    wrongWidth[2] = Variant::array({Variant::array({"only one"})});
    Variant wrongTag = good.toVariant();
    wrongTag[0] = "QXDLT1";
    Variant badType = good.toVariant();
    badType[1][0][1] = 99;
    const Variant cases[] = {Variant(), Variant("text"), Variant::array({1, 2}), wrongWidth, wrongTag, badType};
    for (const Variant& v : cases) EXPECT_THROW(DataPacket::fromVariant(v), VariantError);
    EXPECT_THROW(Delta::fromVariant(good.toVariant()), VariantError);
}

// A packet whose columns are those known from the packets before shares
// that list; a column differing in anything is decoded as sent.
TEST(DataPacket, KnownColumnsAreSharedOnlyWhenTheSame)
{
    const QList<FieldDef> known = keyAndName();
    DataPacket same;
    same.fields = keyAndName();
    EXPECT_EQ(DataPacket::fromVariant(same.toVariant(), known).fields.constData(), known.constData());

    const auto changed = [&known](auto change) {
        DataPacket packet;
        packet.fields = known;
        change(packet.fields[1]);
        return packet;
    };
    const DataPacket cases[] = {
        changed([](FieldDef& f) { f.name = "MB020"; }),  changed([](FieldDef& f) { f.type = FieldType::Memo; }),
        changed([](FieldDef& f) { f.size = 254; }),      changed([](FieldDef& f) { f.required = true; }),
        changed([](FieldDef& f) { f.readOnly = true; }), changed([](FieldDef& f) { f.inKey = true; })};
    for (const DataPacket& packet : cases) {
        const DataPacket back = DataPacket::fromVariant(packet.toVariant(), known);
        EXPECT_NE(back.fields.constData(), known.constData()) << packet.fields[1].name.toStdString();
        EXPECT_EQ(back.fields, packet.fields) << packet.fields[1].name.toStdString();
    }
    Variant oneDimensionShort = same.toVariant();
    oneDimensionShort[1][1] = Variant::array({"MB019", int(FieldType::String), 255});
    EXPECT_THROW(DataPacket::fromVariant(oneDimensionShort, known), VariantError);
}
