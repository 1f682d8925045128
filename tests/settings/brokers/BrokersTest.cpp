// The brokers against small dispatch objects standing in for the work
// centre and its services: each records the calls it gets and answers
// from what the test put in.

#include "settings/Brokers.h"

#include "platform/core/Dispatch.h"
#include "platform/dataset/ClientDataSet.h"

#include <gtest/gtest.h>

#include <QObject>

#include <memory>

using qx::Variant;
using qx::VariantArray;
using qx::VariantList;

namespace {

// This holds one recorded invocation: the member name and a copy of the arguments as they arrived.
struct Call {
    QString member;
    VariantList args;
};

// A service whose methods answer through handlers set by the test.
class FakeService : public qx::DispatchObject {
public:
    explicit FakeService(const QString& name) : DispatchObject(name) {}

    void on(const QString& member, Method handler)
    {
        addMethod(member, [this, member, handler](VariantList& args) {
            // The arguments are copied before the handler runs, so out-parameters the handler
            // writes do not appear in the record.
            calls.append({member, args});
            return handler(args);
        });
    }
    // The getter counts each read, which lets ConnectKeepsServicesAlreadyHeld prove the services
    // were fetched once. The setter stores writes, which lets tests see values the brokers push,
    // such as ProductID.
    void property(const QString& name, Variant value)
    {
        values[name] = value;
        addProperty(
            name,
            [this, name](const VariantList&) {
                ++reads[name];
                return values.value(name);
            },
            [this, name](const Variant& v) { values[name] = v; });
    }

    QList<Call> calls;
    QHash<QString, Variant> values;
    QHash<QString, int> reads;
};

std::shared_ptr<FakeService> makeService(const QString& name)
{
    return std::make_shared<FakeService>(name);
}

Variant twoRowTable(const QStringList& names, const QStringList& values)
{
    // Row bounds 0..1 and column bounds 0..n-1 put names in row 0 and values in row 1. For
    // example, two names give a 2×2 table.
    VariantArray table(0, 1, 0, int(names.size()) - 1);
    for (int j = 0; j < names.size(); ++j) {
        table.at(0, j) = Variant(names[j]);
        table.at(1, j) = Variant(values[j]);
    }
    return Variant(table);
}

class BrokersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        workCenter = makeService("WorkCenter");
        validator = makeService("Validator");
        counter = makeService("Counter");
        lookup = makeService("Lookup");
        workCenter->property("Com_Validator", Variant(qx::DispatchPtr(validator)));
        workCenter->property("Com_Counter", Variant(qx::DispatchPtr(counter)));
        workCenter->property("Com_F2Window", Variant(qx::DispatchPtr(lookup)));
        // The validator starts with ProductID 0, so reading 7 after Connect proves the brokers
        // copy the work centre's product into it.
        workCenter->property("ProductID", Variant(7));
        workCenter->property("VersionType", Variant(2));
        validator->property("ProductID", Variant(0));
        brokers = new TBrokers(&owner);
        brokers->SetUserID("DS");
        brokers->SetCompanyCode("DEMO");
        brokers->SetThirdLogin("LOGIN3");
        brokers->SetProgramCode("kpvi42");
        brokers->SetWorkCenter(Variant(qx::DispatchPtr(workCenter)));
    }

    // The program master data answer of the validator.
    void answerProgramData(const QList<Variant>& row)
    {
        validator->on("CheckValue", [row](VariantList& args) {
            // Index 4 is the validator's output slot, and returning true marks the program as
            // found.
            args[4] = Variant::array(row);
            return Variant(true);
        });
    }

    QObject owner;
    TBrokers* brokers = nullptr;
    std::shared_ptr<FakeService> workCenter, validator, counter, lookup;
};

TEST_F(BrokersTest, SysValuesReplaceByNameAndIgnoreEmptyNames)
{
    brokers->SetSysValue("SYS001", "A");
    brokers->SetSysValue("SYS002", "B");
    // Names compare without case, so "sys001" replaces SYS001's "A" with "C". The empty name is
    // dropped, and a prefix such as "SYS00" matches nothing.
    brokers->SetSysValue("sys001", "C");
    brokers->SetSysValue("", "lost");
    EXPECT_EQ(brokers->GetSysValue("SYS001"), "C");
    EXPECT_EQ(brokers->GetSysValue("SYS002"), "B");
    EXPECT_EQ(brokers->GetSysValue("SYS00"), "");
    EXPECT_EQ(brokers->GetSysValue(""), "");
    EXPECT_EQ(brokers->SysValues().size(), 2);
}

TEST_F(BrokersTest, ConnectFetchesTheFlaggedServicesAndLoadsProgramData)
{
    // Row order: name, report program, five attributes, a Y/N flag, the mode letter ("E" gives 2,
    // "W" gives 1), then the English name.
    answerProgramData({"凭证设置", "RPT42", "a", "b", "c", "d", "e", "Y", "E", "Voucher settings"});
    brokers->SetServiceFlags(TBrokers::sfValidator | TBrokers::sfCounter);
    ASSERT_TRUE(brokers->Connect());
    EXPECT_TRUE(brokers->Validator().isObject());
    EXPECT_TRUE(brokers->Counter().isObject());
    // Only flagged services are fetched, and the look-up window was not flagged.
    EXPECT_FALSE(brokers->LookupWindow().isObject());

    ASSERT_EQ(validator->calls.size(), 1);
    const Call& call = validator->calls.first();
    // Program data is read with table ADMMB, check "06", the third login, and the upper-cased
    // program code.
    EXPECT_EQ(call.args[0].toString(), "ADMMB");
    EXPECT_EQ(call.args[1].toString(), "06");
    EXPECT_EQ(call.args[2].toString(), "LOGIN3");
    EXPECT_EQ(call.args[3].toArray().at(0).toString(), "KPVI42");
    EXPECT_EQ(validator->values["ProductID"].toInt(), 7);

    EXPECT_EQ(brokers->ProgramName(), "凭证设置");
    EXPECT_EQ(brokers->ReportProgram(), "RPT42");
    EXPECT_EQ(brokers->ProgramAttributes(), QStringList({"a", "b", "c", "d", "e"}));
    EXPECT_TRUE(brokers->ProgramFlagY());
    EXPECT_EQ(brokers->ProgramMode(), 2);
}

TEST_F(BrokersTest, EnglishInterfaceTakesTheEnglishProgramName)
{
    answerProgramData({"凭证设置", "", "", "", "", "", "", "N", "W", "Voucher settings"});
    brokers->SetUICodePage("437");
    ASSERT_TRUE(brokers->Connect());
    EXPECT_EQ(brokers->ProgramName(), "Voucher settings");
    EXPECT_FALSE(brokers->ProgramFlagY());
    EXPECT_EQ(brokers->ProgramMode(), 1);
}

TEST_F(BrokersTest, ConnectKeepsServicesAlreadyHeld)
{
    answerProgramData({"x"});
    ASSERT_TRUE(brokers->Connect());
    ASSERT_TRUE(brokers->Connect());
    // A second Connect reuses the services it already holds instead of reading the properties
    // again.
    EXPECT_EQ(workCenter->reads["Com_Validator"], 1);
    EXPECT_EQ(workCenter->reads["Com_Counter"], 1);
}

TEST_F(BrokersTest, ConnectWithoutWorkCentreOrWithAFailingOneAnswersFalse)
{
    TBrokers bare(&owner);
    EXPECT_FALSE(bare.Connect());

    auto broken = makeService("Broken");  // no Com_* members at all
    brokers->SetWorkCenter(Variant(qx::DispatchPtr(broken)));
    // A work centre without any Com_* members makes Connect fail.
    EXPECT_FALSE(brokers->Connect());
}

TEST_F(BrokersTest, LoadSysInfoStoresEachNameValuePair)
{
    answerProgramData({"x"});
    counter->on("GetSysInfo", [](VariantList&) { return twoRowTable({"SYS001", "USER_GROUP"}, {"2", "ADMIN"}); });
    // Without a connected counter service, LoadSysInfo answers false before calling anything.
    EXPECT_FALSE(brokers->LoadSysInfo());  // no counter service yet
    ASSERT_TRUE(brokers->Connect());
    ASSERT_TRUE(brokers->LoadSysInfo());
    // The counter is asked for the company's settings, and each column pair of the table becomes
    // one system value.
    EXPECT_EQ(counter->calls.last().args[0].toString(), "DEMO");
    EXPECT_EQ(brokers->GetSysValue("SYS001"), "2");
    EXPECT_EQ(brokers->GetSysValue("USER_GROUP"), "ADMIN");
}

TEST_F(BrokersTest, LoadSysInfoWithoutAnAnswerIsFalse)
{
    answerProgramData({"x"});
    // An empty answer from the counter makes LoadSysInfo false.
    counter->on("GetSysInfo", [](VariantList&) { return Variant(); });
    ASSERT_TRUE(brokers->Connect());
    EXPECT_FALSE(brokers->LoadSysInfo());
}

TEST_F(BrokersTest, FailingValidatorIsANegativeAnswer)
{
    validator->on("CheckValue", [](VariantList&) -> Variant { throw qx::DispatchError("server gone"); });
    validator->on("QueryData", [](VariantList&) { return Variant(false); });
    // A throwing validator turns every check into false and leaves ProgramName empty, while
    // Connect still succeeds.
    ASSERT_TRUE(brokers->Connect());  // program data failing is no connection failure
    Variant result;
    EXPECT_FALSE(brokers->CheckValue("ACTMA", "01", result, Variant::array({"1001"})));
    EXPECT_FALSE(brokers->QueryData("ACTMA", "01", result, Variant::array({"1001"})));
    EXPECT_EQ(brokers->ProgramName(), "");
}

TEST_F(BrokersTest, CallCounterPassesNameParamsAndLogin)
{
    answerProgramData({"x"});
    counter->on("GETCOUNTER", [](VariantList&) { return Variant(QStringLiteral("0001")); });
    // Before Connect there is no counter, so an empty value comes back.
    EXPECT_TRUE(brokers->CallCounter("NEXTNO", Variant(1)).isEmpty());  // not connected
    ASSERT_TRUE(brokers->Connect());
    EXPECT_EQ(brokers->CallCounter("NEXTNO", Variant(1)).toString(), "0001");
    const Call& call = counter->calls.last();
    EXPECT_EQ(call.args[0].toString(), "NEXTNO");
    EXPECT_EQ(call.args[1].toInt(), 1);
    // Parameters are passed on unchanged, and the third argument pairs the company code with the
    // third login.
    EXPECT_EQ(call.args[2].toArray().at(0).toString(), "DEMO");
    EXPECT_EQ(call.args[2].toArray().at(1).toString(), "LOGIN3");
}

TEST_F(BrokersTest, GetProgramNamePicksTheColumnForTheInterfaceAndFallsBackToTheCode)
{
    answerProgramData({"x"});
    bool found = true;
    counter->on("GETCOUNTER", [&found](VariantList& args) {
        if (!found) return Variant();
        const QString sql = args[1].toArray().at(0).toString();
        // The quote in "O'K" is doubled before it goes into the WHERE clause.
        EXPECT_TRUE(sql.endsWith("WHERE MB001='O''K'")) << sql.toStdString();
        // One row with four columns: column 0 holds the Chinese name and column 1 the English one,
        // picked by the interface code page.
        VariantArray rows(0, 0, 0, 3);
        rows.at(0, 0) = Variant("科目维护");
        rows.at(0, 1) = Variant("Accounts");
        return Variant(rows);
    });
    ASSERT_TRUE(brokers->Connect());
    EXPECT_EQ(brokers->GetProgramName("O'K"), "科目维护");
    brokers->SetUICodePage("437");
    EXPECT_EQ(brokers->GetProgramName("O'K"), "Accounts");
    found = false;
    // When the counter has no row, the code itself is returned.
    EXPECT_EQ(brokers->GetProgramName("O'K"), "O'K");
}

TEST_F(BrokersTest, WorkCentreMembersAreReadThrough)
{
    workCenter->on("GetMessage",
                   [](VariantList& args) { return Variant(args[0].toString() + "/" + args[1].toString()); });
    EXPECT_EQ(brokers->GetMessageText("E", "000032"), "E/000032");
    // Product and version are read straight from the work centre, with no Connect needed.
    EXPECT_EQ(brokers->ProductID(), 7);
    EXPECT_EQ(brokers->VersionType(), 2);
}

TEST_F(BrokersTest, QueryMaxSeqAnswersUnknownWhenTheValidatorCannotTell)
{
    answerProgramData({"x"});
    bool fail = false;
    validator->on("QueryMaxSeq", [&fail](VariantList& args) -> Variant {
        if (fail) throw qx::DispatchError("no such table");
        // The echo shows the arguments: table, fields, and an array of key values. With an empty
        // key field the array has 0 items, giving "ACTMA:MA002:0".
        return Variant(args[0].toString() + ":" + args[1].toString() + ":" +
                       QString::number(args[2].toArray().count()));
    });
    EXPECT_EQ(brokers->QueryMaxSeq(nullptr, "ACTMA", "MA002", ""), "unKnow");  // not connected
    ASSERT_TRUE(brokers->Connect());
    qx::ClientDataSet dataSet;
    EXPECT_EQ(brokers->QueryMaxSeq(&dataSet, "ACTMA", "MA002", ""), "ACTMA:MA002:0");
    // A key field the data set does not have gives "unKnow" rather than a call with no key.
    EXPECT_EQ(brokers->QueryMaxSeq(&dataSet, "ACTMA", "MA002", "NOFIELD"), "unKnow");
    fail = true;
    // A validator that throws also gives "unKnow".
    EXPECT_EQ(brokers->QueryMaxSeq(&dataSet, "ACTMA", "MA002", ""), "unKnow");
}

}  // namespace
