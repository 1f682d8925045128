// The data module wired as the screen wires it: the form's brokers over the
// suite's real services (work centre, validator, counter service, look-up
// server) and the application server, all in process on the demo database.
// Numbered messages reach the person through the brokers' dialogs.

#include "SuiteLoginFixture.h"

#include "platform/core/Abort.h"
#include "platform/core/Presenter.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "settings/Brokers.h"

using namespace datatest;
using qx::Field;

namespace {

// Converts to std::string so that a failed EXPECT_EQ prints the texts, including the non-Latin
// ones.
std::string s(const QString& text)
{
    return text.toStdString();
}

// SetUp runs in a fixed order: the application and the database server, then the brokers, then the
// data module owned by the form. Each step asserts, so a failed login stops the test before the
// module is used. Record 5101 is located and put in edit so the tests can write its fields.
class WiredDataModule : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureGuiApplication();
        db.registerServer();
        ASSERT_TRUE(login.connectBrokers(form));
        dm = new TdmTestMain(&form);
        ASSERT_TRUE(login.connectDataModule(*dm, host));
        ASSERT_TRUE(dm->cdsMain->locate("MB002", Variant("5101")));
        dm->cdsMain->edit();
    }
    // The module is freed in TearDown, before the members are destroyed in reverse order: form,
    // then presenter, then the database.
    void TearDown() override { qx::freeComponent(dm); }
    Field& f(const char* name) { return *dm->cdsMain->findField(name); }

    DemoDatabase db;
    // Captures dialogs instead of showing them and gives preset answers. The tests read the
    // dialogs through messages() and set the answers with answer().
    qx::ScopedScriptedPresenter presenter;
    QObject form;
    TestHost host;
    SuiteLogin login;
    TdmTestMain* dm = nullptr;
};

TEST_F(WiredDataModule, LoginAndSystemDataGoThroughTheBrokers)
{
    EXPECT_EQ(s(login.brokers->GetSysValue("M11_TABLE")), "KPVMB");
    EXPECT_EQ(s(login.brokers->GetSysValue("USER_GROUP")), "G01");
    EXPECT_EQ(s(dm->KeyFields()), "MB001,MB002,MB020");
    EXPECT_TRUE(dm->scLookUpData->connected());
}

TEST_F(WiredDataModule, AccountChecksFillTheNameOrShowTheMessage)
{
    f("MB006").setAsString("1405");
    // For a known code, CheckCodeAndFill fills MB006C with the account's name and returns true.
    EXPECT_TRUE(dm->CheckCodeAndFill(&f("MB006"), "ACTMA", "N", Variant::array({"1405"}), "MB006C", "06"));
    EXPECT_EQ(s(f("MB006C").asString()), "库存商品");

    f("MB006").setDisplayLabel("借方会计科目");
    f("MB006").setAsString("9999");
    Variant row;
    // Under "E", an unknown code shows one error dialog that names the field by its display label
    // in brackets, then throws EAbort.
    EXPECT_THROW(dm->CheckCode(&f("MB006"), "ACTMA", "E", row, {}, "06"), qx::EAbort);
    ASSERT_EQ(presenter->messages().size(), 1);
    EXPECT_EQ(presenter->messages()[0].kind, qx::DialogKind::Error);
    EXPECT_TRUE(presenter->messages()[0].text.contains("[借方会计科目]")) << s(presenter->messages()[0].text);

    // A warning answered Cancel stops the entry; answered OK it goes on.
    presenter->answer(qx::mrCancel);
    EXPECT_THROW(dm->CheckCode(&f("MB006"), "ACTMA", "W", row, {}, "06"), qx::EAbort);
    presenter->answer(qx::mrOk);
    EXPECT_FALSE(dm->CheckCode(&f("MB006"), "ACTMA", "W", row, {}, "06"));
    // The three messages are the error and the two warnings.
    EXPECT_EQ(presenter->messages().size(), 3);
}

TEST_F(WiredDataModule, AbbreviationsBecomeAccountCodes)
{
    // The text KCSP is looked up as an abbreviation, and MB012 receives account code 1405 in place
    // of the typed text.
    dm->CostFieldSetText(f("MB012"), "KCSP", Variant::array({"KCSP", "N"}), "78", "ACTMA");
    EXPECT_EQ(s(f("MB012").asString()), "1405");
}

TEST_F(WiredDataModule, NumberFormatsAndCurrencyDecimalsFromTheServices)
{
    dm->LoadNumberFormats("KPVMB");
    const auto column = dm->NumberColumnOf("UDF51");
    ASSERT_TRUE(column);
    EXPECT_EQ(column->precision, 16);
    EXPECT_EQ(column->scale, 4);
    EXPECT_EQ(dm->CurrencyDecimals("RMB", cdtMoney), 2);
    EXPECT_EQ(dm->CurrencyDecimals("RMB", cdtPrice), 4);
    // An unknown currency gives -1 rather than a default count of decimals.
    EXPECT_EQ(dm->CurrencyDecimals("XXX", cdtPrice), -1);

    dm->SetDecimalGroup(2, "UDF51");
    dm->SetNumberFormats("cdsMain:UDF51", 2, false);
    f("UDF51").setDisplayLabel("金额");
    // The 13-digit value is above the limit the message quotes, 999999999999.99. The field is left
    // at 0 and exactly one message is shown.
    f("UDF51").setText("1000000000000");
    EXPECT_DOUBLE_EQ(f("UDF51").asFloat(), 0.0);
    ASSERT_EQ(presenter->messages().size(), 1);
    EXPECT_TRUE(presenter->messages()[0].text.contains("999999999999.99")) << s(presenter->messages()[0].text);
}

}  // namespace
