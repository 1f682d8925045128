// The radical form initialised as the controller does it: the suite's work
// centre in process, the demo database behind the application server, a
// login array of the shell.

#include "RadicalTestScreen.h"

#include "../data/DataModuleFixture.h"
#include "data/BaseCD.h"
#include "platform/core/Abort.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Dispatch.h"
#include "platform/core/UserRights.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "settings/Brokers.h"
#include "suite/SuiteRegistration.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QPointer>

using qx::Variant;

namespace {

quint64 elements(std::initializer_list<std::pair<int, int>> ranges)
{
    quint64 bits = 0;
    for (auto [from, to] : ranges) bits |= UserRights::range(from, to);
    return bits;
}

class RadicalInitialize : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ensureRadicalTestApplication(); }
    void SetUp() override
    {
        db.registerServer();
        qx::suite::registerSuiteClasses();
    }
    void TearDown() override
    {
        if (form) qx::freeComponent(form.data());
    }

    // The screen as the controller makes it: created, given the work
    // centre the shell logged in with, then initialised with the login.
    bool open(const QString& user, const QString& password, const Variant& login)
    {
        workCenter = qx::CreateOleObject(QStringLiteral("OstrelWorkCenter.Manager"));
        qx::oleInvoke(workCenter, QStringLiteral("Connect"), {Variant::array({user, "DEMO", "DEMO", password})});
        form = CreateForm<TfrmRadicalTest>();
        form->Brokers()->SetWorkCenter(workCenter);
        return form->InitializeForm(login);
    }
    static Variant login(const QString& user, bool withExtra = true)
    {
        if (!withExtra) return Variant::array({user, "DEMO", "DEMO", Variant(0)});
        return Variant::array({user, "DEMO", "DEMO", Variant(0), "extra"});
    }

    datatest::DemoDatabase db;
    qx::ScopedScriptedPresenter presenter;
    Variant workCenter;
    QPointer<TfrmRadicalTest> form;
};

TEST_F(RadicalInitialize, LoginPreparesTheScreenFromTheServerAndServices)
{
    ASSERT_TRUE(open("ADMIN", "admin", login("ADMIN")));
    ASSERT_NE(form->DataModule(), nullptr);
    EXPECT_TRUE(form->DataModule()->AppServer().isObject());
    EXPECT_EQ(form->Brokers()->ProgramCode(), "KPVI42");
    EXPECT_EQ(form->Brokers()->UserID(), "ADMIN");
    EXPECT_EQ(form->Session().thirdLogin, "DEMO");
    EXPECT_EQ(qx::varToStr(form->Session().loginExtra), "extra");
    EXPECT_EQ(form->Session().dateFormat, 1);
    EXPECT_EQ(form->Session().dateSeparator, "/");
    EXPECT_EQ(form->DataModule()->DateSeparator(), "/");
    EXPECT_EQ(form->Caption(), QStringLiteral("凭证设置(按单别)[示范公司]"));
    EXPECT_EQ(form->Session().reportProgram, "KPVR42");
    EXPECT_FALSE(form->isVisible());
    // Y,Y,N,YYYYYYYYYYYY,YYYYYYY,YYYYYYY: everything but the group records
    // flag (31) and the read-only amount groups (34, 35).
    EXPECT_EQ(form->Rights(), elements({{0, 14}, {30, 30}, {32, 33}, {36, 59}}));
    EXPECT_TRUE(presenter->messages().isEmpty()) << presenter->messageTexts().join('|').toStdString();
}

TEST_F(RadicalInitialize, ClerkGetsTheRightsOfItsPowerData)
{
    ASSERT_TRUE(open("CLERK", "clerk", login("CLERK")));
    // Y,N,Y,NYNNNYRRYNNN,NYNNNYN,NNNNNYN
    EXPECT_EQ(form->Rights(), elements({{0, 14}, {31, 31}, {34, 38}, {42, 42}, {47, 47}, {51, 51}, {58, 58}}));
    EXPECT_FALSE(form->HasRight(UserRights::kDeleteOwn));
}

TEST_F(RadicalInitialize, LoginWithoutItsExtraElementTellsTheUserAndCloses)
{
    open("ADMIN", "admin", login("ADMIN", false));
    ASSERT_EQ(presenter->messages().size(), 1);
    EXPECT_EQ(presenter->messages().first().text, form->Brokers()->MessageDialogText("E", "000038"));
    form->show();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_TRUE(!form || !form->isVisible());
}

TEST_F(RadicalInitialize, RefusedServerLoginLeavesNothingPermitted)
{
    // The suite knows the user; the application server does not. The user
    // is told why, the start ends, and nothing is allowed.
    EXPECT_THROW(open("ADMIN", "admin", login("NOBODY")), qx::EAbort);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->Rights(), UserRights::kNoRights);
    ASSERT_EQ(presenter->messages().size(), 1);
    EXPECT_EQ(presenter->messages().first().messageId, QStringLiteral("E 000017"));
    EXPECT_TRUE(presenter->messages().first().text.contains(QStringLiteral("[NOBODY]")))
        << presenter->messages().first().text.toStdString();
}

}  // namespace
