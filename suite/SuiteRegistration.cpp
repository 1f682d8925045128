/*
 * Maps each ProgID of the suite to its exported factory in one table. registerSuiteClasses puts
 * every entry into ClassRegistry, and suiteProgIds lists the same ProgIDs in table order. A new
 * class needs an entry here and a matching extern "C" factory.
 */
#include "suite/SuiteRegistration.h"

#include "suite/Annex.h"
#include "suite/CodePad.h"
#include "suite/CounterService.h"
#include "suite/DocVault.h"
#include "suite/ExcelApplication.h"
#include "suite/LookupWindow.h"
#include "suite/ProgIds.h"
#include "suite/Validator.h"
#include "suite/WorkCenter.h"

#include "platform/core/ClassRegistry.h"

namespace qx::suite {

namespace {

struct SuiteClass {
    const char* progId;
    ExportedFactory create;
};

const SuiteClass kClasses[] = {
    {kWorkCenterProgId, CreateWorkCenter}, {kValidatorProgId, CreateValidator},    {kCounterProgId, CreateCounter},
    {kLookupProgId, CreateLookupWindow},   {kCodePadProgId, CreateCodePad},        {kAnnexProgId, CreateAnnex},
    {kDocVaultProgId, CreateDocVault},     {kExcelProgId, CreateExcelApplication},
};

}  // namespace

void registerSuiteClasses()
{
    for (const SuiteClass& c : kClasses) {
        // Each creator captures its factory pointer by value and wraps the raw object it returns
        // in a DispatchPtr.
        const ExportedFactory create = c.create;
        ClassRegistry::registerClass(QString::fromLatin1(c.progId), [create] { return DispatchPtr(create()); });
    }
}

QStringList suiteProgIds()
{
    QStringList ids;
    for (const SuiteClass& c : kClasses) ids << QString::fromLatin1(c.progId);
    return ids;
}

}  // namespace qx::suite

using namespace qx::suite;

// Objects made on their own work under the session of the work centre
// connected last.
qx::Dispatch* CreateWorkCenter()
{
    return new WorkCenter();
}
qx::Dispatch* CreateValidator()
{
    // Validator and CounterService take the current session; the other factories create their
    // objects without one.
    return new Validator(SuiteSession::current());
}
qx::Dispatch* CreateCounter()
{
    return new CounterService(SuiteSession::current());
}
qx::Dispatch* CreateLookupWindow()
{
    return new LookupWindow();
}
qx::Dispatch* CreateCodePad()
{
    return new CodePad();
}
qx::Dispatch* CreateAnnex()
{
    return new Annex();
}
qx::Dispatch* CreateDocVault()
{
    return new DocVault();
}
qx::Dispatch* CreateExcelApplication()
{
    return new ExcelApplication();
}
