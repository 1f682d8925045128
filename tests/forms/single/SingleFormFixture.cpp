/*
 * Builds the single-form screen, its data module and broker connection for each test, and gives
 * tests small helpers for keys, fields and direct server reads. StandInWorkCenter publishes a
 * Validator and an F2Window dispatch object among the work centre's values. Their methods read
 * their answers from the fixture's SuiteStandIns and record each request there, so a test steers
 * them by setting fields before it acts. SetUp runs in a fixed order: register the server, create
 * and connect the screen, install the work centre and connect the brokers, then hand the brokers
 * to the data module and bind and show the browse state. The presenter is cleared last, so no
 * set-up message reaches a test. serverCount and serverValue read the KPVMB table through
 * db.direct(), apart from the form's datasets.
 */
#include "SingleFormFixture.h"

#include "../FormFixtureSupport.h"

#include "platform/core/Dispatch.h"
#include "platform/dataset/ClientDataSet.h"
#include "settings/Brokers.h"

namespace {

// A service object whose members the fixture adds.
class StandInObject : public qx::DispatchObject {
public:
    using DispatchObject::addMethod;
    using DispatchObject::addProperty;
    using DispatchObject::DispatchObject;
};

// The work centre whose validator and look-up window answer from the
// fixture's stand-ins.
class StandInWorkCenter : public formtest::MessageWorkCenter {
public:
    // Every lambda keeps the raw standIns pointer, so none of these methods may be called after
    // the fixture's SuiteStandIns is gone.
    explicit StandInWorkCenter(SuiteStandIns* standIns)
    {
        // The validator answers for the product the work centre names, as
        // the suite's does.
        addValue(QStringLiteral("ProductID"), qx::Variant(3));
        // The callback reads messageTableError on each message request, so a test can set it and
        // clear it in the middle of a test and the change applies at once.
        setMessageFailure([standIns] { return standIns->messageTableError; });
        auto validator = std::make_shared<StandInObject>(QStringLiteral("Validator"));
        validator->addProperty(
            QStringLiteral("ProductID"), [](const qx::VariantList&) { return qx::Variant(3); },
            [](const qx::Variant&) {});
        // Argument 0 is the table, argument 1 the kind and argument 3, when it is an array, the
        // keys. For example, args ("KPVMB", k, x, ["5A","5101"]) become valueExists("KPVMB", k,
        // {"5A","5101"}). While valueExists is unset, the && gives false without calling it.
        validator->addMethod(QStringLiteral("CheckValue"), [standIns](qx::VariantList& args) {
            QStringList keys;
            if (args.value(3).isArray())
                for (const qx::Variant& key : args.value(3).toArray().toList()) keys << key.toString();
            return qx::Variant(standIns->valueExists &&
                               standIns->valueExists(args.value(0).toString(), args.value(1).toString(), keys));
        });
        // The request is recorded as "table|date" before the failure check, so a call that throws
        // is still counted in sequenceRequests.
        validator->addMethod(QStringLiteral("QueryMaxSeq"), [standIns](qx::VariantList& args) {
            standIns->sequenceRequests << args.value(0).toString() + QLatin1Char('|') + args.value(1).toString();
            if (standIns->sequenceFails) throw qx::DispatchError(QStringLiteral("the counter is locked"));
            return qx::Variant(standIns->sequenceAnswer);
        });
        auto lookup = std::make_shared<StandInObject>(QStringLiteral("F2Window"));
        // Records each text passed to the calculator and returns calculatorAnswer as it stands,
        // which can be empty.
        lookup->addMethod(QStringLiteral("GetCalcValue"), [standIns](qx::VariantList& args) {
            standIns->calculatorTexts << args.value(0).toString();
            return qx::Variant(standIns->calculatorAnswer);
        });
        // Each object is held by shared pointer inside a dispatch Variant, so it lives while the
        // work centre holds the value.
        addValue(QStringLiteral("Com_Validator"), qx::Variant(qx::DispatchPtr(validator)));
        addValue(QStringLiteral("Com_F2Window"), qx::Variant(qx::DispatchPtr(lookup)));
    }
};

}  // namespace

void SingleFormTest::SetUpTestSuite()
{
    formtest::prepareTestProgram("single_form_tests");
    datatest::hostInstallation();
}

void SingleFormTest::SetUp()
{
    // RegisterServer is virtual, so a derived fixture can register another server before the
    // screen connects.
    RegisterServer();
    screen = CreateForm<TSingleTestScreen>();
    dm = new TdmSingleTest(screen);
    // ASSERT_TRUE ends SetUp on a failed connection, so no later step runs against an unconnected
    // screen.
    ASSERT_TRUE(formtest::connectScreen(*screen, *dm, services, QStringLiteral("ADMIN")));
    TBrokers* brokers = screen->Brokers();
    // The work centre has to be set before Connect. The flags ask for both the validator and the
    // look-up window.
    brokers->SetWorkCenter(qx::Variant(qx::DispatchPtr(std::make_shared<StandInWorkCenter>(&standIns))));
    brokers->SetServiceFlags(TBrokers::sfValidator | TBrokers::sfLookupWindow);
    brokers->Connect();
    dm->SetBrokers(brokers);
    dm->SetServices(&services);
    screen->ParseRights(fullPowerData(), {}, {});
    screen->BindControls(screen->SingleDataModule());
    // The rows are ordered by the key before the first RecordChanged. The tests' sort checks and
    // row-based selections read the dataset in this order.
    main()->setIndexFieldNames(QStringLiteral("MB001;MB002;MB020"));
    screen->PreparePages();
    screen->ShowFormState(1);
    screen->RecordChanged(main());
    screen->AfterLoadGridViews();
    presenter->clear();
}

void SingleFormTest::TearDown()
{
    // screen is a QPointer, so it is null once a form has freed itself (start mode 8, or a test
    // that frees it). Only a surviving screen is freed.
    if (screen) qx::freeComponent(screen.data());
}

QStringList SingleFormTest::takeMessageIds()
{
    return formtest::takeMessageIds(*presenter);
}

void SingleFormTest::showActive()
{
    formtest::showActive(screen);
}

void SingleFormTest::key(int key, Qt::KeyboardModifiers modifiers)
{
    formtest::pressKey(screen, key, modifiers);
}

// Fills the key MB001 "D2", the given MB002 and MB020 "5", plus the voucher type MB003 and a fixed
// MB019 text.
void SingleFormTest::fillNew(const QString& type, const QString& voucherType)
{
    field("MB001").setAsString(QStringLiteral("D2"));
    field("MB002").setAsString(type);
    field("MB020").setAsString(QStringLiteral("5"));
    field("MB003").setAsString(voucherType);
    field("MB019").setAsString(QStringLiteral("测试分录"));
}

int SingleFormTest::serverCount(const QString& where)
{
    // The where text is added verbatim after AND, so callers pass a whole condition; for example
    // "1=1" counts every DEMO row.
    return db.direct()
        .selectValue(QStringLiteral("SELECT COUNT(*) FROM KPVMB WHERE COMPANY='DEMO' AND ") + where)
        .toInt();
}

QString SingleFormTest::serverValue(const QString& column, const QString& where)
{
    // The value is trimmed before it is returned, so tests compare it with plain strings without
    // trailing blanks.
    return db.direct()
        .selectValue(QStringLiteral("SELECT %1 FROM KPVMB WHERE COMPANY='DEMO' AND %2").arg(column, where))
        .toString()
        .trimmed();
}

void SingleFormTest::locate(const QString& type)
{
    // The search is on MB002 alone; a type that is not found fails the test at once.
    ASSERT_TRUE(main()->locate(QStringLiteral("MB002"), qx::Variant(type)));
}
