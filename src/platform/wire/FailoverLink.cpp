/*
 * Keeps one remote session alive across an ordered list of servers. open() logs in to the first
 * server that accepts. call() forwards each call and notes it in the journal. When the transport
 * fails, failOver() opens the following servers in turn, replays the journal on the new one and
 * lets call() resend only when that is allowed. m_session is null until open() succeeds, and again
 * after close() or a fail-over that gave up.
 */
#include "platform/wire/FailoverLink.h"

#include <QMap>
#include <QThread>

namespace qx {

using wire::CallKind;

namespace {
// A daemon being restarted takes a moment: after every server refused, the
// next round starts after this pause.
constexpr int kRoundPauseMs = 200;
}  // namespace

FailoverLink::FailoverLink(QList<ServerAddress> servers, RemoteEndpoint endpoint, int timeLimitMs)
    : m_servers(std::move(servers)), m_endpoint(std::move(endpoint)), m_timeLimitMs(timeLimitMs)
{}

std::shared_ptr<RemoteSession> FailoverLink::openAt(int index, const QDeadlineTimer& deadline)
{
    // Only the target changes between attempts; the credentials and timeouts stay as configured.
    RemoteEndpoint endpoint = m_endpoint;
    endpoint.address = m_servers[index].address;
    endpoint.port = m_servers[index].port;
    // Within a fail-over the connect timeout is clipped to the time left, but never below 1 ms.
    // For example, 5000 ms configured with 300 ms left gives 300.
    if (!deadline.isForever())
        endpoint.connectTimeoutMs =
            int(qMax<qint64>(1, qMin<qint64>(endpoint.connectTimeoutMs, deadline.remainingTime())));
    return RemoteSession::open(endpoint);
}

void FailoverLink::open()
{
    // Dropping the previous session first means a failed open() leaves the link closed.
    close();
    QStringList failures;
    const QDeadlineTimer deadline(QDeadlineTimer::Forever);
    // Each server is tried once, in configured order, with no pause and no replay.
    for (int i = 0; i < m_servers.size(); ++i) {
        try {
            m_session = openAt(i, deadline);
            m_current = i;
            return;
        } catch (const DispatchError& e) {
            failures << e.message();
        }
    }
    throw DispatchError(failures.join(QLatin1Char('\n')));
}

bool FailoverLink::isOpen() const
{
    return m_session != nullptr;
}

void FailoverLink::close()
{
    m_session.reset();
}

// The new server object is told what the lost one had been told; a server
// that refuses any of it cannot take over.
void FailoverLink::replayJournal(RemoteSession& session, const ServerAddress& server)
{
    // Every replayed call goes as CallKind::Invoke. Only a 'Connect' result is checked: anything
    // but the number 0 counts as a refused login.
    for (JournalCall& call : m_journal.replay()) {
        const Variant result = session.call(CallKind::Invoke, call.member, call.args);
        if (call.member == QLatin1String("Connect") && !(result.isNumeric() && result.toInt() == 0))
            throw DispatchError(QStringLiteral("Application server %1: the login was refused (%2)")
                                    .arg(server.describe(), varToStr(result)));
    }
}

void FailoverLink::failOver(const QString& lostCall)
{
    const QDeadlineTimer deadline(m_timeLimitMs);
    // Failures are keyed by server index, so each server keeps only its latest message. The lost
    // server starts with the call that was lost.
    QMap<int, QString> failures{{m_current, lostCall}};
    m_session.reset();
    while (!deadline.hasExpired()) {
        // Each round starts after the current server and ends with the current server itself. With
        // 3 servers and m_current 1, it tries 2, 0, 1.
        for (int step = 1; step <= m_servers.size() && !deadline.hasExpired(); ++step) {
            const int next = (m_current + step) % int(m_servers.size());
            try {
                std::shared_ptr<RemoteSession> session = openAt(next, deadline);
                replayJournal(*session, m_servers[next]);
                // The session is installed only after its replay succeeded.
                m_session = std::move(session);
                m_current = next;
                if (m_told) m_told(current());
                return;
            } catch (const DispatchError& e) {
                failures[next] = e.message();
            }
        }
        // The pause is at most kRoundPauseMs and stops at the deadline, so the time limit bounds
        // the whole loop.
        QThread::msleep(quint64(qBound(qint64(0), deadline.remainingTime(), qint64(kRoundPauseMs))));
    }
    throw DispatchError(QStringLiteral("The connection to the application server was lost, and none of the "
                                       "configured servers could take over within %1 s:\n%2")
                            .arg(m_timeLimitMs / 1000.0)
                            .arg(QStringList(failures.values()).join(QLatin1Char('\n'))));
}

Variant FailoverLink::call(CallKind kind, const QString& member, VariantList& args)
{
    if (!m_session) throw DispatchError(QStringLiteral("Not connected to the application server"));
    // A call may write changed values into args, but the journal and any resend need the arguments
    // as given.
    const VariantList original = args;
    // A call that takes every daemon down with it is not sent round forever.
    for (int attempt = 0;; ++attempt) {
        // A session that is already closed means this call never reached a server, so it may be
        // resent whatever it is.
        const bool nothingSent = !m_session->isOpen();
        try {
            if (nothingSent) throw DispatchError(QStringLiteral("%1: the connection was closed").arg(member));
            const Variant result = m_session->call(kind, member, args);
            m_journal.note(kind, member, original, result);
            return result;
        } catch (const DispatchError& e) {
            // An open session means the server itself refused, and the error is passed on. attempt
            // caps the fail-overs of one call at the number of servers.
            if (m_session->isOpen() || attempt >= m_servers.size()) throw;  // refused by the server
            failOver(e.message());
            // Only a call that was actually sent is in doubt. If it is not repeatable, the caller
            // is told, and the link stays on the new server.
            if (!nothingSent && !SessionJournal::repeatable(kind, member, original))
                throw DispatchError(QStringLiteral("The connection to the application server was lost during '%1'; "
                                                   "it may have been done or not and was not sent again. The work "
                                                   "goes on with the server %2.")
                                        .arg(member, current().describe()));
            args = original;
        }
    }
}

}  // namespace qx
