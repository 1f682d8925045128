/*
 * Keeps the login and the server object of the suite's services. server() connects lazily through
 * connectServer: it creates the server object locally or opens a SocketConnection, then logs in
 * with Connect. call, select and execute all go through server(), so any of them may connect, ask
 * for a password or raise. A process-wide weak slot holds the session that current() hands out and
 * that makeCurrent replaces.
 */
#include "suite/SuiteSession.h"

#include "suite/PasswordWindow.h"
#include "suite/ProgIds.h"
#include "suite/SqlText.h"

#include "platform/core/ClassRegistry.h"
#include "platform/core/Presenter.h"
#include "platform/wire/SocketConnection.h"

namespace qx::suite {

namespace {

// Held weakly: a session lives as long as the work centre and the services
// that use it, and so ends with them rather than after the application.
std::weak_ptr<SuiteSession>& currentSlot()
{
    static std::weak_ptr<SuiteSession> session;
    return session;
}

// Why the server refused the login, by its Connect result.
QString refusal(int code)
{
    switch (code) {
    case 1: return QStringLiteral("unknown or inactive user");
    case 2: return QStringLiteral("unknown or inactive company");
    case 3: return QStringLiteral("no rights for the suite's services");
    case 4: return QStringLiteral("the company database does not belong to the company");
    case 5: return QStringLiteral("the connection was authenticated for another user");
    default: return QStringLiteral("code %1").arg(code);
    }
}

}  // namespace

SuiteLogin loginFromArray(const Variant& array)
{
    const QStringList texts = variantTexts(array);
    SuiteLogin login;
    // The first three elements are trimmed; the password is kept exactly as given.
    if (texts.size() > 0) login.user = texts[0].trimmed();
    if (texts.size() > 1) login.company = texts[1].trimmed();
    if (texts.size() > 2) login.thirdLogin = texts[2].trimmed();
    if (texts.size() > 3) login.password = texts[3];
    return login;
}

SuiteSession::SuiteSession(ClientSettings settings) : m_settings(std::move(settings)) {}

SuiteSession::~SuiteSession() = default;

std::shared_ptr<SuiteSession> SuiteSession::current()
{
    std::shared_ptr<SuiteSession> session = currentSlot().lock();
    if (!session) {
        // When no session is alive, a new one is made from freshly loaded settings. The slot holds
        // it only weakly, so it ends when its last holder lets go, and the next call makes
        // another.
        session = std::make_shared<SuiteSession>(ClientSettings::load());
        currentSlot() = session;
    }
    return session;
}

void SuiteSession::makeCurrent(const std::shared_ptr<SuiteSession>& session)
{
    currentSlot() = session;
}

void SuiteSession::setLogin(const SuiteLogin& login)
{
    // The server object and connection of the old login are released first, so the next server()
    // call logs in anew with the new login.
    disconnect();
    m_login = login;
}

void SuiteSession::disconnect()
{
    // The server object is released before the connection it may have been obtained through.
    m_server.reset();
    m_connection.reset();
}

DispatchPtr SuiteSession::server()
{
    // A network connection that broke is opened anew on the next call.
    if (m_server && m_connection && !m_connection->connected()) disconnect();
    if (!m_server) m_server = connectServer();
    return m_server;
}

DispatchPtr SuiteSession::connectServer()
{
    if (!hasLogin())
        throw DispatchError(QStringLiteral("The suite's services have no login: connect the work centre first"));
    DispatchPtr server;
    if (m_settings.serverIsLocal()) {
        server = CreateOleObject(QString::fromLatin1(kServerProgId)).toObject();
    } else {
        // An empty password, including one cleared after a refusal, is asked for here before the
        // socket is set up; cancelling raises.
        if (m_login.password.isEmpty()) m_login.password = askPassword();
        auto connection = std::make_unique<SocketConnection>();
        connection->setAddress(m_settings.serverAddress);
        connection->setPort(m_settings.serverPort);
        connection->setUserName(m_login.user);
        connection->setPassword(m_login.password);
        connection->setCompany(m_login.company);
        try {
            server = connection->AppServer();
        } catch (const DispatchError& e) {
            // A refused password is asked for again on the next use; one
            // that only met an unreachable server is kept.
            if (e.message().contains(QLatin1String("login refused"), Qt::CaseInsensitive)) m_login.password.clear();
            throw;
        }
        // The connection is kept only once AppServer has succeeded; on an exception the unique_ptr
        // frees it.
        m_connection = std::move(connection);
    }
    // The login array holds the program code, user, company and third login, then true and false.
    const VariantList login{Variant::array(
        {QString::fromLatin1(kServiceProgram), m_login.user, m_login.company, m_login.thirdLogin, true, false})};
    const Variant result = server->call(QStringLiteral("Connect"), login);
    // A non-numeric answer counts as code -1, which refusal reports as "code -1".
    const int code = result.isNumeric() ? result.toInt() : -1;
    if (code != 0) {
        // On a refused login the socket is dropped and m_server stays unset, so the next call
        // starts again from the beginning.
        m_connection.reset();
        throw DispatchError(
            QStringLiteral("The application server refused the login of %1 for the suite's services: %2")
                .arg(m_login.user, refusal(code)));
    }
    return server;
}

QString SuiteSession::askPassword() const
{
    const QString server = QStringLiteral("%1:%2").arg(m_settings.serverAddress).arg(m_settings.serverPort);
    PasswordWindow window(m_login.user, server);
    // A cancelled window and an empty password both raise, so connectServer never goes on with an
    // empty password it asked for.
    if (presenter().showModal(&window) != mrOk || window.password().isEmpty())
        throw DispatchError(
            QStringLiteral("No password was given for %1 on the application server %2").arg(m_login.user, server));
    return window.password();
}

Variant SuiteSession::call(const QString& member, VariantList args)
{
    DispatchPtr s = server();
    return s->invoke(member, args);
}

Variant SuiteSession::select(const QString& selectText, const QString& columns)
{
    return call(QStringLiteral("SimpleSql"), {selectText, columns});
}

QString SuiteSession::execute(const QStringList& statements)
{
    QList<Variant> items;
    for (const QString& s : statements) items << s;
    // All statements are sent as one array in a single TransactionSQL call, and the answer is
    // returned as its text.
    const Variant answer = call(QStringLiteral("TransactionSQL"), {Variant::array(items)});
    return varToStr(answer);
}

}  // namespace qx::suite
