#pragma once
// Blocking exchange of wire messages over a connected TCP socket, for the
// thread that owns the socket. Waits use the socket's waitFor... calls, so no
// event loop runs meanwhile (no re-entrant user-interface events during a
// server call) and every wait ends by its deadline.

#include "platform/wire/WireMessage.h"

#include <QDeadlineTimer>

#include <atomic>

class QTcpSocket;

namespace qx::wire {

class DecodeClaim;

class WireChannel {
public:
    WireChannel(QTcpSocket& socket, qint64 maxFrameBytes);

    QTcpSocket& socket() const { return m_socket; }

    // Frames above this size close the exchange (WireError).
    void setMaxFrameBytes(qint64 bytes);

    // Raises VariantError when the message cannot be encoded (nothing is
    // sent then) and WireError when the connection fails or the deadline
    // passes.
    void send(const Message& message, QDeadlineTimer deadline);
    // Raises WireError on close, timeout, an oversized frame or when *stop
    // becomes true; VariantError for a malformed message.
    // With a claim, the message's memory is taken from its budget.
    Message receive(QDeadlineTimer deadline, const std::atomic_bool* stop = nullptr, DecodeClaim* claim = nullptr);

private:
    bool readAvailable();
    void checkConnected() const;

    QTcpSocket& m_socket;
    qint64 m_maxFrameBytes;
    FrameBuffer m_frames;
};

}  // namespace qx::wire
