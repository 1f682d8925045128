// The base data module against the application server: connecting and
// opening the main dataset in packets, the system data of the login, number
// limits and display formats, data rights with the refused keys, opening
// with a condition, and the layout files.

#include "DataModuleFixture.h"

#include "data/KnlBase.h"
#include "data/KnlRadical.h"
#include "platform/core/Abort.h"
#include "platform/core/Exception.h"
#include "platform/core/Registry.h"
#include "platform/widgets/ScriptedPresenter.h"

#include <QDir>
#include <QFile>

using namespace datatest;
using qx::ClientDataSet;
using qx::Field;

namespace {

// Turns the QString into a std::string so that a failed comparison prints readable text.
std::string s(const QString& text)
{
    return text.toStdString();
}

// Each test registers the demo server first and then opens its own Session. Any program setting
// changed before connect is therefore read by that session.
class BaseModule : public ::testing::Test {
protected:
    void SetUp() override { db.registerServer(); }
    // Sets a program setting row for KPVI42, passing the value and setting name as bound
    // parameters. Call it before a Session connects, because the tests expect the setting to be
    // read at connect.
    void setProgramValue(const char* name, const char* value)
    {
        db.direct().runAffected("UPDATE \"QRXMP\" SET \"MP003\" = ? WHERE \"MP001\" = 'KPVI42' AND \"MP002\" = ?",
                                {value, name});
    }
    // Collects MB002 of every fetched record in cursor order. It then goes back to the saved
    // bookmark, so the caller's current record is unchanged.
    QStringList types(ClientDataSet* dataSet)
    {
        QStringList list;
        const qx::Bookmark place = dataSet->getBookmark();
        for (dataSet->first(); !dataSet->eof(); dataSet->next()) list << dataSet->findField("MB002")->asString();
        dataSet->gotoBookmark(place);
        return list;
    }

    DemoDatabase db;
};

TEST_F(BaseModule, ConnectsInProcessAndOpensTheMainDataset)
{
    Session session;
    ASSERT_TRUE(session.connect());
    TdmTestMain& dm = *session.dm;
    EXPECT_TRUE(dm.AppServer().isObject());
    EXPECT_TRUE(dm.MIDAS->connected());
    EXPECT_TRUE(dm.scLookUpData->connected());
    EXPECT_EQ(s(dm.MIDAS->address()), "127.0.0.1");
    EXPECT_EQ(dm.MIDAS->port(), 211);
    // The login's system data reached the services.
    EXPECT_EQ(s(session.services.GetSysValue("USER_GROUP")), "G01");
    EXPECT_EQ(s(session.services.GetSysValue("SYS001")), "1");
    EXPECT_EQ(s(session.services.GetSysValue("POWER_DATA")), "Y,Y,N,YYYYYYYYYYYY,YYYYYYY,YYYYYYY");
    EXPECT_EQ(s(dm.MainTable()), "KPVMB");
    EXPECT_EQ(s(dm.KeyFields()), "MB001,MB002,MB020");
    EXPECT_EQ(s(dm.Today()), s(QDate::currentDate().toString("yyyyMMdd")));

    ASSERT_TRUE(dm.cdsMain->isActive());
    EXPECT_EQ(dm.cdsMain->packetRecords(), 40);
    // RecCount reports the same count as the dataset itself.
    EXPECT_EQ(dm.cdsMain->recordCount(), 4);
    EXPECT_EQ(dm.RecCount(), 4);
    EXPECT_TRUE(dm.cdsMainColor->isActive());
    EXPECT_EQ(s(dm.cdsMainColor->providerName()), "pvdColor");

    // Audit labels, with the date of creation shown as a date.
    EXPECT_EQ(s(dm.cdsMain->findField("CREATOR")->displayLabel()), "Creator");
    EXPECT_EQ(s(dm.cdsMain->findField("FLAG")->displayLabel()), "标识");
    EXPECT_EQ(s(dm.cdsMain->findField("CREATE_DATE")->displayText()), "2024/01/02");
}

TEST_F(BaseModule, RefusedLoginConnectsNothing)
{
    Session session("NOBODY");
    EXPECT_FALSE(session.connect());
}

TEST_F(BaseModule, PacketsComeAsTheCursorMoves)
{
    // With a packet size of 2 and 4 demo records, opening fetches 2 records and leaves more on the
    // server.
    setProgramValue("MAX_RECORD", "2");
    Session session;
    ASSERT_TRUE(session.connect());
    ClientDataSet* main = session.dm->cdsMain;
    EXPECT_EQ(main->packetRecords(), 2);
    EXPECT_EQ(main->recordCount(), 2);
    EXPECT_TRUE(main->hasMorePackets());
    // Moving past the last fetched record first loads the rest, so the count becomes 4 and the
    // cursor lands on record 2.
    main->next();  // fetches the next packet before it scrolls
    EXPECT_EQ(main->recordCount(), 4);
    EXPECT_EQ(main->recNo(), 2);
    EXPECT_GT(session.host.recordChanges, 0);

    // Once fetching on scroll is off, next() stops at the fetched records. FetchMoreOrLast loads
    // one more packet on its first call. On its second call there is nothing left to fetch, so it
    // moves to the last record.
    session.dm->SetFetchOnScroll(false);
    ASSERT_TRUE(OpenWithCondition(main, "All"));
    EXPECT_EQ(main->recordCount(), 2);
    main->next();
    EXPECT_EQ(main->recordCount(), 2);
    FetchMoreOrLast(main);
    EXPECT_EQ(main->recordCount(), 4);
    FetchMoreOrLast(main);
    EXPECT_EQ(main->recNo(), 4);
}

// MAX_RECORD gives the packet size, at most 40; a setting that is missing,
// not a number or not positive fetches every record (-1), never the field
// definitions only (0).
TEST_F(BaseModule, PacketSizeFromMaxRecord)
{
    struct Case {
        const char* setting;  // nullptr: no MAX_RECORD row at all
        int packetRecords;
        int recordsAfterOpen;
    };
    // Some worked cases: "500" is capped at 40, which still fetches all 4 records. "3" fetches 3
    // records and leaves one packet more. The remaining settings all fall back to -1. The
    // missing-row case comes last because the deleted row is never put back.
    const Case cases[] = {
        {"500", 40, 4}, {"3", 3, 3},   {"", -1, 4},      {"many", -1, 4},
        {"0", -1, 4},   {"-5", -1, 4}, {nullptr, -1, 4},  // last: the row is gone for good
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "(missing)");
        if (c.setting)
            setProgramValue("MAX_RECORD", c.setting);
        else
            db.direct().runAffected("DELETE FROM \"QRXMP\" WHERE \"MP001\" = 'KPVI42' AND \"MP002\" = 'MAX_RECORD'");
        Session session;
        ASSERT_TRUE(session.connect());
        ClientDataSet* main = session.dm->cdsMain;
        EXPECT_EQ(main->packetRecords(), c.packetRecords);
        // The colour dataset gets the same packet size as the main dataset.
        EXPECT_EQ(session.dm->cdsMainColor->packetRecords(), c.packetRecords);
        EXPECT_EQ(main->recordCount(), c.recordsAfterOpen);
        // More packets remain only when opening stopped short of the 4 demo records.
        EXPECT_EQ(main->hasMorePackets(), c.recordsAfterOpen < 4);
    }
}

TEST_F(BaseModule, NumberLimitsAndFormats)
{
    Session session;
    ASSERT_TRUE(session.connect());
    TdmTestMain& dm = *session.dm;
    // The answer gives UDF51 seven digits with two decimals, so the largest value it accepts is
    // 99999.99.
    session.services.queryAnswers.insert(
        "NUMFD|01", Variant::array({Variant::array({"UDF51", 7, 2}), Variant::array({"UDF52", 16, 4})}));
    dm.LoadNumberFormats("KPVMB");
    EXPECT_EQ(s(session.services.calls.takeLast()), "QueryData NUMFD 01 [KPVMB]");
    dm.SetDecimalGroup(2, "UDF51,UDF53");
    // MB019 is a text field, so it gets no numeric setText handler even though it is listed.
    dm.SetNumberFormats("cdsMain:UDF51,UDF53,MB019", 2, false);
    Field& amount = *dm.cdsMain->findField("UDF51");
    amount.setDisplayLabel("金额");
    EXPECT_EQ(s(amount.editFormat()), "##0.##");
    EXPECT_FALSE(dm.cdsMain->findField("MB019")->onSetText());  // not numeric

    ASSERT_TRUE(dm.cdsMain->locate("MB002", Variant("5101")));
    dm.cdsMain->edit();
    struct Case {
        const char* typed;
        double stored;
        const char* message;
    };
    // Some traces: a typed thousands separator is accepted. A value beyond ±99999.99 is cleared to
    // 0 rather than kept at the previous value, and it raises a message carrying the field's label
    // and the limit. "12.345" is rounded to two decimals. Empty text and text that is not a number
    // give 0 with no message.
    const Case cases[] = {
        {"99,999.99", 99999.99, ""},
        {"100000", 0, "E100280:金额|99999.99"},
        {"-99999.99", -99999.99, ""},
        {"-100000", 0, "E100288:金额|-99999.99"},
        {"12.345", 12.35, ""},
        {"", 0, ""},
        {"12a", 0, ""},
    };
    for (const Case& c : cases) {
        amount.setText(c.typed);
        EXPECT_DOUBLE_EQ(amount.asFloat(), c.stored) << c.typed;
        // takeMessages empties the message list, so each case sees only the messages it caused.
        EXPECT_EQ(s(session.services.takeMessages()), c.message) << c.typed;
    }

    // Without known decimals a value is kept as typed.
    dm.SetNumberFormats("cdsMain:UDF54", -1, false);
    Field& plain = *dm.cdsMain->findField("UDF54");
    EXPECT_EQ(s(plain.displayFormat()), "#,##0.#######");
    plain.setText("1.23456");
    EXPECT_DOUBLE_EQ(plain.asFloat(), 1.23456);

    amount.setText("1234.5");
    EXPECT_EQ(s(amount.displayText()), "1,234.50");
    dm.SetNumberDisplayOptions(true, true, true, false);  // quantities without thousands
    EXPECT_EQ(s(amount.displayText()), "1234.50");
    dm.SetNumberDisplayOptions(true, true, false, false);
    // Changing only the third option drops the padding zero, so "1234.50" becomes "1234.5". The
    // stored value is still 1234.5, as the server check below shows.
    EXPECT_EQ(s(amount.displayText()), "1234.5");
    dm.cdsMain->post();
    ASSERT_TRUE(dm.ApplyDataSet(dm.cdsMain));
    EXPECT_DOUBLE_EQ(db.direct().selectValue("SELECT \"UDF51\" FROM \"KPVMB\" WHERE \"MB002\" = '5101'").toDouble(),
                     1234.5);
}

TEST_F(BaseModule, DecimalsByDefaultListGroupAndCurrency)
{
    Session session;
    ASSERT_TRUE(session.connect());
    TdmTestMain& dm = *session.dm;
    session.services.counterAnswers.insert("simplesql", Variant::array({Variant::array({"RMB", 4, 2, 4, 3})}));
    dm.SetDefaultDecimalFields("UDF55");
    dm.SetDecimalGroup(1, "UDF56");
    dm.RegisterCurrencyFields("SYS003", cdtCostsAmount, "cdsMain:UDF57");
    Field& field55 = *dm.cdsMain->findField("UDF55");
    EXPECT_EQ(dm.FieldDecimals(field55), 3);  // sys068 of the demo company
    EXPECT_EQ(dm.FieldDecimals(*dm.cdsMain->findField("UDF56")), 1);
    EXPECT_EQ(dm.FieldDecimals(*dm.cdsMain->findField("UDF57")), 3);
    EXPECT_EQ(dm.FieldDecimals(*dm.cdsMain->findField("UDF58")), -1);
    // Field names are matched whole, so "UDF5" does not give UDF58 any decimals.
    dm.SetDecimalGroup(4, "UDF5");  // a name that merely begins others
    EXPECT_EQ(dm.FieldDecimals(*dm.cdsMain->findField("UDF58")), -1);
    EXPECT_EQ(dm.CurrencyDecimals("RMB", cdtMoney), 2);

    // The currency's decimals reach the amount display.
    dm.ApplyCurrencyFormats(nullptr);
    ASSERT_TRUE(dm.cdsMain->locate("MB002", Variant("5101")));
    dm.cdsMain->edit();
    dm.cdsMain->findField("UDF57")->setText("2.5");
    EXPECT_EQ(s(dm.cdsMain->findField("UDF57")->displayText()), "2.500");
    dm.cdsMain->cancel();

    // A typed currency code stays one literal of the statement.
    session.services.calls.clear();
    // The quotes in the code are doubled, so the whole code stays one SQL literal. No currency
    // matches, which gives -1.
    EXPECT_EQ(dm.CurrencyDecimals("X' or '1'='1", cdtMoney), -1);
    ASSERT_EQ(session.services.calls.size(), 1);
    EXPECT_TRUE(session.services.calls[0].contains("MF001='X'' or ''1''=''1'")) << s(session.services.calls[0]);
    EXPECT_EQ(dm.CurrencyDecimals("X' or '1'='1", cdtMoney), -1);
    // The second lookup of the same code is served from the cache, so no new call is made.
    EXPECT_EQ(session.services.calls.size(), 1);  // cached

    // A currency field's change applies its currency's decimals at once.
    dm.RegisterCurrencyFields("cdsMainMB003", cdtPrice, "cdsMain:UDF59");
    // Setting up the handlers hooks MB003 to the currency fields registered under its name.
    // Changing MB003 then looks up the new currency straight away.
    dm.SetupFieldHandlers(dm.cdsMain->findField("MB003"));
    dm.cdsMain->edit();
    session.services.calls.clear();
    dm.cdsMain->findField("MB003")->setAsString("USD");
    ASSERT_FALSE(session.services.calls.isEmpty());
    EXPECT_TRUE(session.services.calls[0].contains("MF001='USD'")) << s(session.services.calls[0]);
    EXPECT_TRUE(dm.cdsMain->findField("UDF59")->onGetText());
    // USD has no answer in this test, so UDF59 falls back to the same wide format as a field with
    // unknown decimals.
    EXPECT_EQ(s(dm.cdsMain->findField("UDF59")->displayFormat()), "#,##0.#######");  // USD unknown here
    dm.cdsMain->cancel();
}

// Connecting takes the user's number options and the main table's number
// limits before the first record is shown.
TEST_F(BaseModule, ConnectingLoadsTheNumberOptionsAndLimits)
{
    Session session;
    // The answers are inserted before connect so that the calls made while connecting find them.
    session.services.counterAnswers.insert(
        "getuserdefine", Variant("<NumberFieldsSetting><MoneyFieldThousand>False</MoneyFieldThousand>"
                                 "<MoneyFieldAutoZero>True</MoneyFieldAutoZero></NumberFieldsSetting>"));
    session.services.queryAnswers.insert("NUMFD|01", Variant::array({Variant::array({"UDF51", 7, 2})}));
    ASSERT_TRUE(session.connect());
    EXPECT_FALSE(session.dm->MoneyThousand());
    EXPECT_TRUE(session.dm->MoneyAutoZero());
    EXPECT_TRUE(session.dm->NumberColumnOf("UDF51").has_value());
    EXPECT_TRUE(session.services.calls.contains("QueryData NUMFD 01 [KPVMB]")) << s(session.services.calls.join('\n'));
}

TEST_F(BaseModule, UserNumberOptions)
{
    Session session;
    ASSERT_TRUE(session.connect());
    TdmTestMain& dm = *session.dm;
    session.services.counterAnswers.insert(
        "getuserdefine",
        Variant("<NumberFieldsSetting Enabled=\"True\"><QuantityFieldAutoZero>False</QuantityFieldAutoZero>"
                "<QuantityFieldThousand>True</QuantityFieldThousand><MoneyFieldAutoZero>True</MoneyFieldAutoZero>"
                "<MoneyFieldThousand>False</MoneyFieldThousand></NumberFieldsSetting>"));
    dm.LoadNumberOptions();
    EXPECT_EQ(s(session.services.calls.takeLast()),
              "CallCounter GetUserDefine [DEMO,ADMIN,KPVI42,NumberFieldsSetting]");
    EXPECT_FALSE(dm.QuantityAutoZero());
    EXPECT_TRUE(dm.QuantityThousand());
    EXPECT_TRUE(dm.MoneyAutoZero());
    EXPECT_FALSE(dm.MoneyThousand());
    // With no answer to GetUserDefine, all four options turn on.
    session.services.counterAnswers.clear();  // no answer: everything on
    dm.LoadNumberOptions();
    EXPECT_TRUE(dm.QuantityAutoZero() && dm.QuantityThousand() && dm.MoneyAutoZero() && dm.MoneyThousand());
}

class DataRights : public BaseModule {
protected:
    // Gives CLERK a data-rights limit and one allowed row per key for company DEMO and right M11.
    // Each key is MB001-MB002-MB020, in the order of KeyFields.
    void limitClerkTo(const QStringList& keys)
    {
        db.direct().runAffected("UPDATE \"QRXMC\" SET \"MC006\" = 'Y' WHERE \"MC001\" = 'CLERK'");
        for (const QString& key : keys)
            db.direct().runAffected(
                "INSERT INTO \"QRXMD\" (\"MD001\", \"MD002\", \"MD003\", \"MD004\") VALUES ('CLERK', 'DEMO', 'M11', ?)",
                {key});
    }
};

TEST_F(DataRights, RefusedRecordsAreListed)
{
    // Only 5101 and 5201 are allowed, so the denied list holds the other two keys, joined by ";"
    // in cursor order.
    limitClerkTo({"5A-5101-5", "D2-5201-5"});
    Session session("CLERK");
    ASSERT_TRUE(session.connect());
    ClientDataSet* main = session.dm->cdsMain;
    ASSERT_EQ(types(main), QStringList({"5101", "5102", "5201", "5301"}));
    // The check walks every record. The cursor goes back to record 3 afterwards, and no
    // AfterScroll handler runs during the walk.
    main->setRecNo(3);
    int scrolls = 0;
    main->setHandler("AfterScroll", [&](ClientDataSet&) { ++scrolls; });
    QString denied;
    EXPECT_FALSE(session.dm->CheckBaseDataRights(main, "M11", denied));
    EXPECT_EQ(s(denied), "5A-5102-5;D3-5301-5");
    EXPECT_EQ(main->recNo(), 3);  // the cursor returned
    EXPECT_EQ(scrolls, 0);        // the walk fired no events
}

TEST_F(DataRights, NothingAllowedAndEverythingAllowed)
{
    limitClerkTo({});
    {
        Session clerk("CLERK");
        ASSERT_TRUE(clerk.connect());
        QString denied;
        EXPECT_FALSE(clerk.dm->CheckBaseDataRights(clerk.dm->cdsMain, "M11_", denied));
        // A limited user with no allowed keys gets "ALL" in place of a key list.
        EXPECT_EQ(s(denied), "ALL");
    }
    Session admin;
    ASSERT_TRUE(admin.connect());
    // An unlimited user passes the check, and any earlier text in the denied list is cleared.
    QString denied = "stale";
    EXPECT_TRUE(admin.dm->CheckBaseDataRights(admin.dm->cdsMain, "M11", denied));
    EXPECT_EQ(s(denied), "");
}

TEST_F(DataRights, ServerErrorIsLoggedAndPasses)
{
    Session session;
    ASSERT_TRUE(session.connect());
    const int before = hostInstallation().alertLog("KPVI42").size();
    QString denied;
    // When the server fails during the check, the check still passes. The failure is written once
    // to the KPVI42 alert log.
    EXPECT_TRUE(session.dm->CheckBaseDataRights(session.dm->cdsMain, "ZZ9", denied));
    const QStringList log = hostInstallation().alertLog("KPVI42");
    ASSERT_EQ(log.size(), before + 1);
    EXPECT_TRUE(log.last().contains("BaseCD-876(对单身或子单身加基础数据权限时出错):")) << s(log.last());
}

TEST_F(BaseModule, OpenWithCondition)
{
    Session session;
    ASSERT_TRUE(session.connect());
    ClientDataSet* main = session.dm->cdsMain;
    // The condition filters the open to the two records with MB001 5A. "ALL" reopens the dataset
    // with every record.
    ASSERT_TRUE(OpenWithCondition(main, "KPVMB.MB001 = '5A'"));
    EXPECT_EQ(types(main), QStringList({"5101", "5102"}));
    ASSERT_TRUE(OpenWithCondition(main, "ALL"));
    EXPECT_EQ(main->recordCount(), 4);

    const int before = hostInstallation().alertLog("knlBase-103").size();
    // An unknown column makes the open fail. The dataset is left closed, and one entry is added to
    // the knlBase-103 log.
    EXPECT_FALSE(OpenWithCondition(main, "KPVMB.NOSUCH = 1"));
    EXPECT_FALSE(main->isActive());
    EXPECT_EQ(hostInstallation().alertLog("knlBase-103").size(), before + 1);
}

TEST_F(BaseModule, SelectTextsWhenTheCompanyAsksForThem)
{
    // With this company setting on, the query takes its columns straight from KPVMB and needs no
    // join.
    db.direct().runAffected("UPDATE \"QRXMS\" SET \"MS002\" = 'Y' WHERE \"MS001\" = 'SYS150'");
    Session session;
    ASSERT_TRUE(session.connect());
    EXPECT_EQ(s(session.dm->SelectColumns()), "KPVMB.MB002, KPVMB.MB003");
    EXPECT_EQ(s(session.dm->JoinClause()), "");
}

TEST_F(BaseModule, PostsOnlyWithRequiredFieldsAndDeletesApply)
{
    Session session;
    ASSERT_TRUE(session.connect());
    ClientDataSet* main = session.dm->cdsMain;
    ASSERT_TRUE(main->locate("MB002", Variant("5102")));
    main->edit();
    main->findField("MB019")->setAsString("");
    // The field list is written as dataset:fields, with entries separated by ";". Only the entry
    // whose name matches the dataset is checked, and MB019 is empty. The cdsMain entry that lists
    // only MB003 finds nothing empty.
    EXPECT_EQ(s(FindEmptyRequiredField(main, "cdsMain:MB003,MB019;cdsBody1:MB019")->fieldName()), "MB019");
    EXPECT_EQ(FindEmptyRequiredField(main, "cdsMain:MB003"), nullptr);
    session.host.requiredFilled = false;
    // When the host reports that required fields are not filled, post aborts and the record stays
    // in edit state.
    EXPECT_THROW(main->post(), qx::EAbort);
    EXPECT_EQ(main->state(), qx::dsEdit);
    session.host.requiredFilled = true;
    main->cancel();

    DeleteAllRecords(main, false, false);
    EXPECT_EQ(main->recordCount(), 3);
    ASSERT_TRUE(session.dm->ApplyDataSet(main));
    // After the apply, the server no longer has the 5102 row.
    EXPECT_FALSE(db.direct().selectValue("SELECT 1 FROM \"KPVMB\" WHERE \"MB002\" = '5102'").isValid());
}

TEST_F(BaseModule, NoHostConfigurationNoConnection)
{
    const QByteArray registry = qgetenv("QX_REGISTRY");
    // The registry is pointed at a file that does not exist and then reloaded, so the session
    // finds no host configuration. The old value is restored and reloaded at the end, because the
    // later tests depend on it.
    qputenv("QX_REGISTRY", (hostInstallation().dir.filePath("missing.ini")).toUtf8());
    qx::Registry::reload();
    qx::ScopedScriptedPresenter presenter;
    Session session;
    EXPECT_THROW(session.connect(), qx::Exception);
    EXPECT_FALSE(session.dm->AppServer().isObject());
    // The failed connect shows exactly one message to the user.
    EXPECT_EQ(presenter->messageTexts().size(), 1) << "the user is told why the screen cannot open";
    qputenv("QX_REGISTRY", registry);
    qx::Registry::reload();
}

TEST_F(BaseModule, DeletedModuleClosesItsDatasetsAndConnection)
{
    Session session;
    ASSERT_TRUE(session.connect());
    // A second module shares the session's services and host. Deleting it directly must still
    // close its datasets, which fires AfterClose on cdsMain.
    auto* dm = new TdmTestMain;
    dm->SetServices(&session.services);
    dm->SetHost(&session.host);
    ASSERT_TRUE(dm->ConnectServer());
    bool mainClosed = false;
    dm->cdsMain->setHandler("AfterClose", [&](ClientDataSet&) { mainClosed = true; });
    delete dm;  // not freed as a component
    EXPECT_TRUE(mainClosed);
}

TEST(Layouts, FieldLayoutRoundTrip)
{
    QTemporaryDir dir;
    ClientDataSet ds(nullptr, "cdsBody1");
    ds.addField("A", qx::FieldType::String, 10);
    ds.addField("B", qx::FieldType::Float);
    ds.addField("C", qx::FieldType::Integer);
    ds.createDataSet();
    ds.findField("B")->setDisplayWidth(12);
    ds.findField("B")->setDisplayFormat("#,##0.00");
    ds.findField("C")->setIndex(0);
    const QString file = dir.filePath("layout.ini");
    // The section name is the grid index, an underscore, and the dataset name. With -1 it is the
    // dataset name alone.
    SaveFieldLayout(file, &ds, 2);
    EXPECT_EQ(s(FieldLayoutSection(ds, 2)), "2_cdsBody1");
    EXPECT_EQ(s(FieldLayoutSection(ds, -1)), "cdsBody1");

    ClientDataSet other(nullptr, "cdsBody1");
    other.addField("A", qx::FieldType::String, 10);
    other.addField("B", qx::FieldType::Float);
    other.addField("C", qx::FieldType::Integer);
    other.createDataSet();
    LoadFieldLayout(file, &other, 2);
    EXPECT_EQ(other.findField("B")->displayWidth(), 12);
    EXPECT_EQ(s(other.findField("B")->displayFormat()), "#,##0.00");
    EXPECT_EQ(other.findField("C")->index(), 0);

    // A malformed entry is skipped, the others still load.
    QFile raw(file);
    ASSERT_TRUE(raw.open(QIODevice::Append));
    // A section is appended for cdsMain. Its A entry cannot be read and is skipped, while its B
    // entry sets B's width to 7.
    raw.write("\n[cdsMain]\nA=x;y\nB=1;7\n");
    raw.close();
    ClientDataSet main(nullptr, "cdsMain");
    main.addField("A", qx::FieldType::String, 10);
    main.addField("B", qx::FieldType::Float);
    main.createDataSet();
    const int widthA = main.findField("A")->displayWidth();
    LoadFieldLayout(file, &main, -1);
    EXPECT_EQ(main.findField("A")->displayWidth(), widthA);
    EXPECT_EQ(main.findField("B")->displayWidth(), 7);
}

TEST(Layouts, GridLayoutFilesInTheLayoutFolder)
{
    const HostInstallation& host = hostInstallation();
    // Layout files go under the client path in c_Data, with one sub-folder per user.
    EXPECT_EQ(s(GridLayoutFolder()), s(host.clientPath + "c_Data/"));
    ClientDataSet ds(nullptr, "cdsMain");
    ds.addField("A", qx::FieldType::String, 10);
    ds.createDataSet();
    ds.findField("A")->setDisplayWidth(33);
    SaveGridLayout("ADMIN", "KPVI42", &ds, -1);
    EXPECT_TRUE(QFile::exists(host.clientPath + "c_Data/ADMIN/KPVI42.ugs"));

    // Without a file in the sub-folder the layout folder's own file serves.
    QDir().mkpath(host.clientPath + "c_Data");
    ASSERT_TRUE(QFile::copy(host.clientPath + "c_Data/ADMIN/KPVI42.ugs", host.clientPath + "c_Data/KPVI42B.ugs"));
    ClientDataSet fresh(nullptr, "cdsMain");
    fresh.addField("A", qx::FieldType::String, 10);
    fresh.createDataSet();
    // CLERK has no file of its own, so the loader falls back to the copy in the layout folder
    // itself, which carries the width of 33 saved for ADMIN.
    LoadGridLayout("CLERK", "KPVI42B", &fresh, -1);
    EXPECT_EQ(fresh.findField("A")->displayWidth(), 33);
}

}  // namespace
