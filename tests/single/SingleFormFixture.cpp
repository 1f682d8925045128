/*
 * Sets up a single-table screen and its data module against a registered test database, with
 * brokers whose work center is an in-process dispatch object. GetMessage turns a message type and
 * id into "<type><id> %s", and the Validator's QueryMaxSeq and F2Window's GetCalcValue record
 * their arguments in the shared SuiteStandIns, then answer or throw as the test chose. SetUp runs
 * the screen's preparation steps in a fixed order and clears the presenter last. The helpers read
 * message ids back, send keys, fill a new record and query KPVMB directly.
 */
#include "SingleFormFixture.h"

#include "platform/ClientDataSet.h"
#include "platform/Dispatch.h"
#include "settings/Brokers.h"

#include <QApplication>
#include <QRegularExpression>
#include <QTest>

namespace {

// A service object whose members the fixture adds.
class StandInObject : public qx::DispatchObject {
public:
    using DispatchObject::DispatchObject;
    using DispatchObject::addMethod;
};

// Message texts are "<type><id>" followed by the arguments, so that a test
// can tell which numbered message was shown. The validator and the look-up
// window answer from the fixture's stand-ins.
class MessageWorkCenter : public qx::DispatchObject {
public:
    explicit MessageWorkCenter(SuiteStandIns* standIns) : DispatchObject(QStringLiteral("OstrelWorkCenter.Manager"))
    {
        addMethod(QStringLiteral("GetMessage"), [](qx::VariantList& args) {
            // Joins arguments 0 and 1 and adds " %s", so "E" and "000123" give "E000123 %s" and
            // any formatted arguments follow the id.
            return qx::Variant(args.value(0).toString() + args.value(1).toString() + QStringLiteral(" %s"));
        });
        auto validator = std::make_shared<StandInObject>(QStringLiteral("Validator"));
        validator->addMethod(QStringLiteral("QueryMaxSeq"), [standIns](qx::VariantList& args) {
            // Each request is recorded as "arg0|arg1" before the failure check, so a call that
            // throws is still counted.
            standIns->sequenceRequests << args.value(0).toString() + QLatin1Char('|') + args.value(1).toString();
            if (standIns->sequenceFails) throw qx::DispatchError(QStringLiteral("the counter is locked"));
            return qx::Variant(standIns->sequenceAnswer);
        });
        auto lookup = std::make_shared<StandInObject>(QStringLiteral("F2Window"));
        lookup->addMethod(QStringLiteral("GetCalcValue"), [standIns](qx::VariantList& args) {
            standIns->calculatorTexts << args.value(0).toString();
            return qx::Variant(standIns->calculatorAnswer);
        });
        // The lambdas hold the validator and look-up objects by shared pointer, so each read of
        // these properties hands out the same objects for as long as this work center lives.
        addProperty(QStringLiteral("Com_Validator"), [validator](const qx::VariantList&) { return qx::Variant(qx::DispatchPtr(validator)); });
        addProperty(QStringLiteral("Com_F2Window"), [lookup](const qx::VariantList&) { return qx::Variant(qx::DispatchPtr(lookup)); });
    }
};

} // namespace

void SingleFormTest::SetUpTestSuite()
{
    // argc and argv are static because QApplication keeps referring to them; the application is
    // made once and reused by later suites.
    static int argc = 1;
    static char name[] = "single_form_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
    datatest::hostInstallation();
}

void SingleFormTest::SetUp()
{
    db.registerServer();
    screen = CreateForm<TSingleTestScreen>();
    dm = new TdmSingleTest(screen);
    dm->SetServices(&services);
    dm->SetHost(screen);
    // The screen and the data module point at each other before ConnectServer runs.
    screen->FDataModule = dm;
    ASSERT_TRUE(dm->ConnectServer());
    dm->SetDateFormat(1, QStringLiteral("/"));
    screen->FDateSeparator = QStringLiteral("/");

    // The brokers get user, company, program, work center and service flags before Connect, and
    // are given to the data module only once they are connected.
    TBrokers* brokers = screen->FBrokers;
    brokers->SetUserID(QStringLiteral("ADMIN"));
    brokers->SetCompanyCode(QStringLiteral("DEMO"));
    brokers->SetProgramCode(QStringLiteral("KPVI42"));
    brokers->SetWorkCenter(qx::Variant(qx::DispatchPtr(std::make_shared<MessageWorkCenter>(&standIns))));
    brokers->SetServiceFlags(TBrokers::sfValidator | TBrokers::sfLookupWindow);
    brokers->Connect();
    dm->SetBrokers(brokers);
    dm->SetServices(&services);
    // Rights are parsed before the controls are bound, and the index fields are set before
    // PreparePages and the first RecordChanged.
    screen->ParseRights(fullPowerData(), {}, {});
    screen->BindControls(screen->SingleDataModule());
    main()->setIndexFieldNames(QStringLiteral("MB001;MB002;MB020"));
    screen->PreparePages();
    screen->ShowFormState(1);
    screen->RecordChanged(main());
    screen->AfterLoadGridViews();
    // Messages raised during setup are dropped, so takeMessageIds sees only those of the test
    // itself.
    presenter->clear();
}

void SingleFormTest::TearDown()
{
    // The check skips freeing when screen is already null.
    if (screen) qx::freeComponent(screen.data());
}

QStringList SingleFormTest::takeMessageIds()
{
    // A text starting with a capital letter and six digits gives those seven characters, e.g.
    // "E000123 %s x" gives "E000123"; any other text is kept whole, trimmed. Reading also clears
    // the presenter.
    static const QRegularExpression id(QStringLiteral("^([A-Z]\\d{6})"));
    QStringList ids;
    for (const QString& text : presenter->messageTexts()) {
        const QRegularExpressionMatch match = id.match(text.trimmed());
        ids << (match.hasMatch() ? match.captured(1) : text.trimmed());
    }
    presenter->clear();
    return ids;
}

void SingleFormTest::showActive()
{
    screen->show();
    screen->activateWindow();
    QApplication::setActiveWindow(screen);
    // Showing alone is not enough: the test stops unless the window has become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen));
}

void SingleFormTest::key(int key, Qt::KeyboardModifiers modifiers)
{
    // The key goes to the focused widget, or to the screen when nothing has focus.
    QWidget* target = QApplication::focusWidget();
    QTest::keyClick(target ? target : screen.data(), Qt::Key(key), modifiers);
}

void SingleFormTest::fillNew(const QString& type, const QString& voucherType)
{
    // MB001, MB002 and MB020 are the index fields set in SetUp, so a filled record is placed by
    // the same keys.
    field("MB001").setAsString(QStringLiteral("D2"));
    field("MB002").setAsString(type);
    field("MB020").setAsString(QStringLiteral("5"));
    field("MB003").setAsString(voucherType);
    field("MB019").setAsString(QStringLiteral("测试分录"));
}

int SingleFormTest::serverCount(const QString& where)
{
    // The where text is inserted into the SQL as given, and the count covers company DEMO only.
    return db.direct().selectValue(QStringLiteral("SELECT COUNT(*) FROM KPVMB WHERE COMPANY='DEMO' AND ") + where).toInt();
}

QString SingleFormTest::serverValue(const QString& column, const QString& where)
{
    return db.direct()
        .selectValue(QStringLiteral("SELECT %1 FROM KPVMB WHERE COMPANY='DEMO' AND %2").arg(column, where))
        .toString()
        .trimmed();
}

void SingleFormTest::locate(const QString& type)
{
    // Only MB002 is searched, and a failed search stops the test.
    ASSERT_TRUE(main()->locate(QStringLiteral("MB002"), qx::Variant(type)));
}
