#pragma once
// Blocking exchange of wire messages over a connected TCP socket, for the
// thread that owns the socket. Waits use the socket's waitFor... calls, so no
// event loop runs meanwhile (no re-entrant user-interface events during a
// server call) and every wait ends by its deadline.

#include "platform/wire/WireMessage.h"

#include <QDeadlineTimer>

#include <atomic>
#include <optional>

class QTcpSocket;

namespace qx::wire {

class DecodeClaim;

class WireChannel {
public:
    WireChannel(QTcpSocket& socket, qint64 maxFrameBytes);

    QTcpSocket& socket() const { return m_socket; }

    // Frames above this size close the exchange (WireError).
    void setMaxFrameBytes(qint64 bytes);
    // A lower bound for the frames received only.
    void setMaxReceivedFrameBytes(qint64 bytes) { m_frames.setMaxFrameBytes(qMin(bytes, m_maxFrameBytes)); }
    // Received bytes wait for their frame in memory taken from `budget`.
    void setBudget(DecodeBudget* budget) { m_frames.setBudget(budget); }
    // A frame begun must be complete within this time (0: no bound), so that
    // a peer cannot hold a half-sent frame for as long as it may stay idle.
    void setFrameTimeout(int ms) { m_frameTimeoutMs = ms; }

    // Raises VariantError when the message cannot be encoded or, with a
    // claim, its frame not be held in the claim's budget (nothing is sent
    // then), and WireError when the connection fails or the deadline passes.
    void send(const Message& message, QDeadlineTimer deadline, DecodeClaim* claim = nullptr);
    // Raises WireError on close, timeout, an oversized frame, a frame not
    // completed in time or when *stop becomes true; VariantError for a malformed message.
    // With a claim, the message's memory is taken from its budget.
    Message receive(QDeadlineTimer deadline, const std::atomic_bool* stop = nullptr, DecodeClaim* claim = nullptr);

private:
    // Bytes of the frame written straight to the socket, without waiting.
    qint64 sendDirect(const QByteArray& frame);
    bool readAvailable();
    void checkConnected() const;
    void checkFrameTime();
    void waitForBytes(const QDeadlineTimer& deadline);

    QTcpSocket& m_socket;
    qint64 m_maxFrameBytes;
    FrameBuffer m_frames;
    int m_frameTimeoutMs = 0;
    std::optional<QDeadlineTimer> m_frameDeadline;  // set while a frame is incomplete
};

}  // namespace qx::wire
