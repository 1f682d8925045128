#include "ShellSession.h"

#include "ConfiguredServer.h"
#include "MinimalWorkCenter.h"
#include "OffscreenPresenter.h"
#include "ShellExitCode.h"
#include "ShellLanguage.h"
#include "ShellPasswordWindow.h"
#include "hosting/DLLBaseCtrller.h"
#include "platform/core/Abort.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/LoginPassword.h"
#include "platform/core/Presenter.h"
#include "platform/core/Registry.h"
#include "platform/wire/HeldLoginTickets.h"
#include "platform/wire/ServerProbe.h"
#include "platform/wire/SocketConnection.h"

#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace {

// How long the shell waits for a server on another machine to answer before
// it says that it cannot reach it.
constexpr int kServerAnswerTimeoutMs = 10000;
// Off-screen, a screen still open this long after it showed is closed: a
// screen that ends by itself has done so by then, and nobody else will.
constexpr int kUnattendedCloseMs = 500;

// Why the server cannot be used, in the interface language.
QString unreachableServerText(const qx::wire::ProbeResult& probe)
{
    switch (probe.fault) {
    case qx::wire::ProbeFault::NoAnswer:
        return shellMessage("sServerNoAnswer", "Cannot reach the application server at %1 (no answer within %2 s).")
            .arg(probe.where, probe.reason);
    case qx::wire::ProbeFault::Unreachable:
        return shellMessage("sServerUnreachable", "Cannot reach the application server at %1 (%2).")
            .arg(probe.where, probe.reason);
    case qx::wire::ProbeFault::NotAServer: {
        const QString text = shellMessage("sNotAServer", "The program at %1 is not an application server.");
        return probe.reason.isEmpty() ? text.arg(probe.where)
                                      : text.arg(probe.where) + QLatin1Char('\n') + probe.reason;
    }
    case qx::wire::ProbeFault::None: break;
    }
    return probe.problem;
}

QString forTerminal(QString text)
{
    return text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

}  // namespace

QString describeVariant(const qx::Variant& value)
{
    switch (value.type()) {
    case qx::VarType::Empty: return QStringLiteral("(empty)");
    case qx::VarType::Null: return QStringLiteral("(null)");
    case qx::VarType::Object: return QStringLiteral("(object)");
    case qx::VarType::Array: {
        QStringList items;
        for (const qx::Variant& item : value.toArray().raw()) items << describeVariant(item);
        return QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    default: return value.toString();
    }
}

ShellSession::ShellSession(ShellOptions options, QTextStream& out, QTextStream& err, OffscreenPresenter* offscreen)
    : m_options(std::move(options)), m_out(out), m_err(err), m_offscreen(offscreen)
{}

void ShellSession::fail(const QString& message)
{
    m_err << forTerminal(message) << Qt::endl;
}

void ShellSession::failShown(const QString& message)
{
    qx::showMessage(message);
    // Off-screen the presenter has written it to the error stream already.
    if (!m_offscreen) fail(message);
}

int ShellSession::run(GetControllerFunc getController)
{
    // A garbled registry would otherwise show as a missing server address.
    if (const QString problem = qx::Registry::problem(); !problem.isEmpty()) {
        failShown(problem);
        return 1;
    }
    std::unique_ptr<TDLLBaseController> controller;
    try {
        controller.reset(getController());
    } catch (const std::exception& e) {
        fail(shellMessage("sGetControllerFailed", "GetController failed: %1").arg(QString::fromUtf8(e.what())));
        return 1;
    }
    if (!controller) {
        fail(shellMessage("sNoController", "GetController returned no controller"));
        return 1;
    }
    // Off-screen the screen's own window may run modally; the presenter
    // forgets it before the controller goes (declared after it, so ended first).
    struct ScreenWindowScope {
        OffscreenPresenter* presenter;
        ~ScreenWindowScope()
        {
            if (presenter) presenter->setScreenWindow({});
        }
    } screenWindowScope{m_offscreen};
    if (m_offscreen) {
        TDLLBaseController* shown = controller.get();
        m_offscreen->setScreenWindow([shown] { return QWidget::find(WId(shown->GetHandle())); });
    }
    if (!start(*controller)) return m_failureCode;
    if (m_options.modal)
        showModal(*controller);
    else
        showModeless(*controller);
    report(*controller);
    return m_screenshotFailed ? kExitFailed : kExitScreenRan;
}

bool ShellSession::start(TDLLBaseController& controller)
{
    if (!initialize(controller)) return false;
    passStartRequest(controller);
    return true;
}

bool ShellSession::obtainPassword(QString& password)
{
    const ConfiguredServer server = configuredServer();
    if (server.inProcess()) return true;
    if (!serverAnswers(server)) return false;
    password = m_options.password;
    if (password.isEmpty() && m_offscreen) {
        fail(shellMessage("sNoPasswordOffscreen",
                          "No password for %1 on the application server %2: off-screen "
                          "nobody can type it; set STAGEHAND_PASSWORD.")
                 .arg(m_options.user, server.describe()));
        m_failureCode = kExitNeedsPerson;
        return false;
    }
    if (password.isEmpty()) {
        ShellPasswordWindow window(m_options.user, server.describe());
        if (qx::presenter().showModal(&window) == qx::mrOk) password = window.password();
    }
    if (password.isEmpty()) {
        fail(shellMessage("sNoPassword", "No password was given for %1 on the application server %2.")
                 .arg(m_options.user, server.describe()));
        return false;
    }
    return checkPassword(server, password);
}

bool ShellSession::serverAnswers(const ConfiguredServer& server)
{
    // Asked once before anything logs in, so that an unreachable server is
    // told once and soon, not by every connection that would try it.
    const qx::wire::ProbeResult probe =
        qx::wire::probeServer(server.address, quint16(server.port), kServerAnswerTimeoutMs);
    if (probe.answers) return true;
    failShown(unreachableServerText(probe));
    m_failureCode = kExitServerUnreachable;
    return false;
}

bool ShellSession::checkPassword(const ConfiguredServer& server, const QString& password)
{
    // Tried once here, so that a wrong password is told plainly before the
    // screen and the work centre's services start with it.
    qx::SocketConnection connection;
    connection.setAddress(server.address);
    connection.setPort(server.port);
    connection.setUserName(m_options.user);
    connection.setPassword(password);
    // The ticket this login takes lets the screen's connections and the
    // work centre's services log in without checking the password again;
    // one held from before must not stand in for the check itself.
    connection.setCompany(m_options.company);
    qx::auth::forgetLoginTickets();
    try {
        connection.Open();
        connection.Close();
        return true;
    } catch (const qx::DispatchError& e) {
        const QString text = shellMessage("sCannotLogIn", "Cannot log in to the application server %1 as %2.\n%3")
                                 .arg(server.describe(), m_options.user, shellServerText(e.message()));
        failShown(text);
        return false;
    }
}

bool ShellSession::initialize(TDLLBaseController& controller)
{
    QString password;
    if (!obtainPassword(password)) return false;
    // The screen's own connections to the server log in with it too.
    qx::setLoginPassword(m_options.user, password);
    registerMinimalWorkCenterIfMissing();
    try {
        controller.FWorkCenter = qx::CreateOleObject(QString::fromLatin1(kWorkCenterProgId));
    } catch (const std::exception& e) {
        fail(shellMessage("sNoWorkCenter", "Cannot create the work centre: %1").arg(QString::fromUtf8(e.what())));
        return false;
    }
    // The work centre's services (validator, look-up window, counter) work
    // under the shell's login; a work centre that cannot take it still runs
    // the screen.
    try {
        qx::oleInvoke(controller.FWorkCenter, QStringLiteral("Connect"),
                      {qx::Variant::array({m_options.user, m_options.company, m_options.login3, password})});
    } catch (const std::exception& e) {
        fail(shellMessage("sWorkCenterRefused", "The work centre did not take the login: %1")
                 .arg(shellServerText(QString::fromUtf8(e.what()))));
    }
    controller.FOnNotify = [this](int code, TDLLBaseController*) {
        if (m_options.verbose)
            m_out << QStringLiteral("notification 0x%1").arg(code, 3, 16, QLatin1Char('0')) << Qt::endl;
        if (code == ncFormDestroy && m_loop) m_loop->quit();
    };

    // The shell has no window of its own to offer yet.
    const qx::WindowHandle hostWindow = 0;
    const qx::Variant login = qx::Variant::array(
        {m_options.user, m_options.company, m_options.login3, qint64(hostWindow), qx::VariantArray(0, 11)});
    try {
        if (controller.Initialize(login) != 0) {
            fail(shellMessage("sLoginNotAccepted", "The screen did not accept the login."));
            return false;
        }
    } catch (const qx::EAbort&) {
        // The screen has told the person why.
        fail(shellMessage("sNotStarted", "The screen did not start."));
        return false;
    } catch (const std::exception& e) {
        // Nothing has told the person yet (the suite's services refused the
        // login before the screen could say why): a dialog, not only the
        // error stream.
        failShown(shellMessage("sInitializeFailed", "Initialize failed: %1")
                      .arg(shellServerText(QString::fromUtf8(e.what()))));
        return false;
    }
    return true;
}

void ShellSession::passStartRequest(TDLLBaseController& controller)
{
    if (m_options.startKey) {
        qx::Variant element = m_options.startValue ? qx::Variant::array({*m_options.startKey, *m_options.startValue})
                                                   : qx::Variant(*m_options.startKey);
        if (controller.SetParams(qx::Variant::array({QString(), element})) != 0)
            fail(shellMessage("sStartKeyRefused", "The screen did not take the start key."));
    }
    if (m_options.action || m_options.rights || m_options.param) {
        const qx::Variant param = m_options.param ? qx::Variant(*m_options.param) : qx::Variant();
        controller.SetAction(m_options.action.value_or(0), m_options.rights.value_or(0xFF), param);
    }
}

void ShellSession::writeScreenshot(TDLLBaseController& controller)
{
    QWidget* form = QWidget::find(WId(controller.GetHandle()));
    if (!form || !form->grab().save(m_options.screenshot, "PNG")) {
        fail(shellMessage("sScreenshotFailed", "Cannot write the screenshot %1").arg(m_options.screenshot));
        m_screenshotFailed = true;
    }
}

void ShellSession::scheduleUnattendedEnd(TDLLBaseController& controller, bool modal)
{
    const bool screenshot = !m_options.screenshot.isEmpty();
    if (!m_offscreen && !screenshot) return;
    QTimer::singleShot(screenshot ? 0 : kUnattendedCloseMs, [this, &controller, modal, screenshot] {
        if (screenshot) writeScreenshot(controller);
        if (controller.IsFormEmpty()) return;
        // Hiding ends a modal run; a modeless one ends with the form.
        if (modal)
            controller.SetVisible(false);
        else
            controller.FreeForm(0);
    });
}

void ShellSession::showModeless(TDLLBaseController& controller)
{
    controller.SetVisible(true);
    scheduleUnattendedEnd(controller, false);
    if (controller.IsFormEmpty()) return;
    QEventLoop loop;
    m_loop = &loop;
    loop.exec();
    m_loop = nullptr;
}

void ShellSession::showModal(TDLLBaseController& controller)
{
    scheduleUnattendedEnd(controller, true);
    qx::Variant result;
    controller.ShowModalForm(result);
    if (m_options.verbose) m_out << "modal result: " << describeVariant(result) << Qt::endl;
}

void ShellSession::report(TDLLBaseController& controller)
{
    if (!m_options.verbose) return;
    m_out << "result code: " << controller.FResultCode << Qt::endl;
    m_out << "result value: " << describeVariant(controller.FResultValue) << Qt::endl;
}
