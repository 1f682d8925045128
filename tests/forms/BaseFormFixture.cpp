#include "BaseFormFixture.h"

#include "platform/ClientDataSet.h"
#include "platform/ClassRegistry.h"
#include "platform/Dispatch.h"
#include "settings/Brokers.h"

#include <QApplication>
#include <QRegularExpression>
#include <QTest>

namespace {

// Message texts are "<type><id>" followed by the arguments, so that a test
// can tell which numbered message was shown.
class MessageWorkCenter : public qx::DispatchObject {
public:
    MessageWorkCenter() : DispatchObject(QStringLiteral("OstrelWorkCenter.Manager"))
    {
        addMethod(QStringLiteral("GetMessage"), [](qx::VariantList& args) {
            return qx::Variant(args.value(0).toString() + args.value(1).toString() + QStringLiteral(" %s"));
        });
        addProperty(QStringLiteral("ProductID"), [](const qx::VariantList&) { return qx::Variant(3); });
    }
    void addService(const QString& property, qx::DispatchPtr service)
    {
        addProperty(property, [service](const qx::VariantList&) { return qx::Variant(service); });
    }
};

QString text(const qx::Variant& value) { return value.isEmptyOrNull() ? QString() : value.toString(); }

// The validator: document keys of items (table INVMB, kind 12) for "5A".
class StandInValidator : public qx::DispatchObject {
public:
    explicit StandInValidator(BaseSuiteLog& log) : DispatchObject(QStringLiteral("Validator"))
    {
        addProperty(QStringLiteral("ProductID"), [](const qx::VariantList&) { return qx::Variant(3); },
                    [](const qx::Variant&) {});
        addMethod(QStringLiteral("CheckValue"), [&log](qx::VariantList& a) {
            const QString key = a[3].isArray() ? text(a[3][0]) : text(a[3]);
            log.calls << QStringLiteral("CheckValue %1 %2 %3").arg(text(a[0]), text(a[1]), key);
            if (key != QLatin1String("5A")) return qx::Variant(false);
            a[4] = qx::Variant::array({qx::Variant(QStringLiteral("DOC-7")), qx::Variant(QStringLiteral("V2"))});
            return qx::Variant(true);
        });
    }
};

class StandInLookupWindow : public qx::DispatchObject {
public:
    explicit StandInLookupWindow(BaseSuiteLog& log) : DispatchObject(QStringLiteral("F2Window"))
    {
        addMethod(QStringLiteral("ShowCharaters"), [&log](qx::VariantList&) {
            log.calls << QStringLiteral("ShowCharaters");
            return qx::Variant(log.characters);
        });
    }
};

class StandInCounter : public qx::DispatchObject {
public:
    explicit StandInCounter(BaseSuiteLog& log) : DispatchObject(QStringLiteral("Counter"))
    {
        addMethod(QStringLiteral("GETCOUNTER"), [&log](qx::VariantList& a) {
            if (text(a[0]) != QLatin1String("GetUserDefine")) return qx::Variant();
            const QString section = text(a[1][3]);
            log.calls << QStringLiteral("GetUserDefine ") + section;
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
            log.calls << QStringLiteral("CheckOut %1 %2 %3 %4").arg(text(a[0]), text(a[1]), text(a[2]), text(a[3]));
            a[4] = qx::Variant::array({qx::Variant(QStringLiteral("/docs/DOC-7.pdf"))});
            return qx::Variant(0);
        });
    }
};

} // namespace

void BaseFormTest::SetUpTestSuite()
{
    static int argc = 1;
    static char name[] = "base_form_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
    datatest::hostInstallation();
}

void BaseFormTest::SetUp()
{
    db.registerServer();
}

void BaseFormTest::connectSuiteServices()
{
    auto workCenter = std::make_shared<MessageWorkCenter>();
    workCenter->addService(QStringLiteral("Com_Validator"), std::make_shared<StandInValidator>(suite));
    workCenter->addService(QStringLiteral("Com_F2Window"), std::make_shared<StandInLookupWindow>(suite));
    workCenter->addService(QStringLiteral("Com_Counter"), std::make_shared<StandInCounter>(suite));
    BaseSuiteLog* log = &suite;
    qx::ClassRegistry::registerClass(QStringLiteral("DocVaultC.DVClass1"),
                                     [log] { return std::make_shared<StandInDocVault>(*log); });
    screen->FBrokers->SetWorkCenter(qx::Variant(qx::DispatchPtr(workCenter)));
    screen->FBrokers->Connect();
}

void BaseFormTest::TearDown()
{
    qx::ClassRegistry::unregisterClass(QStringLiteral("DocVaultC.DVClass1"));
    if (screen) qx::freeComponent(screen.data());
}

void BaseFormTest::openScreen(const QString& user, const QString& powerData, const QString& groupList,
                              const QString& exPower)
{
    services.userID = user;
    screen = CreateForm<TBaseTestScreen>();
    dm = new datatest::TdmTestMain(screen);
    dm->SetServices(&services);
    dm->SetHost(screen);
    screen->FDataModule = dm;
    ASSERT_TRUE(dm->ConnectServer());
    dm->SetDateFormat(1, QStringLiteral("/"));
    screen->FDateSeparator = QStringLiteral("/");

    TBrokers* brokers = screen->FBrokers;
    brokers->SetUserID(user);
    brokers->SetCompanyCode(QStringLiteral("DEMO"));
    brokers->SetProgramCode(QStringLiteral("KPVI42"));
    brokers->SetWorkCenter(qx::Variant(qx::DispatchPtr(std::make_shared<MessageWorkCenter>())));
    screen->ParseRights(powerData, groupList, exPower);
    screen->BindControls(dm);
    screen->ShowFormState(1);
    screen->RecordChanged(dm->cdsMain);
}

QStringList BaseFormTest::takeMessageIds()
{
    static const QRegularExpression id(QStringLiteral("^([A-Z]\\d{6})"));
    QStringList ids;
    for (const QString& text : presenter->messageTexts()) {
        const QRegularExpressionMatch match = id.match(text.trimmed());
        ids << (match.hasMatch() ? match.captured(1) : text.trimmed());
    }
    presenter->clear();
    return ids;
}

void BaseFormTest::showActive()
{
    screen->show();
    screen->activateWindow();
    QApplication::setActiveWindow(screen);
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen));
}

void BaseFormTest::key(int key, Qt::KeyboardModifiers modifiers)
{
    QWidget* target = QApplication::focusWidget();
    QTest::keyClick(target ? target : screen.data(), Qt::Key(key), modifiers);
}

void BaseFormTest::locate(const QString& documentType)
{
    ASSERT_TRUE(main()->locate(QStringLiteral("MB002"), qx::Variant(documentType)));
}
