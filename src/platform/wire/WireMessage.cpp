/*
 * Turns the session's messages into payloads and frames and back, and collects received bytes
 * until a whole frame is there. The Encoder visitor writes the protocol version, a type tag and
 * then each field in a fixed order, and readBody reads the same fields in the same order.
 * decodeMessage checks the version, reads one body and rejects any bytes left over. FrameBuffer
 * takes memory for held bytes from an optional budget, in slices, and gives back whatever it drew
 * but no longer holds once a payload is handed out.
 */
#include "platform/wire/WireMessage.h"
#include "platform/wire/DecodeBudget.h"

#include <QIODevice>
#include <QtEndian>
#include <algorithm>

namespace qx {

WireError::WireError(const QString& message) : std::runtime_error(message.toStdString()) {}

namespace wire {

namespace {
// Tags count up from 1 in declaration order. Encoder writes them and readBody switches on them, so
// reordering or inserting a tag changes the wire format.
enum Type : quint8 {
    TypeLoginRequest = 1,
    TypeLoginChallenge,
    TypeLoginAnswer,
    TypeLoginResult,
    TypeCallRequest,
    TypeCallReply,
};

// Only the byte limit is set. Depth and element limits keep their defaults, and there is no claim.
VariantStreamLimits limitsFor(qint64 maxBytes)
{
    VariantStreamLimits limits;
    limits.maxBytes = maxBytes;
    return limits;
}

void writeList(VariantWriter& w, const VariantList& items)
{
    w.writeUInt32(quint32(items.size()));
    for (const Variant& item : items) w.writeVariant(item);
}

// claimElements runs before reserve, so a hostile count such as 0xFFFFFFFF is refused unless the
// input could hold that many elements, and reserve never allocates for it.
VariantList readList(VariantReader& r)
{
    const quint32 count = r.readUInt32();
    r.claimElements(count);
    VariantList items;
    items.reserve(count);
    for (quint32 i = 0; i < count; ++i) items.append(r.readVariant());
    return items;
}

struct Encoder {
    VariantWriter& w;
    // Each writer's field order must match its case in readBody exactly, because nothing on the
    // wire names the fields.
    void operator()(const LoginRequest& m)
    {
        w.writeUInt8(TypeLoginRequest);
        w.writeString(m.user);
        w.writeString(m.serverName);
        w.writeBytes(m.clientNonce);
        w.writeString(m.company);
        w.writeBytes(m.ticket);
    }
    void operator()(const LoginChallenge& m)
    {
        w.writeUInt8(TypeLoginChallenge);
        w.writeBytes(m.nonce);
        w.writeBytes(m.salt);
        w.writeInt32(m.iterations);
    }
    void operator()(const LoginAnswer& m)
    {
        w.writeUInt8(TypeLoginAnswer);
        w.writeBytes(m.proof);
    }
    void operator()(const LoginResult& m)
    {
        w.writeUInt8(TypeLoginResult);
        w.writeUInt8(m.accepted ? 1 : 0);
        w.writeString(m.error);
        w.writeBytes(m.serverSignature);
        w.writeBytes(m.ticket);
        w.writeBytes(m.wrappedTicketKey);
    }
    void operator()(const CallRequest& m)
    {
        w.writeUInt8(TypeCallRequest);
        w.writeUInt32(m.callId);
        w.writeUInt8(quint8(m.kind));
        w.writeString(m.member);
        writeList(w, m.args);
    }
    void operator()(const CallReply& m)
    {
        w.writeUInt8(TypeCallReply);
        w.writeUInt32(m.callId);
        w.writeUInt8(m.ok ? 1 : 0);
        w.writeVariant(m.result);
        // readBody reads this back as a count, then each index and value pair, and then the error
        // text.
        w.writeUInt32(quint32(m.changedArgs.size()));
        for (const auto& [index, value] : m.changedArgs) {
            w.writeInt32(index);
            w.writeVariant(value);
        }
        w.writeString(m.error);
    }
};

bool readFlag(VariantReader& r)
{
    const quint8 flag = r.readUInt8();
    // Only 0 and 1 are accepted, so each boolean has exactly one encoding.
    if (flag > 1) throw VariantError(QStringLiteral("Malformed message: flag byte %1").arg(flag));
    return flag == 1;
}

CallKind readKind(VariantReader& r)
{
    const quint8 kind = r.readUInt8();
    // This range check relies on the CallKind values being contiguous from Invoke to HasMember.
    if (kind < quint8(CallKind::Invoke) || kind > quint8(CallKind::HasMember))
        throw VariantError(QStringLiteral("Malformed message: call kind %1").arg(kind));
    return CallKind(kind);
}

Message readBody(VariantReader& r, quint8 type)
{
    switch (type) {
    case TypeLoginRequest: {
        LoginRequest m;
        m.user = r.readString();
        m.serverName = r.readString();
        m.clientNonce = r.readBytes();
        m.company = r.readString();
        m.ticket = r.readBytes();
        return m;
    }
    case TypeLoginChallenge: {
        LoginChallenge m;
        m.nonce = r.readBytes();
        m.salt = r.readBytes();
        m.iterations = r.readInt32();
        return m;
    }
    case TypeLoginAnswer: return LoginAnswer{r.readBytes()};
    case TypeLoginResult: {
        LoginResult m;
        m.accepted = readFlag(r);
        m.error = r.readString();
        m.serverSignature = r.readBytes();
        m.ticket = r.readBytes();
        m.wrappedTicketKey = r.readBytes();
        return m;
    }
    case TypeCallRequest: {
        CallRequest m;
        m.callId = r.readUInt32();
        m.kind = readKind(r);
        m.member = r.readString();
        m.args = readList(r);
        return m;
    }
    case TypeCallReply: {
        CallReply m;
        m.callId = r.readUInt32();
        m.ok = readFlag(r);
        m.result = r.readVariant();
        const quint32 changed = r.readUInt32();
        // The count is claimed as in readList before any pair is read.
        r.claimElements(changed);
        for (quint32 i = 0; i < changed; ++i) {
            const qint32 index = r.readInt32();
            m.changedArgs.append({index, r.readVariant()});
        }
        m.error = r.readString();
        return m;
    }
    default: throw VariantError(QStringLiteral("Malformed message: unknown type %1").arg(type));
    }
}
}  // namespace

QByteArray encodeMessage(const Message& message, qint64 maxBytes)
{
    VariantWriter writer(limitsFor(maxBytes));
    writer.writeUInt8(kProtocolVersion);
    std::visit(Encoder{writer}, message);
    return writer.take();
}

QByteArray encodeFrame(const Message& message, qint64 maxBytes)
{
    constexpr qint64 kPrefixBytes = 4;
    // The limit is raised by the prefix so the payload alone may reach maxBytes, as it may in
    // encodeMessage.
    VariantWriter writer(limitsFor(maxBytes + kPrefixBytes));
    writer.writeUInt32(0);  // the length, once known
    writer.writeUInt8(kProtocolVersion);
    std::visit(Encoder{writer}, message);
    QByteArray frame = writer.take();
    // The zero placeholder is overwritten with the payload length, for example a 10-byte frame
    // gets 6.
    qToLittleEndian(quint32(frame.size() - kPrefixBytes), frame.data());
    return frame;
}

Message decodeMessage(const QByteArray& payload, qint64 maxBytes, DecodeClaim* claim)
{
    VariantStreamLimits limits = limitsFor(maxBytes);
    limits.claim = claim;
    // The payload's own bytes are charged to the claim first. The reader then charges what it
    // decodes to the same claim.
    if (claim) claim->take(payload.size());
    VariantReader reader(payload, limits);
    const quint8 version = reader.readUInt8();
    if (version != kProtocolVersion) throw VariantError(QStringLiteral("Unsupported protocol version %1").arg(version));
    Message message = readBody(reader, reader.readUInt8());
    // A payload with bytes after its last field is malformed, even if its message read cleanly.
    reader.expectEnd();
    return message;
}

QByteArray framed(const QByteArray& payload)
{
    QByteArray frame(4, Qt::Uninitialized);
    qToLittleEndian(quint32(payload.size()), frame.data());
    return frame + payload;
}

FrameBuffer::~FrameBuffer()
{
    // Everything still drawn goes back, held or spare.
    if (m_budget) m_budget->give(m_drawn);
}

// How many of `bytes` more the buffer may hold: all of them, or what the
// budget can still spare. Drawn in slices so that reads do not contend for it.
qint64 FrameBuffer::grant(qint64 bytes)
{
    // Without a budget every byte is granted.
    if (!m_budget) return bytes;
    constexpr qint64 kSliceBytes = 64 * 1024;
    // spare is memory already drawn that the buffer does not yet use.
    const qint64 spare = m_drawn - m_buffer.size();
    const qint64 missing = bytes - spare;
    if (missing <= 0) return bytes;
    // A full slice of at least 64 KiB is tried first, then just the missing amount. For example,
    // 1000 bytes with 200 spare leaves 800 missing, so 65536 is tried and then 800.
    for (const qint64 draw : {std::max(missing, kSliceBytes), missing}) {
        if (m_budget->tryTake(draw)) {
            m_drawn += draw;
            return bytes;
        }
    }
    // When neither draw succeeds, only what is already drawn is granted, which may be nothing.
    return spare;
}

void FrameBuffer::release()
{
    // Afterwards m_drawn equals the buffer size, so the held bytes stay charged and the surplus is
    // freed.
    if (!m_budget || m_drawn <= m_buffer.size()) return;
    m_budget->give(m_drawn - m_buffer.size());
    m_drawn = m_buffer.size();
}

void FrameBuffer::append(const QByteArray& bytes)
{
    // append is all or nothing: a partial grant adds no bytes.
    if (grant(bytes.size()) < bytes.size())
        throw WireError(QStringLiteral("The server is busy with other large requests; try again later"));
    m_buffer.append(bytes);
}

void FrameBuffer::readFrom(QIODevice& device)
{
    const qint64 available = device.bytesAvailable();
    if (available <= 0) return;
    const qint64 wanted = grant(available);
    // A partial grant leaves the rest in the device, and the caller then waits for the budget.
    m_starved = wanted < available;
    if (wanted <= 0) return;
    const qsizetype held = m_buffer.size();
    m_buffer.resize(held + wanted);
    const qint64 read = device.read(m_buffer.data() + held, wanted);
    // The buffer shrinks to what was actually read, and a failed read counts as zero. The surplus
    // stays drawn until release.
    m_buffer.resize(held + qMax<qint64>(read, 0));
}

std::optional<QByteArray> FrameBuffer::takeFrame()
{
    if (m_buffer.size() < 4) return std::nullopt;
    // The length is read as an unsigned 32-bit value into a qint64, so it is never negative.
    const qint64 length = qFromLittleEndian<quint32>(m_buffer.constData());
    // The limit is checked on the prefix alone, before any of the body is buffered.
    if (length > m_maxFrameBytes)
        throw WireError(QStringLiteral("Frame of %1 bytes exceeds the limit of %2").arg(length).arg(m_maxFrameBytes));
    if (m_buffer.size() - 4 < length) return std::nullopt;
    QByteArray payload;
    // Moving the buffer avoids copying the payload. m_buffer is reassigned so it is a valid empty
    // array again.
    if (m_buffer.size() - 4 == length) {  // the usual case: one whole frame, taken without a copy
        payload = std::move(m_buffer);
        m_buffer = QByteArray();
        payload.remove(0, 4);
    } else {
        // Bytes of the next frame stay in the buffer for the next call.
        payload = m_buffer.mid(4, length);
        m_buffer.remove(0, 4 + length);
    }
    // The payload is the decoder's to account for from here on.
    release();
    return payload;
}

}  // namespace wire
}  // namespace qx
