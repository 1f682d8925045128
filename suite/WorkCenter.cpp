/*
 * Builds the work centre, an automation object whose named properties and methods are lambdas
 * registered in its constructor and routed to private helpers. All of them share one session,
 * either passed in or made from the client settings. The message table is handed a loader over
 * that session rather than rows, and Connect calls forget on it whenever it changes the login. The
 * validator, look-up window and counter service are each made on the first read of their property
 * and kept in a slot, so later reads return the same object.
 */
#include "suite/WorkCenter.h"

#include "suite/CounterService.h"
#include "suite/HelpTopics.h"
#include "suite/LookupWindow.h"
#include "suite/ProgIds.h"
#include "suite/ResultRows.h"
#include "suite/SqlText.h"
#include "suite/Validator.h"

#include "platform/core/Presenter.h"

namespace qx::suite {

namespace {

// Reads every row of QRXMG and keys its three texts (MG003 to MG005) by messageKey of MG001 and
// MG002. QHash::insert replaces, so when two rows give the same key the later one wins; no rows
// give an empty table.
QHash<QString, MessageTexts> loadMessages(SuiteSession& session)
{
    QHash<QString, MessageTexts> messages;
    const Variant rows = session.select(QStringLiteral("SELECT MG001, MG002, MG003, MG004, MG005 FROM QRXMG"),
                                        QStringLiteral("MG001,MG002,MG003,MG004,MG005"));
    for (const Row& row : answerRows(rows))
        messages.insert(messageKey(varToStr(row.value(0)), varToStr(row.value(1))),
                        MessageTexts{varToStr(row.value(2)), varToStr(row.value(3)), varToStr(row.value(4))});
    return messages;
}

std::shared_ptr<SuiteSession> newSession()
{
    return std::make_shared<SuiteSession>(ClientSettings::load());
}

}  // namespace

// Members are initialised in declaration order, and m_session is declared before m_messages and
// m_launcher. That order matters: the launcher reads m_session->settings() and the loader
// dereferences m_session.
WorkCenter::WorkCenter(std::shared_ptr<SuiteSession> session)
    : DispatchObject(QString::fromLatin1(kWorkCenterProgId)),
      m_session(session ? std::move(session) : newSession()),
      m_messages([this] { return loadMessages(*m_session); }),
      m_launcher(m_session->settings().moduleFolders, ModuleLauncher::defaultShellPath())
{
    addProperty(QStringLiteral("DependencyVersion"), [](const VariantList&) { return Variant(kDependencyVersion); });
    addMethod(QStringLiteral("Connect"), [this](VariantList& a) { return connect(a); });
    addProperty(QStringLiteral("Com_Validator"), [this](const VariantList&) {
        // The factory runs only while the slot is empty; see service.
        return service(m_validator, [this] { return std::make_shared<Validator>(m_session); });
    });
    addProperty(QStringLiteral("Com_F2Window"), [this](const VariantList&) {
        return service(m_lookup, [this] { return std::make_shared<LookupWindow>(m_session); });
    });
    addProperty(QStringLiteral("Com_Counter"), [this](const VariantList&) {
        return service(m_counter, [this] { return std::make_shared<CounterService>(m_session); });
    });
    addMethod(QStringLiteral("GetMessage"), [this](VariantList& a) {
        requireArgs(QStringLiteral("GetMessage"), a, 2);
        return Variant(m_messages.text(variantText(a[0]), variantText(a[1]), m_session->settings().uiCodePage));
    });
    addMethod(QStringLiteral("ExecWork"), [this](VariantList& a) { return execWork(a); });
    addMethod(QStringLiteral("CallHelp"), [this](VariantList& a) {
        requireArgs(QStringLiteral("CallHelp"), a, 1);
        return callHelp(a[0]);
    });
    // VersionType and ProductID are each a getter and setter pair; the setter stores v.toInt().
    addProperty(
        QStringLiteral("VersionType"), [this](const VariantList&) { return Variant(m_versionType); },
        [this](const Variant& v) { m_versionType = v.toInt(); });
    addProperty(
        QStringLiteral("ProductID"), [this](const VariantList&) { return Variant(m_productId); },
        [this](const Variant& v) { m_productId = v.toInt(); });
}

// Anything that is not an object answers null, and so does an object that is not a WorkCenter,
// because dynamic_cast yields null.
std::shared_ptr<SuiteSession> WorkCenter::sessionOf(const Variant& workCenter)
{
    if (!workCenter.isObject()) return nullptr;
    auto* centre = dynamic_cast<WorkCenter*>(workCenter.toObject().get());
    return centre ? centre->m_session : nullptr;
}

// With no arguments the login is left as it is, but this work centre still becomes current. An
// array first argument is read as the login; otherwise all the arguments are wrapped into one
// array. So Connect("u", "c", "db", "pw") and Connect(["u", "c", "db", "pw"]) give the same login.
// The answer is always 0.
Variant WorkCenter::connect(const VariantList& args)
{
    if (!args.isEmpty()) {
        const SuiteLogin login = args[0].isArray() ? loginFromArray(args[0]) : loginFromArray(Variant::array(args));
        m_session->setLogin(login);
        m_messages.forget();
    }
    // This runs after setLogin, so objects that use the current session see the new login.
    SuiteSession::makeCurrent(m_session);
    return Variant(0);
}

Variant WorkCenter::service(DispatchPtr& slot, const std::function<DispatchPtr()>& make)
{
    if (!slot) slot = make();
    return Variant(slot);
}

// Missing request elements come back from value() as empty text. For example, ExecWork([" u",
// "C1", "AC01"], "x", [2]) on a session with no third login gives user "u", company "C1", program
// "AC01", thirdLogin "C1", param "x" and action 2.
Variant WorkCenter::execWork(const VariantList& args)
{
    requireArgs(QStringLiteral("ExecWork"), args, 1);
    const QStringList request = variantTexts(args[0]);
    LaunchRequest launch;
    launch.user = request.value(0).trimmed();
    launch.company = request.value(1).trimmed();
    launch.programCode = request.value(2).trimmed();
    launch.thirdLogin = m_session->login().thirdLogin.isEmpty() ? launch.company : m_session->login().thirdLogin;
    if (args.size() > 1 && !args[1].isArray()) launch.param = variantText(args[1]);
    if (args.size() > 2 && args[2].isArray() && args[2].toArray().count() > 0) {
        // The first element is read at lowBound, so arrays that do not start at 0 work; a
        // non-numeric element leaves the action at its default.
        const Variant action = args[2].toArray().at(args[2].toArray().lowBound());
        if (action.isNumeric()) launch.action = action.toInt();
    }
    return Variant(m_launcher.launch(launch));
}

// Book and topic are the first two texts of the request, empty when absent. An empty page answers
// false without opening anything; otherwise the answer is whatever shellExecute returns.
Variant WorkCenter::callHelp(const Variant& request)
{
    const QStringList parts = variantTexts(request);
    const QString page = helpPage(m_session->settings().clientPath, parts.value(0), parts.value(1));
    if (page.isEmpty()) return Variant(false);
    return Variant(presenter().shellExecute(QStringLiteral("open"), page));
}

}  // namespace qx::suite
