// The single-table data module against the application server on a fresh
// demo database: sorting by clicked columns, carried and start values,
// auto-numbering, data rights before a save, refused saves in the alert
// log, the selection column, combo texts, colours of the current record and
// computed user-defined fields.

#include "DataModuleFixture.h"

#include "data/SingleCD.h"
#include "platform/core/Abort.h"
#include "platform/core/Exception.h"
#include "platform/dataset/DataSetModel.h"
#include "platform/dataset/DataSource.h"

using namespace datatest;
using qx::ClientDataSet;
using qx::Field;

namespace {

// Lets the expectations compare and print plain std::string values.
std::string s(const QString& text)
{
    return text.toStdString();
}

// The form as the single-table data module sees it.
struct SingleHost : TestHost, TSingleModuleHost {
    // Each text given to ShowErrorBox, in order.
    QStringList errorBoxes;
    // IsRecordSelected answers by membership in this list, so tests mark grid rows by adding
    // bookmarks.
    QList<qx::Bookmark> selected;
    // The selection column's label follows this; "437" gives "Selected".
    QString uiCodePage = "936";
    // Answer of UsesColorManagement; a test switches it off between scrolls to stop the colour
    // lookups.
    bool colours = false;
    QStringList colouredKeys;  // the key of the colour record each time colours were applied
    int colourResets = 0;
    int recordConditions = 0;  // colour condition re-applied for a record just added
    int setConditions = 0;     // colour condition re-applied for the whole set
    // Each connect is expected to prepare the grid columns once.
    int gridPreparations = 0;
    // A name that is absent gives nullopt, which the module treats differently from a combo with
    // no items.
    QHash<QString, QStringList> combos;
    // Handed out only for kind "Z01" and mode "N"; any other pair gets an empty set.
    TUDFFields udfDefinitions;

    void ShowErrorBox(const QString& text) override { errorBoxes << text; }
    bool IsRecordSelected(const qx::Bookmark& record) const override { return selected.contains(record); }
    void PrepareGridColumns(ClientDataSet&) override { ++gridPreparations; }
    QString UICodePage() const override { return uiCodePage; }
    std::optional<QStringList> ComboItems(const QString& name) const override
    {
        if (!combos.contains(name)) return std::nullopt;
        return combos.value(name);
    }
    bool UsesColorManagement() const override { return colours; }
    void ResetColorComponents() override { ++colourResets; }
    void ApplyColorConditionForRecord() override { ++recordConditions; }
    void ApplyColorCondition() override { ++setConditions; }
    void ApplyRecordColors(ClientDataSet& colour) override
    {
        // Keeps "MB001-MB002" of the colour set's current record, for example "D2-5201".
        colouredKeys << colour.findField("MB001")->asString() + '-' + colour.findField("MB002")->asString();
    }
    TUDFFields UserDefinedFields(const QString& kind, const QString& mode) override
    {
        return kind == "Z01" && mode == "N" ? udfDefinitions : TUDFFields{};
    }
};

// The services, keeping the requests of computed user-defined fields whole.
struct SingleServices : FakeServices {
    using FakeServices::FakeServices;
    // The parameter arrays of each QueryUDFData call, in order; every other counter call goes to
    // the base fake.
    QList<qx::VariantList> udfRequests;
    qx::Variant CallCounter(const QString& name, const qx::Variant& params) override
    {
        if (name != "QueryUDFData") return FakeServices::CallCounter(name, params);
        udfRequests << params.toArray().toList();
        // Every QueryUDFData call gets the same canned answer, stored under the lower-case name;
        // with none set, value() gives an empty variant.
        return counterAnswers.value("queryudfdata");
    }
};

class TdmTestSingle : public TdmSingle {
public:
    // The provider is named before any connect, so ConnectServer opens the main set from
    // "pvdMain".
    explicit TdmTestSingle(QObject* owner) : TdmSingle(owner) { cdsMain->setProviderName("pvdMain"); }
};

// A login to the demo company with a single-table data module.
class SingleSession {
public:
    // Defaults to "ADMIN"; the rights tests pass "CLERK", the user whose rights limitClerk
    // restricts.
    explicit SingleSession(const QString& user = "ADMIN") : services(user)
    {
        dm = new TdmTestSingle(&form);
        dm->SetServices(&services);
        dm->SetHost(&host);
        dm->SetSingleHost(&host);
    }
    // The destructor body runs before the members are destroyed, so the module is freed while the
    // host and services it points at still exist.
    ~SingleSession() { qx::freeComponent(dm); }
    bool connect()
    {
        // The date format is set whether or not the connect succeeded; the result is still
        // returned.
        const bool connected = dm->ConnectServer();
        dm->SetDateFormat(1, "/");
        return connected;
    }
    Field& f(const char* name) { return *dm->cdsMain->fieldByName(name); }

    // Declared first, so it is destroyed after host and services.
    QObject form;
    SingleServices services;
    SingleHost host;
    TdmTestSingle* dm = nullptr;
};

class SingleModule : public ::testing::Test {
protected:
    // Each test gets a fresh demo database registered as the server before any session connects.
    void SetUp() override { db.registerServer(); }

    // Walks every record and returns to the saved bookmark, so the caller's current record is the
    // same afterwards.
    static QStringList column(ClientDataSet* dataSet, const char* name)
    {
        QStringList values;
        const qx::Bookmark place = dataSet->getBookmark();
        for (dataSet->first(); !dataSet->eof(); dataSet->next()) values << dataSet->findField(name)->asString();
        dataSet->gotoBookmark(place);
        return values;
    }
    // Sets MC006 to 'Y' for CLERK and adds one QRXMD row per key under the prefix for company
    // DEMO; with no keys, the tests below treat the clerk as allowed nothing.
    void limitClerk(const char* prefix, const QStringList& keys)
    {
        db.direct().runAffected("UPDATE \"QRXMC\" SET \"MC006\" = 'Y' WHERE \"MC001\" = 'CLERK'");
        for (const QString& key : keys)
            db.direct().runAffected(
                "INSERT INTO \"QRXMD\" (\"MD001\", \"MD002\", \"MD003\", \"MD004\") VALUES ('CLERK', 'DEMO', ?, ?)",
                {QString(prefix), key});
    }
    // A new record for document type 5202 (returns of material, nature D2).
    static void enterNewSetting(SingleSession& session, const char* type = "5202")
    {
        // Fills the three key fields MB001, MB002 and MB020 plus MB003 and MB019; the carry and
        // colour tests save this record.
        session.dm->cdsMain->append();
        session.f("MB001").setAsString("D2");
        session.f("MB002").setAsString(type);
        session.f("MB020").setAsString("5");
        session.f("MB003").setAsString("9101");
        session.f("MB019").setAsString("退料分录");
    }

    DemoDatabase db;
};

TEST_F(SingleModule, TitleClicksSortAscendingDescendingAscending)
{
    SingleSession session;
    ASSERT_TRUE(session.connect());
    ClientDataSet* main = session.dm->cdsMain;
    // The default index is what sorting by an empty name restores at the end.
    session.dm->SetDefaultIndex("MB001;MB002");
    main->setIndexFieldNames("MB001;MB002");
    const QStringList ascending = {"5101", "5102", "5201", "5301"};
    const QStringList descending = {"5301", "5201", "5102", "5101"};

    // The first click on a column sorts it ascending and makes its field the SortField.
    session.dm->SortByField("MB002");
    EXPECT_EQ(column(main, "MB002"), ascending);
    EXPECT_EQ(session.dm->SortField(), main->findField("MB002"));

    // A second click on the same column turns to descending, which takes a named index "MB002"
    // with ixDescending.
    session.dm->SortByField("MB002");
    EXPECT_EQ(column(main, "MB002"), descending);
    const qx::IndexDef* index = main->findIndexDef("MB002");
    ASSERT_NE(index, nullptr);  // a real descending index of the dataset
    EXPECT_TRUE(index->options & qx::ixDescending);
    EXPECT_EQ(s(main->indexName()), "MB002");

    // The clicks keep alternating between ascending and descending.
    session.dm->SortByField("MB002");
    EXPECT_EQ(column(main, "MB002"), ascending);
    session.dm->SortByField("MB002");
    EXPECT_EQ(column(main, "MB002"), descending);  // the existing index is reused

    // Another column starts ascending again; no name restores the default.
    session.dm->SortByField("MB019");
    EXPECT_EQ(s(main->indexFieldNames()), "MB019");
    session.dm->SortByField("");
    EXPECT_EQ(session.dm->SortField(), nullptr);
    EXPECT_EQ(s(main->indexFieldNames()), "MB001;MB002");
}

TEST_F(SingleModule, SortingWaitsForBrowsingAndIgnoresUnknownColumns)
{
    SingleSession session;
    ASSERT_TRUE(session.connect());
    ClientDataSet* main = session.dm->cdsMain;
    // Taken while formState is 0, the browsing state.
    session.dm->SortByField("MB002");
    session.host.formState = 1;  // changing a record: the order stays
    session.dm->SortByField("MB002");
    // Had the second click been taken, it would have turned to descending; the order is still the
    // ascending one.
    EXPECT_EQ(s(main->indexFieldNames()), "MB002");
    session.host.formState = 0;
    // An unknown name changes nothing, unlike "", which restores the default index.
    session.dm->SortByField("NO_SUCH_FIELD");
    EXPECT_EQ(s(main->indexFieldNames()), "MB002");
    main->close();
    session.dm->SortByField("MB019");  // a closed dataset is left alone
    // SortField is still MB002, so the click on the closed set was dropped.
    EXPECT_EQ(session.dm->SortField(), main->findField("MB002"));
}

TEST_F(SingleModule, SavedValuesCarryIntoTheNextNewRecord)
{
    SingleSession session;
    ASSERT_TRUE(session.connect());
    // A name the dataset lacks is accepted in the list; its CarryValue is "".
    session.dm->SetCarryFields({"MB003", "MB019", "NO_SUCH_FIELD"});
    // State 2 is adding: only a save in this state records carry values, as the next test shows
    // for state 1.
    session.host.formState = 2;
    enterNewSetting(session);
    ASSERT_TRUE(session.dm->ApplyDataSet(session.dm->cdsMain));
    // CarryValue gives "9101 " with a trailing space, while the field filled on append below reads
    // "9101".
    EXPECT_EQ(s(session.dm->CarryValue("MB003")), "9101 ");
    EXPECT_EQ(s(session.dm->CarryValue("NO_SUCH_FIELD")), "");

    // Appending fills only the carried fields; MB002 is not among them and stays empty.
    session.dm->cdsMain->append();
    EXPECT_EQ(s(session.f("MB003").asString()), "9101");
    EXPECT_EQ(s(session.f("MB019").asString()), "退料分录");
    EXPECT_EQ(s(session.f("MB002").asString()), "");
    session.dm->cdsMain->cancel();

    // After clearing, CarryValue of a listed field is " ", and append fills nothing.
    session.dm->ClearCarryValues();
    EXPECT_EQ(s(session.dm->CarryValue("MB003")), " ");
    session.dm->cdsMain->append();
    EXPECT_EQ(s(session.f("MB003").asString()), "");
    session.dm->cdsMain->cancel();
}

TEST_F(SingleModule, ChangesOutsideAddingCarryNothing)
{
    SingleSession session;
    ASSERT_TRUE(session.connect());
    session.dm->SetCarryFields({"MB003"});
    // Editing state: the save that follows records no carry value.
    session.host.formState = 1;
    ASSERT_TRUE(session.dm->cdsMain->locate("MB002", qx::Variant("5102")));
    session.dm->cdsMain->edit();
    session.f("MB019").setAsString("改");
    ASSERT_TRUE(session.dm->ApplyDataSet(session.dm->cdsMain));
    EXPECT_EQ(s(session.dm->CarryValue("MB003")), "");
}

TEST_F(SingleModule, StartValuesFillTheNamedFields)
{
    SingleSession session;
    ASSERT_TRUE(session.connect());
    // Bounds 0..1 by 0..2: row 0 holds field names, row 1 their values, one column per pair.
    qx::VariantArray start(0, 1, 0, 2);
    start.at(0, 0) = qx::Variant("MB003");
    start.at(1, 0) = qx::Variant("9102");
    start.at(0, 1) = qx::Variant("NO_SUCH_FIELD");
    start.at(1, 1) = qx::Variant("x");
    start.at(0, 2) = qx::Variant("MB048");
    start.at(1, 2) = qx::Variant("2");
    // The pair for NO_SUCH_FIELD is skipped; the other two are applied on the next append.
    session.dm->SetStartValues(qx::Variant(start));
    session.dm->cdsMain->append();
    EXPECT_EQ(s(session.f("MB003").asString()), "9102");
    EXPECT_EQ(s(session.f("MB048").asString()), "2");
    session.dm->cdsMain->cancel();
}

TEST_F(SingleModule, AutoNumberingTakesTheLastKeyField)
{
    SingleSession session;
    ASSERT_TRUE(session.connect());
    Field& number = session.f("MB020");
    // Made required first, so the test can see auto-numbering clear the flag.
    number.setRequired(true);
    QString name = "stale";
    // With auto-numbering off, the out parameter is set to "" rather than left as "stale".
    session.dm->GetNumberField(name);
    EXPECT_EQ(s(name), "");

    session.dm->SetAutoNumber(true);
    // The number field is the last key field: KeyCount is 3 and the third key is MB020.
    session.dm->GetNumberField(name);
    EXPECT_EQ(s(name), "MB020");
    EXPECT_FALSE(number.isRequired());
    EXPECT_EQ(session.dm->KeyCount(), 3);

    session.dm->SetAutoNumber(false);
    session.dm->GetNumberField(name);
    EXPECT_EQ(s(name), "");

    // Switched on before the key fields are known, the number field follows
    // them.
    session.dm->SetAutoNumber(true);
    // A number field is already chosen, so changing the key fields keeps MB020.
    session.dm->SetKeyFields("MB001,MB002");
    session.dm->GetNumberField(name);
    EXPECT_EQ(s(name), "MB020");  // already known: kept
    session.dm->SetAutoNumber(false);
    session.dm->SetKeyFields("MB001");
    // Turned on while the keys are just MB001, so that last key becomes the number field; the
    // later two-field list keeps it and only changes KeyCount to 2.
    session.dm->SetAutoNumber(true);
    session.dm->SetKeyFields("MB001,MB002");
    session.dm->GetNumberField(name);
    EXPECT_EQ(s(name), "MB001");
    EXPECT_EQ(session.dm->KeyCount(), 2);
}

TEST_F(SingleModule, FetchAllFetchesEveryPacketAndGoesToTheFirstRecord)
{
    // Limits the first fetch to two of the four demo settings, so FetchAll has more packets to
    // get.
    db.direct().runAffected(
        "UPDATE \"QRXMP\" SET \"MP003\" = '2' WHERE \"MP001\" = 'KPVI42' AND \"MP002\" = 'MAX_RECORD'");
    SingleSession session;
    ASSERT_TRUE(session.connect());
    ClientDataSet* main = session.dm->cdsMain;
    ASSERT_EQ(main->recordCount(), 2);
    // Moved to the last loaded record, so recNo 1 afterwards shows that FetchAll moved back to the
    // first.
    main->last();
    session.dm->FetchAll(main);
    EXPECT_EQ(main->recordCount(), 4);
    EXPECT_FALSE(main->hasMorePackets());
    EXPECT_EQ(main->recNo(), 1);
}

class SingleDataRights : public SingleModule {
protected:
    void SetUp() override
    {
        // Each rights test adds two KPVI42 rows to QRXMP on top of the fresh database.
        SingleModule::SetUp();
        // The program's detail rights: which table and key the prefix names.
        for (const auto& [name, value] : {std::pair{"H11_TABLE", "KPVMB"}, std::pair{"H11_KEY", "MB001,MB002,MB020"}})
            db.direct().runAffected("INSERT INTO \"QRXMP\" (\"MP001\", \"MP002\", \"MP003\") VALUES ('KPVI42', ?, ?)",
                                    {name, value});
    }
    // A detail dataset of the session's records whose rights are checked
    // under the prefix "H11".
    ClientDataSet* addDetail(SingleSession& session)
    {
        // The session's services answer these system values too; a test clears H11_KEY here to
        // switch the check off.
        session.services.SetSysValue("H11_KEY", "MB001,MB002,MB020");
        session.services.SetSysValue("H11_TABLE", "KPVMB");
        auto* detail = new ClientDataSet(nullptr, "cdsDetail");
        qx::setOwner(detail, session.dm);
        // Same remote server and provider as the main set, so the detail holds the same four
        // settings.
        detail->setRemoteServer(session.dm->cdsMain->remoteServer());
        detail->setProviderName("pvdMain");
        detail->open();
        session.dm->AddDetailDataSet(detail);
        return detail;
    }
};

TEST_F(SingleDataRights, RefusedDetailRecordsStopTheSave)
{
    // Keys are MB001-MB002-MB020 joined by '-', in the order H11_KEY gives.
    limitClerk("H11", {"5A-5101-5", "D2-5201-5"});
    SingleSession session("CLERK");
    ASSERT_TRUE(session.connect());
    addDetail(session);
    EXPECT_FALSE(session.dm->CanClose());
    // The two settings outside the allowed list follow the code after a blank line, one key per
    // line.
    EXPECT_EQ(s(session.services.takeMessages()), "E200571:\n\n5A-5102-5\nD3-5301-5");
}

TEST_F(SingleDataRights, NothingAllowedShowsTheShortMessage)
{
    limitClerk("H11", {});
    SingleSession session("CLERK");
    ASSERT_TRUE(session.connect());
    addDetail(session);
    EXPECT_FALSE(session.dm->CanClose());
    // With nothing allowed, only the code is shown, without any key.
    EXPECT_EQ(s(session.services.takeMessages()), "E200570");
}

TEST_F(SingleDataRights, AllowedOrUncheckedSavesPass)
{
    limitClerk("H11", {});
    {
        // ADMIN passes with no message although CLERK is limited: limitClerk restricts CLERK
        // alone.
        SingleSession admin;
        ASSERT_TRUE(admin.connect());
        addDetail(admin);
        EXPECT_TRUE(admin.dm->CanClose());
        EXPECT_EQ(s(admin.services.takeMessages()), "");
    }
    // Without "H11_KEY" in the system data no detail is checked.
    SingleSession clerk("CLERK");
    ASSERT_TRUE(clerk.connect());
    addDetail(clerk);
    // addDetail set the key; clearing it before CanClose turns the check off.
    clerk.services.SetSysValue("H11_KEY", "");
    EXPECT_TRUE(clerk.dm->CanClose());
    // Nor without a detail dataset.
    SingleSession other("CLERK");
    ASSERT_TRUE(other.connect());
    // The key is set but no detail set is added, so there is nothing to check.
    other.services.SetSysValue("H11_KEY", "MB001,MB002,MB020");
    EXPECT_TRUE(other.dm->CanClose());
    EXPECT_EQ(s(clerk.services.takeMessages() + other.services.takeMessages()), "");
}

TEST_F(SingleModule, RefusedSaveShowsTheErrorAndWritesTwoAlertLines)
{
    SingleSession session;
    ASSERT_TRUE(session.connect());
    // Earlier lines are counted, so only the lines of this save are examined.
    const int before = hostInstallation().alertLog("KPVI42").size();
    // The key of an existing setting: the server refuses the insert.
    session.dm->cdsMain->append();
    session.f("MB001").setAsString("5A");
    session.f("MB002").setAsString("5101");
    session.f("MB020").setAsString("5");
    bool applied = true;
    // A throwing save counts as refused just as a false return does.
    try {
        applied = session.dm->ApplyDataSet(session.dm->cdsMain);
    } catch (const std::exception&) {
        applied = false;
    }
    EXPECT_FALSE(applied);
    ASSERT_EQ(session.host.errorBoxes.size(), 1);
    EXPECT_FALSE(session.host.errorBoxes[0].isEmpty());
    const QStringList log = hostInstallation().alertLog("KPVI42").mid(before);
    QStringList reconcileLines;
    for (const QString& line : log)
        if (line.contains("Single保存失败")) reconcileLines << line;
    // Lines are matched by their marker text; on failure the whole new log is printed.
    ASSERT_EQ(reconcileLines.size(), 2) << s(log.join('\n'));
    EXPECT_TRUE(reconcileLines[0].contains("Single保存失败Context :")) << s(reconcileLines[0]);
    EXPECT_TRUE(reconcileLines[0].contains("5101")) << s(reconcileLines[0]);  // the context names the record
    EXPECT_TRUE(reconcileLines[1].contains("Single保存失败PreviousError :0")) << s(reconcileLines[1]);
    // The record is kept for correction.
    EXPECT_EQ(session.dm->cdsMain->changeCount(), 1);
}

TEST_F(SingleModule, SelectionColumnFollowsTheGridSelection)
{
    SingleSession session;
    ASSERT_TRUE(session.connect());
    ClientDataSet* main = session.dm->cdsMain;
    // The selection field is expected first among the fields, hidden, read-only and declared as a
    // Y/N check box; connecting prepared the grid once.
    Field* selection = session.dm->SelectionField();
    ASSERT_NE(selection, nullptr);
    EXPECT_EQ(main->fields().first(), selection);
    EXPECT_EQ(s(selection->displayLabel()), "选定");
    EXPECT_FALSE(selection->isVisible());
    EXPECT_TRUE(selection->isReadOnly());
    EXPECT_TRUE(main->controlType().contains("MultiSelected;CheckBox;Y;N"));
    EXPECT_EQ(session.host.gridPreparations, 1);

    main->setRecNo(2);
    // Record 2's bookmark is selected, so its text is "Y"; record 3 is not, so "N".
    session.host.selected << main->getBookmark();
    EXPECT_EQ(s(selection->text()), "Y");
    main->setRecNo(3);
    EXPECT_EQ(s(selection->text()), "N");
    // Showing the selection only changes visibility.
    session.dm->SetShowSelection(true);
    EXPECT_TRUE(selection->isVisible());

    SingleSession english;
    // With UICodePage "437" the label is "Selected" instead of the default's.
    english.host.uiCodePage = "437";
    ASSERT_TRUE(english.connect());
    EXPECT_EQ(s(english.dm->SelectionField()->displayLabel()), "Selected");
}

// A grid paints every row while the cursor stays on one: each row must
// show its own mark, not the current record's.
TEST_F(SingleModule, GridShowsEachRowsOwnSelectionMark)
{
    SingleSession session;
    ASSERT_TRUE(session.connect());
    session.dm->SetShowSelection(true);
    ClientDataSet* main = session.dm->cdsMain;
    ASSERT_GE(main->recordCount(), 3);
    qx::DataSource source;
    source.setDataSet(main);
    // The model reads the main set through a DataSource, as a grid would.
    qx::DataSetModel grid(&source);
    const int column = grid.columnOf(session.dm->SelectionField());
    ASSERT_GE(column, 0);
    const auto mark = [&](int row) { return s(grid.data(grid.index(row, column)).toString()); };

    // Only row 1 is selected; setRecNo is 1-based, so current 0 to 2 moves over recNo 1 to 3 while
    // every row is read.
    session.host.selected << main->bookmarkAt(1);
    for (int current : {0, 1, 2}) {
        main->setRecNo(current + 1);
        EXPECT_EQ(mark(0), "N") << "current row " << current;
        EXPECT_EQ(mark(1), "Y") << "current row " << current;
        EXPECT_EQ(mark(2), "N") << "current row " << current;
    }
    // Reading other rows leaves the current record's own text alone.
    main->setRecNo(2);
    mark(0);
    EXPECT_EQ(s(session.dm->SelectionField()->text()), "Y");
}

TEST_F(SingleModule, ComboColumnsShowTheItemOfTheirValue)
{
    SingleSession session;
    ASSERT_TRUE(session.connect());
    ClientDataSet* main = session.dm->cdsMain;
    // MB048 shows through combo cboMB048G, MB021 is a check box, and MB019 has no entry.
    main->setControlType({"MB048;CustomEdit;cboMB048G", "MB021;CheckBox;Y;N"});
    // Each item is the shown text, a tab and the value; value "1" must match "1:逐张\t1" and not
    // "11:其他\t11", whose text also contains "1".
    session.host.combos["cboMB048G"] = {"11:其他\t11", "1:逐张\t1", "2:汇总\t2"};
    struct Case {
        const char* field;
        const char* value;
        const char* shown;
    };
    const Case cases[] = {
        {"MB048", "1", "1:逐张"},                       // not the item of "11", which also contains "1"
        {"MB048", "2", "2:汇总"}, {"MB048", "3", "3"},  // no item: the value itself
        {"MB048", "", ""},                              // an empty value stays empty
        {"MB021", "Y", "Y"},                            // a check-box column
        {"MB019", "1", "1"},                            // a column without control type
    };
    for (const Case& c : cases) {
        // Starts as "stale", so each case shows the call overwrites the text, an empty result
        // included.
        QString text = "stale";
        session.dm->ComboDisplayText(main, &session.form, text, c.value, c.field);
        EXPECT_EQ(s(text), c.shown) << c.field << " " << c.value;
    }
    session.host.combos.clear();  // the form has no such combo box
    QString text;
    session.dm->ComboDisplayText(main, &session.form, text, "1", "MB048");
    EXPECT_EQ(s(text), "1");
}

TEST_F(SingleModule, GroupDecimalsAndBaseCurrencyFormats)
{
    SingleSession session;
    ASSERT_TRUE(session.connect());
    // Names match whole: "UDF5" covers only UDF5, so UDF53 falls back to the given 7, and UDF52
    // takes 2.
    session.dm->SetDecimalGroup(2, "UDF51,UDF52");
    session.dm->SetDecimalGroup(4, "UDF5");
    EXPECT_EQ(session.dm->GroupDecimals("UDF52", 7), 2);
    EXPECT_EQ(session.dm->GroupDecimals("UDF53", 7), 7);  // "UDF5" is another field
    EXPECT_EQ(session.dm->GroupDecimals("UDF5", 7), 4);

    // Money fields registered for the base currency (RMB: 2 decimals of
    // money, 4 of price) take its decimals.
    session.services.counterAnswers["simplesql"] = qx::Variant::array({qx::Variant::array({"RMB", 4, 2, 4, 2})});
    // Fields are registered as "dataset:field"; money gets "##0.##", price "##0.####", and
    // unregistered UDF55 keeps an empty edit format.
    session.dm->RegisterCurrencyFields("SYS003", cdtMoney, "cdsMain:UDF53");
    session.dm->RegisterCurrencyFields("SYS003", cdtPrice, "cdsMain:UDF54");
    session.dm->ApplyBaseCurrencyFormats();
    EXPECT_EQ(s(session.f("UDF53").editFormat()), "##0.##");
    EXPECT_EQ(s(session.f("UDF54").editFormat()), "##0.####");
    EXPECT_EQ(s(session.f("UDF55").editFormat()), "");
}

TEST_F(SingleModule, ScrollingColoursTheCurrentRecord)
{
    SingleSession session;
    // Switched on before connect, after which the colour set is expected to be open.
    session.host.colours = true;
    ASSERT_TRUE(session.connect());
    ASSERT_TRUE(session.dm->cdsMainColor->isActive());
    // Cleared, so only lookups caused by the scrolls below count.
    session.host.colouredKeys.clear();
    session.dm->cdsMain->setRecNo(3);
    ASSERT_FALSE(session.host.colouredKeys.isEmpty());
    // In the default order, record 3 is D2-5201 and record 4 is D3-5301.
    EXPECT_EQ(s(session.host.colouredKeys.last()), "D2-5201");
    session.dm->cdsMain->setRecNo(4);
    EXPECT_EQ(s(session.host.colouredKeys.last()), "D3-5301");
    // The colour components are reset at least once for each of the two scrolls.
    EXPECT_GE(session.host.colourResets, 2);

    // Without colour management nothing is looked up.
    session.host.colours = false;
    const int applied = session.host.colouredKeys.size();
    session.dm->cdsMain->setRecNo(1);
    EXPECT_EQ(session.host.colouredKeys.size(), applied);
}

TEST_F(SingleModule, SavingReappliesTheColourConditions)
{
    SingleSession session;
    session.host.colours = true;
    ASSERT_TRUE(session.connect());
    // In the adding state, a save re-applies the condition for the added record only.
    session.host.formState = 2;
    enterNewSetting(session);
    const int resets = session.host.colourResets;
    ASSERT_TRUE(session.dm->ApplyDataSet(session.dm->cdsMain));
    EXPECT_EQ(session.host.recordConditions, 1);
    EXPECT_EQ(session.host.setConditions, 0);
    EXPECT_GT(session.host.colourResets, resets);  // the record's colours were refreshed

    // In the editing state, a save re-applies the condition for the whole set; the record count
    // stays at 1.
    session.host.formState = 1;
    session.dm->cdsMain->edit();
    session.f("MB019").setAsString("改");
    ASSERT_TRUE(session.dm->ApplyDataSet(session.dm->cdsMain));
    EXPECT_EQ(session.host.recordConditions, 1);
    EXPECT_EQ(session.host.setConditions, 1);
}

TEST_F(SingleModule, ComputedUserFieldsFillTheNewRecord)
{
    SingleSession session;
    ASSERT_TRUE(session.connect());
    // UDF01's formula refers to MB019 through the related key "KPVMB.MB019_"; UDF51 has no related
    // field.
    session.host.udfDefinitions.Add("UDF01", "SELECT '%0'").relatedFields.Add("KPVMB.MB019_", &session.f("MB019"));
    session.host.udfDefinitions.Add("UDF51", "SELECT 1");
    // Both formulas get "42": the text field shows it, and the float field reads 42.0.
    session.services.counterAnswers["queryudfdata"] = qx::Variant::array({qx::Variant::array({"42"})});
    // Appending computes the host's definitions for kind Z01 and mode N, the only pair that
    // returns any.
    session.dm->cdsMain->append();
    EXPECT_EQ(s(session.f("UDF01").asString()), "42");
    EXPECT_DOUBLE_EQ(session.f("UDF51").asFloat(), 42.0);
    // The formula goes with the texts of its related fields.
    ASSERT_EQ(session.services.udfRequests.size(), 2);
    // Asserted layout of a request: [0] formula, [2] company, [3] mode, [4] the texts of related
    // fields, one for UDF01 and none for UDF51.
    const qx::VariantList& first = session.services.udfRequests[0];
    ASSERT_EQ(first.size(), 5);
    EXPECT_EQ(s(qx::varToStr(first[0])), "SELECT '%0'");
    EXPECT_EQ(s(qx::varToStr(first[2])), "DEMO");
    EXPECT_EQ(s(qx::varToStr(first[3])), "N");
    ASSERT_TRUE(first[4].isArray());
    EXPECT_EQ(first[4].toArray().count(), 1);
    EXPECT_EQ(session.services.udfRequests[1][4].toArray().count(), 0);
    session.dm->cdsMain->cancel();
}

TEST_F(SingleModule, FailingUserFieldAssignmentsAreReportedOnce)
{
    SingleSession session;
    ASSERT_TRUE(session.connect());
    // This label, not the field name, is what the error message shows.
    session.f("UDF51").setDisplayLabel("数量一");
    session.services.counterAnswers["queryudfdata"] = qx::Variant::array({qx::Variant::array({"not a number"})});
    session.dm->cdsMain->append();
    TUDFFields failing;
    // UDF51 and UDF52 both get text that is no number, yet one message, naming UDF51 by its label,
    // is expected.
    for (const char* target : {"UDF51", "UDF52", "NO_SUCH_FIELD"}) failing.Add(target, "f");
    session.dm->FillUserDefinedFields(session.dm->cdsMain, failing);
    EXPECT_EQ(s(session.services.takeMessages()), "E000032:自定义栏位(数量一)赋值错误，可能是类型不匹配！！");
    // The definition whose field the dataset lacks is computed all the same.
    EXPECT_EQ(session.services.udfRequests.size(), 3);
    // No answer leaves the field as it was.
    session.services.counterAnswers.clear();
    session.f("UDF01").setAsString("kept");
    TUDFFields unanswered;
    unanswered.Add("UDF01", "f1");
    session.dm->FillUserDefinedFields(session.dm->cdsMain, unanswered);
    EXPECT_EQ(s(session.f("UDF01").asString()), "kept");
    session.dm->cdsMain->cancel();
}

TEST_F(SingleModule, ExportsOfAnEmptyOrClosedSetDoNothing)
{
    SingleSession session;
    ASSERT_TRUE(session.connect());
    int written = 0;
    // The exporter is static, shared by every TdmSingle, and is reset to empty at the end so later
    // tests do not see this one.
    TdmSingle::SetPlainExporter([&](TdmSingle&, ClientDataSet&, QObject*, bool) {
        ++written;
        return true;
    });
    // Closed set: both exports report success without writing.
    session.dm->cdsMain->close();
    EXPECT_TRUE(session.dm->ExportPlain(session.dm->cdsMain, &session.form, false));
    EXPECT_TRUE(session.dm->ExportFormatted(session.dm->cdsMain, &session.form, true));
    EXPECT_EQ(written, 0);
    session.dm->cdsMain->open();
    // Open again, the plain export calls the exporter once.
    EXPECT_TRUE(session.dm->ExportPlain(session.dm->cdsMain, &session.form, false));
    EXPECT_EQ(written, 1);
    TdmSingle::SetPlainExporter({});
    // With no exporter set, an export of the open set fails.
    EXPECT_FALSE(session.dm->ExportPlain(session.dm->cdsMain, &session.form, false));  // no writer
}

}  // namespace
