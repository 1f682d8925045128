#include "BaseFormFixture.h"

#include "platform/ClientDataSet.h"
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

void BaseFormTest::TearDown()
{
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
