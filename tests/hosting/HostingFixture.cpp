/*
 * Shared fixture for the controller tests. It loads the test module library with dlopen and takes
 * its GetController export. For each test it swaps in HostTestForm as the registered screen class
 * and restores the previous class afterwards. newController builds controllers from that export,
 * giving each a work centre and a callback that appends to codes. HostTestForm keeps its counters
 * in statics that SetUp resets, so tests can read them after a form is gone.
 */
#include "HostingFixture.h"

#include <QApplication>
#include <QFile>

#include <dlfcn.h>

HostTestForm::HostTestForm()
{
    setObjectName(QStringLiteral("frmHostTest"));
    last = this;
    // A static counter, so it still shows the destruction after the form is deleted.
    OnDestroy = [](QObject*) { ++ownDestroys; };
}

void HostTestForm::resetCounters()
{
    ownShows = ownCloses = ownDestroys = 0;
    // Also restores acceptance, so a test that refused initialisation does not affect the next
    // test.
    acceptInitialisation = true;
}

void HostTestForm::UpdateCommandStates()
{
    // Records the mask at each update, so tests can check the order of mask changes and updates.
    masksAtUpdate.append(CommandMask());
}

bool HostTestForm::InitializeForm(const qx::Variant& Params)
{
    // The base always runs first. A false flag makes initialisation fail even when the base
    // succeeded.
    return TfrmRadical::InitializeForm(Params) && acceptInitialisation;
}

void HostTestForm::FormShow(QObject* Sender)
{
    ++ownShows;
    TfrmRadical::FormShow(Sender);
}

void HostTestForm::FormClose(QObject* Sender, qx::CloseAction& Action)
{
    ++ownCloses;
    TfrmRadical::FormClose(Sender, Action);
}

VersionedWorkCenter::VersionedWorkCenter(int version) : qx::DispatchObject(QStringLiteral("OstrelWorkCenter.Manager"))
{
    // Answers every call with the captured number, whatever the arguments.
    addMethod(QStringLiteral("DependencyVersion"), [version](qx::VariantList&) { return qx::Variant(version); });
}

ObjectWithoutVersion::ObjectWithoutVersion() : qx::DispatchObject(QStringLiteral("Other.Object")) {}

void HostingTest::SetUpTestSuite()
{
    // Static, because QApplication needs argc and argv to stay valid for its whole lifetime.
    static int argc = 1;
    static char name[] = "hosting_tests";
    static char* argv[] = {name, nullptr};
    // Created once per process and never deleted, so every test suite shares it.
    if (!QCoreApplication::instance()) new QApplication(argc, argv);
}

QString binDir()
{
    return qEnvironmentVariable("QX_BIN_DIR");
}

QString HostingTest::libraryPath()
{
    return binDir() + QStringLiteral("/hosting_tests.d/KPVI42C.so");
}

GetControllerFunc HostingTest::exportedGetController()
{
    // dlopen runs once per process and the library stays loaded. A failed load is kept as null
    // too. RTLD_NOW resolves all symbols at load time.
    static void* handle = dlopen(QFile::encodeName(libraryPath()).constData(), RTLD_NOW);
    if (!handle) return nullptr;
    return reinterpret_cast<GetControllerFunc>(dlsym(handle, "GetController"));
}

void HostingTest::SetUp()
{
    // dlerror gives the reason a load or lookup failed.
    ASSERT_NE(exportedGetController(), nullptr) << dlerror();
    m_savedFormClass = frmRadicalClass;
    frmRadicalClass = &CreateRadicalForm<HostTestForm>;
    HostTestForm::resetCounters();
}

void HostingTest::TearDown()
{
    frmRadicalClass = m_savedFormClass;
    processEvents();
}

std::unique_ptr<TDLLBaseController> HostingTest::newController(const qx::Variant& workCenter)
{
    // SetUp already asserted that the export is not null, so the call is made unchecked.
    std::unique_ptr<TDLLBaseController> controller(exportedGetController()());
    controller->FWorkCenter = workCenter;
    // The callback captures this fixture and logs every notification code into codes.
    controller->FOnNotify = [this](int code, TDLLBaseController*) { codes.append(code); };
    return controller;
}

std::unique_ptr<TDLLBaseController> HostingTest::newController(int hostVersion)
{
    return newController(qx::Variant(qx::DispatchPtr(std::make_shared<VersionedWorkCenter>(hostVersion))));
}

qx::Variant HostingTest::login(bool withExtra)
{
    // Four elements are always present; the fifth is added on request.
    QList<qx::Variant> items{QStringLiteral("DS"), QStringLiteral("TEST01"), QStringLiteral("login-3"), qint64(4711)};
    if (withExtra) items.append(QStringLiteral("extra"));
    return qx::Variant::array(items);
}

void HostingTest::processEvents()
{
    // A handled close queues the form's release: let that run too.
    for (int pass = 0; pass < 3; ++pass) QCoreApplication::processEvents();
}
