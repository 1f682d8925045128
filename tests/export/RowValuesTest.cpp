// Reading a record's values in one pass (what the export reads every record
// with) gives exactly what the fields read one by one, in any field order,
// for calculated fields and for the record being edited.

#include "platform/dataset/ClientDataSet.h"

#include <gtest/gtest.h>

using namespace qx;

namespace {

struct RowValuesTest : ::testing::Test {
    ClientDataSet ds{nullptr, "cdsMain"};

    void SetUp() override
    {
        ds.addField("CODE", FieldType::String, 8);
        ds.addField("NAME", FieldType::String, 20);
        ds.addField("QTY", FieldType::Integer);
        ds.addField("PRICE", FieldType::Float);
        ds.addField("TOTAL", FieldType::Float, 0, fkCalculated);
        ds.setHandler(DataSetEvent::OnCalcFields, [](ClientDataSet& d) {
            d.fieldByName("TOTAL")->setValue(d.fieldByName("QTY")->asFloat() * d.fieldByName("PRICE")->asFloat());
        });
        DataPacket packet;
        packet.fields = {FieldDef{"CODE", FieldType::String, 8}, FieldDef{"NAME", FieldType::String, 20},
                         FieldDef{"QTY", FieldType::Integer}, FieldDef{"PRICE", FieldType::Float}};
        packet.rows = {VariantList{"A1", "螺丝", 3, 1.5}, VariantList{"A2", Variant::null(), Variant::null(), 2.0},
                       VariantList{"A3", "nut", 7, Variant::null()}};
        ds.setPacketData(packet);
    }
    QList<Field*> fields(const QStringList& names) const
    {
        QList<Field*> list;
        for (const QString& name : names) list << ds.fieldByName(name);
        return list;
    }
    // The values a record view read, as Variants.
    VariantList viewed(int row, const QList<Field*>& list) const
    {
        RecordView view;
        ClientDataSet::RowReader(ds, list).readView(row, view);
        VariantList values;
        for (int i = 0; i < view.size(); ++i) values << view.toVariant(i);
        return values;
    }
    VariantList oneByOne(int row, const QList<Field*>& list) const
    {
        ClientDataSet::RowScope scope(ds, row);
        VariantList values;
        for (Field* f : list) values << f->value();
        return values;
    }
};

TEST_F(RowValuesTest, SameAsReadingFieldByField)
{
    const QList<QStringList> orders = {
        {"CODE", "NAME", "QTY", "PRICE", "TOTAL"}, {"PRICE", "TOTAL", "CODE", "QTY"}, {"NAME", "NAME", "QTY"}, {}};
    VariantList values;
    for (const QStringList& order : orders) {
        SCOPED_TRACE(order.join(",").toStdString());
        for (int row = 0; row < ds.rowCount(); ++row) {
            ds.rowValues(row, fields(order), values);
            EXPECT_EQ(values, oneByOne(row, fields(order))) << "row " << row;
            EXPECT_EQ(viewed(row, fields(order)), oneByOne(row, fields(order))) << "row " << row;
        }
    }
}

TEST_F(RowValuesTest, RecordBeingEditedGivesItsUnpostedValues)
{
    ds.setRecNo(2);
    ds.edit();
    ds.fieldByName("NAME")->setValue("washer");
    ds.fieldByName("QTY")->setValue(4);
    VariantList values;
    ds.rowValues(ds.currentRow(), fields({"NAME", "QTY", "PRICE"}), values);
    EXPECT_EQ(values, (VariantList{"washer", 4, 2.0}));
    EXPECT_EQ(viewed(ds.currentRow(), fields({"NAME", "QTY", "PRICE"})), (VariantList{"washer", 4, 2.0}));
    ds.rowValues(0, fields({"NAME", "QTY"}), values);
    EXPECT_EQ(values, (VariantList{"螺丝", 3}));
    EXPECT_EQ(viewed(0, fields({"NAME", "QTY"})), (VariantList{"螺丝", 3}));
}

// The export reads record after record into the same slots, and a slot's
// text buffer is refilled with the next record's text: texts of the same
// length but other characters, Latin-1 next to wider characters, shorter
// after longer, and non-texts after texts must come through as they are,
// and a copy taken of an earlier record's value must keep that value.
TEST(RowValuesReuse, ReusedSlotsGiveEachRecordsOwnValue)
{
    const VariantList column = {
        "AB", "AB", "AC", "中文", "中文", "中国", "ab", "", Variant::null(), "AB", 42, "42", Variant(QString("é")),
        "e",  "é"};
    ClientDataSet ds{nullptr, "cdsCodes"};
    DataPacket packet;
    packet.fields = {FieldDef{"CODE", FieldType::String, 8}};
    for (const Variant& value : column) packet.rows << VariantList{value};
    ds.setPacketData(packet);
    const QList<Field*> list{ds.fieldByName("CODE")};
    const ClientDataSet::RowReader reader(ds, list);
    VariantList values, kept, expected;
    for (int row = 0; row < ds.rowCount(); ++row) {
        reader.read(row, values);
        ClientDataSet::RowScope scope(ds, row);
        EXPECT_EQ(values.at(0), list[0]->value()) << "row " << row;
        EXPECT_EQ(values.at(0).type(), list[0]->value().type()) << "row " << row;
        kept << values.at(0);
        expected << list[0]->value();
    }
    EXPECT_EQ(kept, expected);
}

TEST_F(RowValuesTest, ClosedDataSetReadsNull)
{
    const QList<Field*> list = fields({"CODE", "QTY"});
    ds.close();
    VariantList values;
    ds.rowValues(0, list, values);
    EXPECT_EQ(values, (VariantList{Variant::null(), Variant::null()}));
    EXPECT_EQ(viewed(0, list), (VariantList{Variant::null(), Variant::null()}));
}

}  // namespace
