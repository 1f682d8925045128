/*
 * Builds the demo login that the suite tests share. It makes a widget application once, registers
 * the suite's classes and connects the work centre as ADMIN to company DEMO. It then sets up the
 * form's brokers over that work centre and connects a data module through those brokers.
 * connectBrokers must run before connectDataModule, because connectDataModule gives the module the
 * brokers pointer that connectBrokers sets.
 */
#include "SuiteLoginFixture.h"

#include "data/RadicalCD.h"
#include "platform/core/ClassRegistry.h"
#include "settings/Brokers.h"
#include "suite/SuiteRegistration.h"

#include <QApplication>

namespace datatest {

void ensureGuiApplication()
{
    // argc and argv are static because QApplication keeps references to them for its whole
    // lifetime. The instance is made only when none exists, so every fixture that calls this
    // shares one application.
    static int argc = 1;
    static char name[] = "datamodule_suite_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QApplication(argc, argv);
}

::testing::AssertionResult SuiteLogin::connectBrokers(QObject& form)
{
    qx::suite::registerSuiteClasses();
    workCenter = qx::CreateOleObject("OstrelWorkCenter.Manager");
    qx::oleInvoke(workCenter, "Connect", {Variant::array({"ADMIN", "DEMO", "DEMO", "admin"})});
    brokers = new TBrokers(&form);
    brokers->SetUserID("ADMIN");
    brokers->SetCompanyCode("DEMO");
    brokers->SetThirdLogin("DEMO");
    brokers->SetProgramCode("kpvi42");
    brokers->SetWorkCenter(workCenter);
    // A failed Connect becomes an assertion failure, so the caller's ASSERT_TRUE stops before
    // brokers that are not connected are used.
    if (!brokers->Connect()) return ::testing::AssertionFailure() << "the brokers did not connect to the work centre";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult SuiteLogin::connectDataModule(TdmRadical& dm, TestHost& host)
{
    dm.SetHost(&host);
    dm.SetBrokers(brokers);
    if (!dm.ConnectServer()) return ::testing::AssertionFailure() << "the data module did not connect to the server";
    // The date format is set only after ConnectServer has succeeded.
    dm.SetDateFormat(1, "/");
    return ::testing::AssertionSuccess();
}

}  // namespace datatest
