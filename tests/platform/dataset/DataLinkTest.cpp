/*
 * Tests FieldDataLink and DataSource against a ClientDataSet over the in-memory stock provider.
 * FakeEdit plays the part of an edit control. Its link callbacks copy the field's display text in
 * on every data change, write the held text back into the field when the record is updated, and
 * log activation, editing state and focus requests. The fixture connects the dataset to a
 * three-row server and attaches the DataSource. The tests create links before opening the dataset,
 * so each log starts at the first notification.
 */
#include "DataSetFixture.h"

#include "platform/dataset/DataLink.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/DatabaseError.h"

#include <gtest/gtest.h>

using namespace qx;
using namespace qxtest;

namespace {

// What an edit control does: shows its field, keeps typed text until the
// record is posted.
struct FakeEdit {
    FieldDataLink link;
    QString text;
    QStringList log;
    explicit FakeEdit(DataSource* source, const QString& field)
    {
        link.setOnDataChange([this] {
            // field() is null while the dataset is closed, so the text becomes empty; the final
            // "data:" entry in the first test comes from this.
            text = link.field() ? link.field()->displayText() : QString();
            log << "data:" + text;
        });
        // Runs when the record is posted. Until then the field keeps its stored value and the
        // typed text lives only in text.
        link.setOnUpdateData([this] { link.field()->setText(text); });
        link.setOnActiveChange([this] { log << (link.active() ? "active" : "inactive"); });
        link.setOnEditingChange([this] { log << (link.editing() ? "editing" : "browsing"); });
        link.setOnFocusControl([this](Field*) { log << "focus"; });
        link.setFieldName(field);
        link.setDataSource(source);
    }
    void type(const QString& typed)
    {
        // edit() moves the dataset into edit mode before the text changes. In these tests, once
        // modified() has been called, the held text is written to the field at the next post.
        link.edit();
        text = typed;
        link.modified();
    }
};

class DataLinks : public ::testing::Test {
protected:
    void SetUp() override
    {
        connectStock(ds, server);
        source.setDataSet(&ds);
    }
    StockServer server{3};
    ClientDataSet ds;
    DataSource source{nullptr, "dsStock"};
};

TEST_F(DataLinks, FieldLinkFollowsOpeningScrollingAndItsOwnField)
{
    FakeEdit name(&source, "NAME");
    ds.open();
    EXPECT_EQ(name.link.field(), ds.findField("NAME"));
    ds.next();
    ds.edit();
    ds.fieldByName("QTY")->setAsInteger(3);  // another field: no echo
    ds.fieldByName("NAME")->setAsString("kiwi");
    ds.post();
    ds.close();
    EXPECT_EQ(name.link.field(), nullptr);  // the made fields are gone
    // Trace: opening logs data:pear and active. next logs data:Apple. edit logs editing plus a
    // refresh of Apple. The QTY change adds nothing. The NAME change logs data:kiwi. post logs
    // browsing and a refresh. close logs an empty text and inactive.
    EXPECT_EQ(name.log, QStringList({"data:pear", "active", "data:Apple", "editing", "data:Apple", "data:kiwi",
                                     "browsing", "data:kiwi", "data:", "inactive"}));
}

TEST_F(DataLinks, TypedTextReachesTheFieldWhenTheRecordIsPosted)
{
    FakeEdit name(&source, "NAME");
    int updates = 0;
    source.setOnUpdateData([&](DataSource&) { ++updates; });
    ds.open();
    name.type("typed");  // puts the dataset into edit through AutoEdit
    EXPECT_EQ(ds.state(), dsEdit);
    EXPECT_EQ(ds.fieldByName("NAME")->asString(), "pear");  // not written before the post
    ds.post();
    EXPECT_EQ(ds.fieldByName("NAME")->asString(), "typed");
    // The source's update handler runs once, for the single post, and that post leaves one pending
    // change.
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(ds.changeCount(), 1);
}

TEST_F(DataLinks, DataSourceReportsStateAndChangedFields)
{
    QList<DataSetState> states;
    QStringList changes;
    source.setOnStateChange([&](DataSource& s) { states << s.state(); });
    source.setOnDataChange([&](DataSource&, Field* f) { changes << (f ? f->fieldName() : QStringLiteral("*")); });
    ds.open();
    ds.edit();
    ds.fieldByName("QTY")->setAsInteger(1);
    ds.cancel();
    // "*" stands for a record-wide notification with a null field. The QTY assignment reports only
    // its own field, and cancel reports record-wide again.
    EXPECT_EQ(states, QList<DataSetState>({dsBrowse, dsEdit, dsBrowse}));
    EXPECT_EQ(changes, QStringList({"*", "QTY", "*"}));
    // A disabled source reports itself inactive and passes on no notifications, so scrolling adds
    // nothing.
    source.setEnabled(false);
    EXPECT_EQ(source.state(), dsInactive);
    changes.clear();
    ds.next();
    EXPECT_TRUE(changes.isEmpty());
}

TEST_F(DataLinks, DisabledControlsHearOneNotificationWhenEnabledAgain)
{
    ds.open();
    int dataChanges = 0;
    source.setOnDataChange([&](DataSource&, Field*) { ++dataChanges; });
    int resets = 0;
    QObject::connect(&ds, &ClientDataSet::rowsReset, [&] { ++resets; });
    // Disabling nests, so two disables need two enables. Everything collected in between then
    // arrives as one data change and one rowsReset, and a third enable changes nothing.
    ds.disableControls();
    ds.disableControls();
    ds.next();
    ds.edit();
    ds.fieldByName("NAME")->setAsString("x");
    ds.post();
    ds.enableControls();
    EXPECT_EQ(dataChanges, 0);  // still disabled once
    ds.enableControls();
    EXPECT_EQ(dataChanges, 1);
    EXPECT_EQ(resets, 1);
    ds.enableControls();  // unbalanced: ignored
    EXPECT_EQ(dataChanges, 1);
}

TEST_F(DataLinks, AMissingRequiredValueFocusesItsControl)
{
    FakeEdit code(&source, "CODE");
    ds.open();
    ds.append();
    code.log.clear();
    // CODE is required and still empty on the appended record, so post throws and the CODE link is
    // asked to take the focus.
    EXPECT_THROW(ds.post(), DatabaseError);
    EXPECT_TRUE(code.log.contains("focus"));
}

TEST_F(DataLinks, LinksLetGoOfAFreedDataSetOrSource)
{
    auto other = std::make_unique<ClientDataSet>();
    connectStock(*other, server);
    other->open();
    DataSource* second = new DataSource;
    second->setDataSet(other.get());
    FakeEdit name(second, "NAME");
    EXPECT_TRUE(name.link.active());
    // Destroying the dataset deactivates the link and clears the source's dataset pointer;
    // deleting the source then clears the link's source pointer.
    other.reset();
    EXPECT_FALSE(name.link.active());
    EXPECT_EQ(second->dataSet(), nullptr);
    delete second;
    EXPECT_EQ(name.link.dataSource(), nullptr);
}

}  // namespace
