#pragma once
// Messages between the socket connection and the application-server daemon.
// Each travels in one frame: a 32-bit little-endian payload length, then the
// payload: protocol version, message type and the message's fields written
// with the variant stream.
//
// A session: LoginRequest -> LoginChallenge -> LoginAnswer -> LoginResult,
// then any number of CallRequest -> CallReply, one at a time. The login
// proves either the password or a login ticket (platform/wire/LoginTicketProof).

#include "platform/wire/VariantStream.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>
#include <stdexcept>
#include <variant>

class QIODevice;

namespace qx {

// A transport fault: connection closed or refused, timeout, oversized frame.
class WireError : public std::runtime_error {
public:
    explicit WireError(const QString& message);
    QString message() const { return QString::fromUtf8(what()); }
};

namespace wire {

inline constexpr quint8 kProtocolVersion = 3;
inline constexpr qint64 kMaxFrameBytes = 64LL * 1024 * 1024;
// Until a peer has logged in it has no reason to send more than a user name.
inline constexpr qint64 kMaxLoginFrameBytes = 4096;

enum class CallKind : quint8 { Invoke = 1, Get = 2, Put = 3, HasMember = 4 };

// The login is a salted challenge/response (platform/wire/ChallengeResponse).
struct LoginRequest {
    QString user;
    QString serverName;  // class of the server object wanted; empty: the application server
    QByteArray clientNonce;
    // The company a login ticket is asked for (empty: none wanted), and the
    // ticket presented instead of the password (empty: a password login).
    QString company;
    QByteArray ticket;
};

struct LoginChallenge {
    QByteArray nonce;  // the server's part
    QByteArray salt;
    qint32 iterations = 0;
};

struct LoginAnswer {
    QByteArray proof;
};

struct LoginResult {
    bool accepted = false;
    QString error;
    QByteArray serverSignature;  // accepted: the server's proof that it holds the verifier
    // A ticket for the next login of the same user, company and client, and
    // its key, wrapped so that only the client that logged in can read it.
    QByteArray ticket;
    QByteArray wrappedTicketKey;
};

struct CallRequest {
    quint32 callId = 0;
    CallKind kind = CallKind::Invoke;
    QString member;
    VariantList args;  // Get: the index; Put: the one value
};

struct CallReply {
    quint32 callId = 0;
    bool ok = false;
    Variant result;
    QList<QPair<qint32, Variant>> changedArgs;  // by-reference arguments the call changed
    QString error;
};

class DecodeClaim;

using Message = std::variant<LoginRequest, LoginChallenge, LoginAnswer, LoginResult, CallRequest, CallReply>;

// Payload without the length prefix. Raises VariantError when a value
// cannot be sent (automation objects, size limits).
QByteArray encodeMessage(const Message& message, qint64 maxBytes = kMaxFrameBytes);
// Raises VariantError for anything but one well-formed message, and when the
// claim's budget cannot hold the payload and what it decodes to.
Message decodeMessage(const QByteArray& payload, qint64 maxBytes = kMaxFrameBytes, DecodeClaim* claim = nullptr);

// The length prefix and the payload.
QByteArray framed(const QByteArray& payload);
// framed(encodeMessage(...)) written at once, without copying the payload.
QByteArray encodeFrame(const Message& message, qint64 maxBytes = kMaxFrameBytes);

class DecodeBudget;

// Collects received bytes and cuts them into frames. With a budget, the bytes
// held until their frame is complete are taken from it: what the budget
// cannot spare stays unread (starved() tells), so that many half-sent frames
// cannot hold more memory than the budget allows.
class FrameBuffer {
public:
    explicit FrameBuffer(qint64 maxFrameBytes) : m_maxFrameBytes(maxFrameBytes) {}
    ~FrameBuffer();
    FrameBuffer(const FrameBuffer&) = delete;
    FrameBuffer& operator=(const FrameBuffer&) = delete;

    void setMaxFrameBytes(qint64 bytes) { m_maxFrameBytes = bytes; }
    void setBudget(DecodeBudget* budget) { m_budget = budget; }

    // Raises WireError when the budget cannot hold the bytes.
    void append(const QByteArray& bytes);
    // Reads what the device has (and the budget can hold) straight into the buffer.
    void readFrom(QIODevice& device);
    // The next complete payload, if any. Raises WireError as soon as a frame
    // announces more than the limit, before its bytes are collected.
    std::optional<QByteArray> takeFrame();

    // Bytes received of a frame not yet complete.
    qint64 pendingBytes() const { return m_buffer.size(); }
    // The last read left bytes unread because the budget was spent.
    bool starved() const { return m_starved; }

private:
    qint64 grant(qint64 bytes);
    void release();

    qint64 m_maxFrameBytes;
    QByteArray m_buffer;
    DecodeBudget* m_budget = nullptr;
    qint64 m_drawn = 0;  // taken from the budget: at least the buffer's size
    bool m_starved = false;
};

}  // namespace wire
}  // namespace qx
