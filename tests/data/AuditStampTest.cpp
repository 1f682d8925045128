// Audit stamping and the FLAG counter against the application server: a
// change stamps the modifier and a negative counter once, applying makes it
// positive on the server, new records start at 1, the wrap from 999 to 0
// counts once, and a change another user applied first is refused without
// losing either change.

#include "DataModuleFixture.h"

#include "data/KnlRadical.h"

#include <QDate>

using namespace datatest;
using qx::ClientDataSet;

namespace {

std::string s(const QString& text)
{
    return text.toStdString();
}

class AuditStamping : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.direct().runAffected("UPDATE \"KPVMB\" SET \"FLAG\" = 5 WHERE \"MB002\" = '5101'");
        db.direct().runAffected("UPDATE \"KPVMB\" SET \"FLAG\" = 999 WHERE \"MB002\" = '5102'");
        // Never changed records hold no modifier: as NULL, or as an empty text.
        db.direct().runAffected("UPDATE \"KPVMB\" SET \"MODIFIER\" = '', \"MODI_DATE\" = '' WHERE \"MB002\" = '5201'");
        db.registerServer();
        ASSERT_TRUE(session.connect());
        main = session.dm->cdsMain;
        ASSERT_TRUE(main->isActive());
        session.host.formState = 1;
        main->setOnReconcileError([](ClientDataSet&, qx::ReconcileError& e, qx::UpdateKind, qx::ReconcileAction&) {
            ADD_FAILURE() << "refused: " << e.message.toStdString() << " / " << e.context.toStdString();
        });
    }

    void go(const char* type) { ASSERT_TRUE(main->locate("MB002", Variant(type))) << type; }
    QString field(const char* name) { return main->findField(name)->asString(); }
    double storedFlag(const char* type)
    {
        return db.direct().selectValue("SELECT \"FLAG\" FROM \"KPVMB\" WHERE \"MB002\" = ?", {type}).toDouble();
    }
    void change(const char* type, const QString& note)
    {
        go(type);
        main->edit();
        main->findField("MB019")->setAsString(note);
        main->post();
    }

    DemoDatabase db;
    Session session;
    ClientDataSet* main = nullptr;
};

TEST_F(AuditStamping, ChangeStampsOnceAndApplyMakesTheCounterPositive)
{
    go("5101");
    main->edit();
    EXPECT_EQ(s(field("FLAG")), "-6");
    EXPECT_EQ(s(field("MODIFIER")), "ADMIN");
    EXPECT_EQ(s(field("MODI_DATE")), s(QDate::currentDate().toString("yyyyMMdd")));
    main->findField("MB019")->setAsString("第一次");
    main->post();

    // A second change before the apply is the same change.
    main->edit();
    EXPECT_EQ(s(field("FLAG")), "-6");
    main->findField("MB019")->setAsString("第二次");
    main->post();
    EXPECT_DOUBLE_EQ(storedFlag("5101"), 5.0);

    ASSERT_TRUE(session.dm->ApplyDataSet(main));
    EXPECT_EQ(s(field("FLAG")), "6");
    EXPECT_DOUBLE_EQ(storedFlag("5101"), 6.0);
    EXPECT_EQ(main->changeCount(), 0);

    // After the apply the next change counts again.
    main->edit();
    EXPECT_EQ(s(field("FLAG")), "-7");
    main->cancel();
    EXPECT_EQ(s(field("FLAG")), "6");
}

TEST_F(AuditStamping, TheWrapFrom999To0CountsOnce)
{
    go("5102");
    main->edit();
    EXPECT_EQ(s(field("FLAG")), "0");
    main->post();
    // No sign can mark a stamped 0: a second change must still not stamp again.
    main->edit();
    EXPECT_EQ(s(field("FLAG")), "0");
    main->findField("MB019")->setAsString("又改");
    main->post();
    ASSERT_TRUE(session.dm->ApplyDataSet(main));
    EXPECT_DOUBLE_EQ(storedFlag("5102"), 0.0);

    main->edit();
    EXPECT_EQ(s(field("FLAG")), "-1");
    main->post();
    ASSERT_TRUE(session.dm->ApplyDataSet(main));
    EXPECT_DOUBLE_EQ(storedFlag("5102"), 1.0);
}

TEST_F(AuditStamping, NewRecordStartsAtOne)
{
    session.host.formState = 2;
    main->append();
    EXPECT_EQ(s(field("FLAG")), "-1");
    EXPECT_EQ(s(field("COMPANY")), "DEMO");
    EXPECT_EQ(s(field("CREATOR")), "ADMIN");
    EXPECT_EQ(s(field("USR_GROUP")), "G01");
    EXPECT_EQ(s(field("CREATE_DATE")), s(session.dm->Today()));
    EXPECT_EQ(s(field("MB019")), "");  // empty fields filled
    main->findField("MB001")->setAsString("5A");
    main->findField("MB002")->setAsString("5901");
    main->findField("MB020")->setAsString("5");
    main->post();

    session.host.formState = 1;
    main->edit();
    EXPECT_EQ(s(field("FLAG")), "-1");
    EXPECT_EQ(s(field("MODIFIER")), "");  // a new record has no modifier yet
    main->post();
    ASSERT_TRUE(session.dm->ApplyDataSet(main));
    EXPECT_DOUBLE_EQ(storedFlag("5901"), 1.0);
    EXPECT_EQ(s(db.direct().selectValue("SELECT \"CREATOR\" FROM \"KPVMB\" WHERE \"MB002\" = '5901'").toString()),
              "ADMIN");
}

TEST_F(AuditStamping, ChangesOfSeveralRecordsAllReachTheServerPositive)
{
    change("5101", "甲");
    change("5201", "乙");
    go("5101");
    ASSERT_TRUE(session.dm->ApplyDataSet(main));
    EXPECT_DOUBLE_EQ(storedFlag("5101"), 6.0);
    EXPECT_DOUBLE_EQ(storedFlag("5201"), 2.0);
    EXPECT_EQ(s(field("MB002")), "5101");  // the cursor stays
}

TEST_F(AuditStamping, ChangesOnlyStampWhileTheFormChanges)
{
    session.host.formState = 0;
    go("5101");
    main->edit();
    EXPECT_EQ(s(field("FLAG")), "5");
    main->cancel();
}

TEST_F(AuditStamping, ConcurrentChangeIsRefusedAndNothingIsLost)
{
    Session other;
    other.host.formState = 1;
    ASSERT_TRUE(other.connect());

    int reconciled = 0;
    qx::UpdateKind refusedKind = qx::UpdateKind::Insert;
    main->setOnReconcileError(
        [&](ClientDataSet&, qx::ReconcileError&, qx::UpdateKind kind, qx::ReconcileAction& action) {
            ++reconciled;
            refusedKind = kind;
            action = qx::raSkip;
        });

    change("5101", "我的修改");
    ASSERT_TRUE(other.dm->cdsMain->locate("MB002", Variant("5101")));
    other.dm->cdsMain->edit();
    other.dm->cdsMain->findField("MB019")->setAsString("别人的修改");
    other.dm->cdsMain->post();
    ASSERT_TRUE(other.dm->ApplyDataSet(other.dm->cdsMain));

    EXPECT_FALSE(session.dm->ApplyDataSet(main));
    EXPECT_EQ(reconciled, 1);
    EXPECT_EQ(refusedKind, qx::UpdateKind::Modify);
    // The other user's change is on the server, ours is still here to retry.
    EXPECT_EQ(s(db.direct().selectValue("SELECT \"MB019\" FROM \"KPVMB\" WHERE \"MB002\" = '5101'").toString()),
              "别人的修改");
    EXPECT_DOUBLE_EQ(storedFlag("5101"), 6.0);
    EXPECT_EQ(main->changeCount(), 1);
    go("5101");
    EXPECT_EQ(s(field("MB019")), "我的修改");
}

TEST_F(AuditStamping, FailedApplyIsLoggedAndRaised)
{
    change("5101", "x");
    // The server loses its login, so the apply itself fails.
    qx::oleInvoke(session.dm->AppServer(), "Connect",
                  {Variant::array({"KPVI42", "NOBODY", "DEMO", "DEMO", true, false})});
    const int before = hostInstallation().alertLog("Class knlRadical-311").size();
    EXPECT_ANY_THROW(session.dm->ApplyDataSet(main));
    EXPECT_EQ(hostInstallation().alertLog("Class knlRadical-311").size(), before + 1);
    EXPECT_EQ(main->changeCount(), 1);
}

}  // namespace
