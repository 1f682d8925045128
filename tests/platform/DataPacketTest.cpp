/*
 * Tests the wire form of data packets, deltas and apply results. Each converts to a Variant and
 * back, and fromVariant rejects a variant of the wrong shape, tag or field type with VariantError.
 * The later tests cover sharing of the field list on decode. When a packet's columns equal a known
 * list, the decoded packet reuses that list's storage. When the packet carries the very encoded
 * array the client kept, the list is recognised without comparing fields.
 */
#include "platform/wire/DataPacket.h"

#include <gtest/gtest.h>

using namespace qx;

namespace {
// Two string columns of sizes 4 and 255, which the sharing tests use as the known list.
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
    // The null cell must stay null through the round trip, and endOfData set to false must be
    // carried as well.
    packet.rows = {{"A01", "note"}, {"B02", Variant::null()}};
    packet.endOfData = false;
    DataPacket back = DataPacket::fromVariant(packet.toVariant());
    EXPECT_EQ(back.fields, packet.fields);
    ASSERT_EQ(back.rows.size(), 2);
    EXPECT_TRUE(back.rows[1][1].isNull());
    EXPECT_FALSE(back.endOfData);
    // fieldIndex ignores case and gives -1 for a name that is absent.
    EXPECT_EQ(back.fieldIndex("mb019"), 1);
    EXPECT_EQ(back.fieldIndex("MB999"), -1);
}

TEST(DataPacket, DeltaAndApplyResultRoundTrip)
{
    Delta delta;
    delta.fields = keyAndName();
    // A default Variant in current means unchanged, distinct from Variant::null(); Insert has no
    // original values and Delete no current ones.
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
    // Slot 0 is the tag, slot 1 the fields and slot 2 the rows; each bad case breaks one of them:
    // a row of the wrong width, a different tag string, or the unknown type code 99.
    wrongWidth[2] = Variant::array({Variant::array({"only one"})});
    Variant wrongTag = good.toVariant();
    wrongTag[0] = "QXDLT1";
    Variant badType = good.toVariant();
    badType[1][0][1] = 99;
    const Variant cases[] = {Variant(), Variant("text"), Variant::array({1, 2}), wrongWidth, wrongTag, badType};
    for (const Variant& v : cases) EXPECT_THROW(DataPacket::fromVariant(v), VariantError);
    // The tag keeps the kinds apart, so a packet's variant is refused as a delta.
    EXPECT_THROW(Delta::fromVariant(good.toVariant()), VariantError);
}

// A packet whose columns are those known from the packets before shares
// that list; a column differing in anything is decoded as sent.
TEST(DataPacket, KnownColumnsAreSharedOnlyWhenTheSame)
{
    const QList<FieldDef> known = keyAndName();
    DataPacket same;
    same.fields = keyAndName();
    // Equal constData shows the decoded list shares storage with known rather than being a new
    // equal copy.
    EXPECT_EQ(DataPacket::fromVariant(same.toVariant(), known).fields.constData(), known.constData());

    // changed copies known and alters one attribute of the second column, so each case differs
    // from known in exactly one way.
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
    // A field definition with only three entries is refused even when a known list is given, so
    // the known list does not skip the check of each definition's width.
    oneDimensionShort[1][1] = Variant::array({"MB019", int(FieldType::String), 255});
    EXPECT_THROW(DataPacket::fromVariant(oneDimensionShort, known), VariantError);
}

// A provider encodes its columns once and every packet carries that list:
// a client that kept the list it accepted knows it again without comparing,
// but a list changed after it was shared, or an equal one made anew, is
// compared as any other.
TEST(DataPacket, ColumnsEncodedOnceAreRecognisedOnlyWhileUnchanged)
{
    const QList<FieldDef> known = keyAndName();
    // encodeFields builds the column array once; setting encodedFields makes toVariant carry that
    // same array, which the address comparison checks.
    const Variant encoded = DataPacket::encodeFields(known);
    DataPacket sent;
    sent.fields = known;
    sent.encodedFields = encoded;
    sent.rows = {{"A01", "note"}};

    const Variant answer = sent.toVariant();
    EXPECT_EQ(&answer[1].toArray(), &encoded.toArray());  // carried, not encoded again
    const DataPacket first = DataPacket::fromVariant(answer);
    EXPECT_EQ(first.fields, known);
    // The decoded packet keeps the array it arrived with, so the client can pass it back as the
    // known encoding for later packets.
    EXPECT_EQ(&first.encodedFields.toArray(), &encoded.toArray());

    const QList<FieldDef> accepted = first.fields;
    // Given the accepted list and its encoding, a packet carrying that same array reuses accepted.
    const DataPacket next = DataPacket::fromVariant(sent.toVariant(), accepted, first.encodedFields);
    EXPECT_EQ(next.fields.constData(), accepted.constData());

    Variant changed = answer;
    // The change reaches only the copy: known keeps 255 and a fresh toVariant still gives 255,
    // while this packet is decoded as sent, with 254.
    changed[1][1][2] = 254;  // the size of MB019, in the copy only
    const DataPacket back = DataPacket::fromVariant(changed, accepted, first.encodedFields);
    ASSERT_EQ(back.fields.size(), 2);
    EXPECT_EQ(back.fields[1].size, 254);
    EXPECT_EQ(known[1].size, 255);
    EXPECT_EQ(DataPacket::fromVariant(sent.toVariant(), accepted, first.encodedFields).fields[1].size, 255);

    // A known list the packet does not carry: compared field by field.
    const Variant other = DataPacket::encodeFields(known);
    // other is an equal list encoded anew rather than the carried array, so the fields are
    // compared one by one; they are equal, so accepted is still shared.
    const DataPacket equal = DataPacket::fromVariant(answer, accepted, other);
    EXPECT_EQ(equal.fields.constData(), accepted.constData());
    DataPacket renamed = sent;
    renamed.fields[0].name = "MB001";
    renamed.encodedFields = DataPacket::encodeFields(renamed.fields);
    // A packet whose own encoding differs is decoded from what it carries, giving the new name.
    EXPECT_EQ(DataPacket::fromVariant(renamed.toVariant(), accepted, first.encodedFields).fields[0].name, "MB001");
}
