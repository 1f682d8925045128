/*
 * Builds the bytes that both sides of a ticket login sign, and the HMACs over them. The client
 * proof and the server signature differ only in their prefix, so they are HMACs over different
 * texts.
 */
#include "platform/wire/LoginTicketProof.h"

#include "platform/wire/ChallengeResponse.h"
#include "platform/wire/PasswordHash.h"

#include <QtEndian>

namespace qx::auth {

QByteArray joinedFields(std::initializer_list<QByteArray> fields)
{
    QByteArray joined;
    for (const QByteArray& field : fields) {
        char length[4];
        // Each length is four bytes, big-endian: a 3-byte field becomes 00 00 00 03 followed by
        // its bytes.
        qToBigEndian<quint32>(quint32(field.size()), length);
        joined.append(length, 4).append(field);
    }
    return joined;
}

QByteArray ticketAuthMessage(const TicketLoginFields& fields)
{
    return joinedFields({"ticket login", normalisedUserId(fields.user).toUtf8(), fields.company.toUtf8(),
                         fields.serverName.toUtf8(), fields.clientNonce, fields.serverNonce, fields.ticket});
}

QByteArray ticketClientProof(const QByteArray& ticketKey, const QByteArray& message)
{
    return hmacSha256(ticketKey, "client|" + message);
}

QByteArray ticketServerSignature(const QByteArray& ticketKey, const QByteArray& message)
{
    return hmacSha256(ticketKey, "server|" + message);
}

QByteArray wrapTicketKey(const QByteArray& ticketKey, const QByteArray& loginSecret, const QByteArray& message)
{
    // XOR with an HMAC of the message, so applying it twice gives the key back.
    return xorBytes(ticketKey, hmacSha256(loginSecret, "ticket key|" + message));
}

}  // namespace qx::auth
