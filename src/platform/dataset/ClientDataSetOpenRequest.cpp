// Opening on a new request in one call to the server (AS_OpenRecords) where
// a request and an opening took two: over the network each call is a round
// trip, and the opening is what the user waits for. The rows, the errors and
// the events stay those of dataRequest() followed by open().

#include "platform/dataset/ClientDataSet.h"

#include "platform/core/Dispatch.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/wire/OpenRecords.h"

#include <QScopeGuard>

#include <utility>

namespace qx {

void ClientDataSet::openWithRequest(const Variant& data)
{
    // Open already: the opening does nothing, as after the two calls.
    std::optional<Variant> answer = isActive() ? std::nullopt : requestWithFirstPacket(data);
    if (!answer) {
        // A server without the member, or a refused request: the two calls,
        // which tell the refusal as they always did.
        dataRequest(data);
        open();
        return;
    }
    // Kept for the first fetch of this opening, after BeforeOpen; a handler
    // that asks anew or changes the packet size makes it fetch again.
    m_requestedOpen = RequestedOpen{m_providerName, m_packetRecords, std::move(*answer)};
    const auto forget = qScopeGuard([this] { m_requestedOpen.reset(); });
    open();
}

std::optional<Variant> ClientDataSet::requestWithFirstPacket(const Variant& data)
{
    if (m_providerName.isEmpty()) return std::nullopt;  // dataRequest() says what is missing
    const DispatchPtr server = appServer();
    if (server == m_serverWithoutOpenRecords.lock()) return std::nullopt;
    m_localPacket.reset();
    try {
        return server->call(QLatin1String(kOpenRecordsMember), {m_providerName, data, m_packetRecords});
    } catch (const DispatchError&) {
        rememberIfWithoutOpenRecords(server);
        return std::nullopt;
    }
}

void ClientDataSet::rememberIfWithoutOpenRecords(const DispatchPtr& server)
{
    // Asked after a failure only, so that an opening on a server that has
    // the member costs no more than its one call.
    try {
        if (!server->hasMember(QLatin1String(kOpenRecordsMember))) m_serverWithoutOpenRecords = server;
    } catch (const DispatchError&) {
        // The connection is gone: the request alone tells so.
    }
}

DataPacket ClientDataSet::firstPacketFromProvider()
{
    if (!m_requestedOpen || m_requestedOpen->provider != m_providerName || m_requestedOpen->count != m_packetRecords)
        return fetchFromProvider(m_packetRecords, true);
    const Variant answer = std::exchange(m_requestedOpen, std::nullopt)->answer;
    OpenRecordsAnswer opened;
    try {
        opened = OpenRecordsAnswer::fromVariant(answer);
    } catch (const VariantError& e) {
        throw DatabaseError(QStringLiteral("%1: Provider '%2' sent no valid record packet: %3")
                                .arg(objectName(), m_providerName, e.message()));
    }
    // Where AS_GetRecords would have raised it.
    if (!opened.fetched) throw DispatchError(opened.fetchError);
    return decodePacket(opened.packet);
}

}  // namespace qx
