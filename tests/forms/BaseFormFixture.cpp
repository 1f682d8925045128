#include "BaseFormFixture.h"
#include "FormFixtureSupport.h"

#include "platform/core/ClassRegistry.h"
#include "platform/core/Dispatch.h"
#include "platform/dataset/ClientDataSet.h"
#include "settings/Brokers.h"

namespace {

// The work centre of the base form tests also names its product.
std::shared_ptr<formtest::MessageWorkCenter> makeWorkCenter()
{
    auto workCenter = std::make_shared<formtest::MessageWorkCenter>();
    // The work centre answers ProductID with 3, as the validator's ProductID property also does.
    workCenter->addValue(QStringLiteral("ProductID"), qx::Variant(3));
    return workCenter;
}

qx::Variant service(qx::DispatchPtr object)
{
    return qx::Variant(object);
}

QString text(const qx::Variant& value)
{
    // Empty or null arguments become empty text, so a missing argument shows up as a blank in the
    // logged call.
    return value.isEmptyOrNull() ? QString() : value.toString();
}

// The validator: document keys of items (table INVMB, kind 12) for "5A".
class StandInValidator : public qx::DispatchObject {
public:
    explicit StandInValidator(BaseSuiteLog& log) : DispatchObject(QStringLiteral("Validator"))
    {
        addProperty(
            QStringLiteral("ProductID"), [](const qx::VariantList&) { return qx::Variant(3); },
            [](const qx::Variant&) {});
        addMethod(QStringLiteral("CheckValue"), [&log](qx::VariantList& a) {
            // The key may come as a single value or as an array whose first element is the key.
            const QString key = a[3].isArray() ? text(a[3][0]) : text(a[3]);
            log.calls << QStringLiteral("CheckValue %1 %2 %3").arg(text(a[0]), text(a[1]), key);
            // Only "5A" has a document: any other key returns false and leaves the out-parameter
            // a[4] alone.
            if (key != QLatin1String("5A")) return qx::Variant(false);
            // Writes the document number and version into a[4]; the form passes them on to
            // CheckOut, as in "CheckOut ADMIN R DOC-7 V2".
            a[4] = qx::Variant::array({qx::Variant(QStringLiteral("DOC-7")), qx::Variant(QStringLiteral("V2"))});
            return qx::Variant(true);
        });
    }
};

class StandInLookupWindow : public qx::DispatchObject {
public:
    explicit StandInLookupWindow(BaseSuiteLog& log) : DispatchObject(QStringLiteral("F2Window"))
    {
        // Answers as the framework expects of the window: the picked values
        // as an array.
        addMethod(QStringLiteral("ShowCharaters"), [&log](qx::VariantList& a) {
            log.calls << QStringLiteral("ShowCharaters");
            // Records the kind asked for, or -1 when the call carries no arguments.
            log.characterKinds << (a.isEmpty() ? -1 : a[0].toInt());
            // The picked value is the first array element; the second is there so that a caller
            // reading anything but the first gets a visibly wrong text.
            return qx::Variant::array({log.characters, QStringLiteral("not the first")});
        });
    }
};

class StandInCounter : public qx::DispatchObject {
public:
    explicit StandInCounter(BaseSuiteLog& log) : DispatchObject(QStringLiteral("Counter"))
    {
        addMethod(QStringLiteral("GETCOUNTER"), [&log](qx::VariantList& a) {
            // Only the GetUserDefine request is answered; every other request gets an empty
            // variant.
            if (text(a[0]) != QLatin1String("GetUserDefine")) return qx::Variant();
            // The section name is the fourth element of the second argument.
            const QString section = text(a[1][3]);
            log.calls << QStringLiteral("GetUserDefine ") + section;
            // A section with no entry in userDefines gives an empty string.
            return qx::Variant(log.userDefines.value(section));
        });
        addMethod(QStringLiteral("GetSysInfo"), [](qx::VariantList&) { return qx::Variant(); });
    }
};

// The document server: checks a document out into a file.
class StandInDocVault : public qx::DispatchObject {
public:
    explicit StandInDocVault(BaseSuiteLog& log) : DispatchObject(QStringLiteral("DocVaultC.DVClass1"))
    {
        addMethod(QStringLiteral("CheckOut"), [&log](qx::VariantList& a) {
            // Logs all four arguments so the tests can check the user, the mode and the document
            // values passed on from the validator.
            log.calls << QStringLiteral("CheckOut %1 %2 %3 %4").arg(text(a[0]), text(a[1]), text(a[2]), text(a[3]));
            // Writes the checked-out file's path into a[4] and returns 0.
            a[4] = qx::Variant::array({qx::Variant(QStringLiteral("/docs/DOC-7.pdf"))});
            return qx::Variant(0);
        });
    }
};

}  // namespace

void BaseFormTest::SetUpTestSuite()
{
    formtest::prepareTestProgram("base_form_tests");
    datatest::hostInstallation();
}

void BaseFormTest::SetUp()
{
    db.registerServer();
}

void BaseFormTest::connectSuiteServices()
{
    auto workCenter = makeWorkCenter();
    workCenter->addValue(QStringLiteral("Com_Validator"), service(std::make_shared<StandInValidator>(suite)));
    workCenter->addValue(QStringLiteral("Com_F2Window"), service(std::make_shared<StandInLookupWindow>(suite)));
    workCenter->addValue(QStringLiteral("Com_Counter"), service(std::make_shared<StandInCounter>(suite)));
    BaseSuiteLog* log = &suite;
    // The vault is created by class name through the registry, so the factory is registered
    // instead of added to the work centre.
    qx::ClassRegistry::registerClass(QStringLiteral("DocVaultC.DVClass1"),
                                     [log] { return std::make_shared<StandInDocVault>(*log); });
    screen->Brokers()->SetWorkCenter(qx::Variant(qx::DispatchPtr(workCenter)));
    screen->Brokers()->Connect();
}

void BaseFormTest::TearDown()
{
    // Unregistering removes the factory and its pointer to this fixture's log, so no later test
    // can create a vault that writes into a destroyed fixture.
    qx::ClassRegistry::unregisterClass(QStringLiteral("DocVaultC.DVClass1"));
    // screen is a QPointer, so it is null when a test has already closed and deleted the screen.
    if (screen) qx::freeComponent(screen.data());
}

void BaseFormTest::openScreen(const QString& user, const QString& powerData, const QString& groupList,
                              const QString& exPower)
{
    // The user ID is set before connectScreen so the connection is made as that user.
    services.userID = user;
    screen = CreateForm<TBaseTestScreen>();
    dm = new datatest::TdmTestMain(screen);
    // A failed ASSERT here returns only from openScreen; the test goes on with whatever was built.
    ASSERT_TRUE(formtest::connectScreen(*screen, *dm, services, user));
    screen->Brokers()->SetWorkCenter(qx::Variant(qx::DispatchPtr(makeWorkCenter())));
    screen->ParseRights(powerData, groupList, exPower);
    screen->BindControls(dm);
    screen->ShowFormState(1);
    // Triggers the record-changed handling for the first record so that command and status states
    // match it before any test acts.
    screen->RecordChanged(dm->cdsMain);
}

QStringList BaseFormTest::takeMessageIds()
{
    return formtest::takeMessageIds(*presenter);
}

void BaseFormTest::showActive()
{
    formtest::showActive(screen);
}

void BaseFormTest::key(int key, Qt::KeyboardModifiers modifiers)
{
    formtest::pressKey(screen, key, modifiers);
}

void BaseFormTest::locate(const QString& documentType)
{
    // Moves the main dataset to the record whose MB002 equals documentType.
    ASSERT_TRUE(main()->locate(QStringLiteral("MB002"), qx::Variant(documentType)));
}
