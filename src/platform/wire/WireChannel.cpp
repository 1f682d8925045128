#include "platform/wire/WireChannel.h"

#include "platform/wire/DecodeBudget.h"

#include <QTcpSocket>
#include <QThread>

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace qx::wire {

namespace {
// Long waits are cut into slices so that a stop request is seen promptly.
constexpr int kWaitSliceMs = 100;

int sliceOf(const QDeadlineTimer& deadline)
{
    if (deadline.isForever()) return kWaitSliceMs;
    return int(std::min<qint64>(kWaitSliceMs, std::max<qint64>(0, deadline.remainingTime())));
}
}  // namespace

WireChannel::WireChannel(QTcpSocket& socket, qint64 maxFrameBytes)
    : m_socket(socket), m_maxFrameBytes(maxFrameBytes), m_frames(maxFrameBytes)
{}

void WireChannel::setMaxFrameBytes(qint64 bytes)
{
    m_maxFrameBytes = bytes;
    m_frames.setMaxFrameBytes(bytes);
}

void WireChannel::checkConnected() const
{
    if (m_socket.state() != QAbstractSocket::ConnectedState)
        throw WireError(QStringLiteral("Connection closed (%1)").arg(m_socket.errorString()));
}

qint64 WireChannel::sendDirect(const QByteArray& frame)
{
    // Only when nothing waits in the socket's own buffer, so bytes keep their order.
    if (m_socket.bytesToWrite() > 0) return 0;
    const int descriptor = int(m_socket.socketDescriptor());
    qint64 sent = 0;
    while (sent < frame.size()) {
        const ssize_t n =
            ::send(descriptor, frame.constData() + sent, size_t(frame.size() - sent), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += n;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            break;  // the rest goes through the socket's buffer
        } else {
            throw WireError(QStringLiteral("Cannot send: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
        }
    }
    return sent;
}

void WireChannel::send(const Message& message, QDeadlineTimer deadline, DecodeClaim* claim)
{
    const QByteArray frame = encodeFrame(message, m_maxFrameBytes);
    if (claim) claim->take(frame.size());
    checkConnected();
    // A frame the kernel takes at once (every small one) leaves straight from
    // here: through the socket's buffer it cost a copy, a wait for the socket
    // to be writable and wake-ups of this thread's event dispatcher.
    const qint64 sent = sendDirect(frame);
    const qint64 rest = frame.size() - sent;
    if (rest > 0 && m_socket.write(frame.constData() + sent, rest) != rest)
        throw WireError(QStringLiteral("Cannot send: %1").arg(m_socket.errorString()));
    while (m_socket.bytesToWrite() > 0) {
        if (deadline.hasExpired()) throw WireError(QStringLiteral("Timed out while sending"));
        if (!m_socket.waitForBytesWritten(sliceOf(deadline))) checkConnected();
    }
}

bool WireChannel::readAvailable()
{
    if (m_socket.bytesAvailable() <= 0) return false;
    m_frames.readFrom(m_socket);
    return true;
}

void WireChannel::checkFrameTime()
{
    if (m_frameTimeoutMs <= 0 || m_frames.pendingBytes() == 0) {
        m_frameDeadline.reset();
        return;
    }
    if (!m_frameDeadline) m_frameDeadline = QDeadlineTimer(m_frameTimeoutMs);
    if (m_frameDeadline->hasExpired())
        throw WireError(QStringLiteral("A frame was not completed within %1 seconds").arg(m_frameTimeoutMs / 1000.0));
}

void WireChannel::waitForBytes(const QDeadlineTimer& deadline)
{
    // Bytes the budget cannot hold yet stay with the socket: wait for the
    // budget, not for the peer.
    if (m_frames.starved()) {
        QThread::msleep(quint64(sliceOf(deadline)));
        return;
    }
    if (!m_socket.waitForReadyRead(sliceOf(deadline)) && m_socket.bytesAvailable() == 0) checkConnected();
}

Message WireChannel::receive(QDeadlineTimer deadline, const std::atomic_bool* stop, DecodeClaim* claim)
{
    for (;;) {
        readAvailable();
        if (auto payload = m_frames.takeFrame()) {
            m_frameDeadline.reset();
            return decodeMessage(*payload, m_maxFrameBytes, claim);
        }
        if (stop && stop->load()) throw WireError(QStringLiteral("Stopped"));
        checkFrameTime();
        if (deadline.hasExpired()) throw WireError(QStringLiteral("Timed out waiting for an answer"));
        waitForBytes(deadline);
    }
}

}  // namespace qx::wire
