/*
 * Checks the wire codec end to end: each sample message must survive encodeMessage then
 * decodeMessage field for field, and encodeFrame must give the same bytes as framed() of the
 * payload. Every proper prefix, a trailing byte, a bad header or field, or an impossible count is
 * refused with VariantError, as are objects in arguments and payloads over a given limit.
 * FrameBuffer is fed byte streams to show that it cuts frames at their length headers and refuses
 * an oversized header before its payload arrives. It also charges the bytes it holds to a shared
 * DecodeBudget until each frame is taken.
 */
#include "platform/core/Dispatch.h"
#include "platform/wire/DecodeBudget.h"
#include "platform/wire/WireMessage.h"

#include <QtEndian>

#include <gtest/gtest.h>

using namespace qx;
using namespace qx::wire;

namespace {

// One value of each message kind, with optional fields both empty and filled and with non-ASCII
// text, so the round-trip and truncation tests reach the encoding of every field.
QList<Message> sampleMessages()
{
    CallReply reply;
    reply.callId = 7;
    reply.ok = true;
    reply.result = Variant::array({Variant(1), Variant::null()});
    // Pairs of argument index and new value; index 3 carries a default Variant, so an empty value
    // must round-trip too.
    reply.changedArgs = {{1, Variant(QStringLiteral("写回"))}, {3, Variant()}};
    // A failed reply: ok keeps its default and only error is set.
    CallReply failure;
    failure.callId = 8;
    failure.error = QStringLiteral("Table ACTMA not found");
    return {
        LoginRequest{QStringLiteral("李四"), QStringLiteral("SrvIS01S.Class1"), QByteArray(32, 'c'), {}, {}},
        LoginRequest{QStringLiteral("DS"), QString(), QByteArray(32, 'c'), QStringLiteral("01"), QByteArray(57, 't')},
        LoginChallenge{QByteArray(32, 'n'), QByteArray(16, 's'), 100000},
        LoginAnswer{QByteArray(32, 'a')},
        LoginResult{false, QStringLiteral("Invalid user name or password"), {}, {}, {}},
        LoginResult{true, QString(), QByteArray(32, 'v'), {}, {}},
        LoginResult{true, QString(), QByteArray(32, 'v'), QByteArray(57, 't'), QByteArray(32, 'k')},
        CallRequest{42, CallKind::Put, QStringLiteral("Counter"), {Variant(5)}},
        CallRequest{
            43, CallKind::Invoke, QStringLiteral("Connect"), {Variant::array({"KPVI42", "DS", "01", "", true, false})}},
        reply,
        failure,
    };
}

// Equality of two messages of the same alternative, field by field.
bool sameMessage(const Message& a, const Message& b)
{
    // Equal indices make each std::get below match the get_if that selected its branch.
    if (a.index() != b.index()) return false;
    if (auto* x = std::get_if<LoginRequest>(&a)) {
        auto& y = std::get<LoginRequest>(b);
        return x->user == y.user && x->serverName == y.serverName && x->clientNonce == y.clientNonce &&
               x->company == y.company && x->ticket == y.ticket;
    }
    if (auto* x = std::get_if<LoginChallenge>(&a)) {
        auto& y = std::get<LoginChallenge>(b);
        return x->nonce == y.nonce && x->salt == y.salt && x->iterations == y.iterations;
    }
    if (auto* x = std::get_if<LoginAnswer>(&a)) return x->proof == std::get<LoginAnswer>(b).proof;
    if (auto* x = std::get_if<LoginResult>(&a)) {
        auto& y = std::get<LoginResult>(b);
        return x->accepted == y.accepted && x->error == y.error && x->serverSignature == y.serverSignature &&
               x->ticket == y.ticket && x->wrappedTicketKey == y.wrappedTicketKey;
    }
    if (auto* x = std::get_if<CallRequest>(&a)) {
        auto& y = std::get<CallRequest>(b);
        return x->callId == y.callId && x->kind == y.kind && x->member == y.member && x->args == y.args;
    }
    // Reached only after the alternatives above are ruled out; std::get throws
    // std::bad_variant_access if a holds one not tested here.
    auto& x = std::get<CallReply>(a);
    auto& y = std::get<CallReply>(b);
    return x.callId == y.callId && x.ok == y.ok && x.result == y.result && x.changedArgs == y.changedArgs &&
           x.error == y.error;
}

// Four bytes, little-endian: the layout the frame tests use for a length header and the message
// test for an argument count.
QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

}  // namespace

TEST(WireMessage, EveryMessageRoundTrips)
{
    for (const Message& m : sampleMessages()) {
        // The index is printed so that a failure names the alternative.
        EXPECT_TRUE(sameMessage(decodeMessage(encodeMessage(m)), m)) << "message type " << m.index();
        // Written as a frame at once, the bytes are the same.
        EXPECT_EQ(encodeFrame(m), framed(encodeMessage(m))) << "message type " << m.index();
    }
}

TEST(WireMessage, EveryTruncationAndAnyTrailingByteIsRejected)
{
    for (const Message& m : sampleMessages()) {
        const QByteArray payload = encodeMessage(m);
        // Each proper prefix, from the empty payload up to one byte short, must throw; a 10-byte
        // payload gives ten cases, n = 0 to 9.
        for (qsizetype n = 0; n < payload.size(); ++n)
            EXPECT_THROW(decodeMessage(payload.left(n)), VariantError) << "type " << m.index() << ", " << n;
        // One extra zero byte must throw as well, so a payload is accepted only when it is
        // consumed exactly.
        EXPECT_THROW(decodeMessage(payload + '\0'), VariantError);
    }
}

TEST(WireMessage, MalformedHeadersAndFieldsAreRejected)
{
    const QByteArray call = encodeMessage(CallRequest{1, CallKind::Invoke, QStringLiteral("Echo"), {}});
    QByteArray otherVersion = call;
    // Byte 0 is the protocol version; one above kProtocolVersion must be refused rather than read.
    otherVersion[0] = char(kProtocolVersion + 1);
    QByteArray unknownType = call;
    unknownType[1] = char(99);
    QByteArray badKind = call;
    badKind[6] = char(9);  // version, type, 4 bytes call id, kind
    QByteArray badFlag = encodeMessage(LoginResult{true, QString(), {}, {}, {}});
    // Byte 2 of a LoginResult, right after version and type, holds accepted; 2 is not a value the
    // flag may take.
    badFlag[2] = char(2);
    // A call claiming four billion arguments in a few bytes.
    const QByteArray hugeList = call.left(call.size() - 4) + le32(0xFFFFFFFFu);
    const struct {
        const char* what;
        QByteArray payload;
    } cases[] = {{"version", otherVersion},
                 {"type", unknownType},
                 {"kind", badKind},
                 {"flag", badFlag},
                 {"argument count", hugeList}};
    for (const auto& c : cases) EXPECT_THROW(decodeMessage(c.payload), VariantError) << c.what;
}

TEST(WireMessage, ObjectsInArgumentsCannotBeEncoded)
{
    const Variant object(DispatchPtr(std::make_shared<DispatchObject>(QStringLiteral("X.Y"))));
    EXPECT_THROW(encodeMessage(CallRequest{1, CallKind::Invoke, QStringLiteral("Echo"), {object}}), VariantError);
}

TEST(WireMessage, SizeLimitAppliesToBothDirections)
{
    // A 600-character string makes the encoded payload larger than the 1000-byte limit used below.
    const CallRequest big{1, CallKind::Invoke, QStringLiteral("Echo"), {Variant(QString(600, 'x'))}};
    EXPECT_THROW(encodeMessage(big, 1000), VariantError);
    EXPECT_THROW(encodeFrame(big, 1000), VariantError);
    const QByteArray payload = encodeMessage(big);
    // The limit counts the payload alone, not the header, and is inclusive: exactly payload.size()
    // passes, one less throws.
    EXPECT_NO_THROW(encodeFrame(big, payload.size()));
    EXPECT_THROW(encodeFrame(big, payload.size() - 1), VariantError);
    // Decoding enforces the same limit on incoming bytes.
    EXPECT_THROW(decodeMessage(payload, 1000), VariantError);
}

TEST(FrameBuffer, CutsFramesAcrossAndWithinChunks)
{
    const QByteArray first = framed("abc");
    const QByteArray second = framed(QByteArray());
    const QByteArray third = framed("defgh");
    const QByteArray stream = first + second + third;

    // kMaxFrameBytes is far above these small frames, so only the cutting is tested.
    FrameBuffer buffer(kMaxFrameBytes);
    QList<QByteArray> frames;
    for (char byte : stream) {  // worst case: one byte at a time
        buffer.append(QByteArray(1, byte));
        while (auto frame = buffer.takeFrame()) frames.append(*frame);
    }
    // The empty second frame comes out as an empty QByteArray, distinct from the empty optional
    // that takeFrame returns when no whole frame is held.
    EXPECT_EQ(frames, (QList<QByteArray>{"abc", "", "defgh"}));

    FrameBuffer whole(kMaxFrameBytes);
    whole.append(stream);
    EXPECT_EQ(whole.takeFrame(), QByteArray("abc"));
    EXPECT_EQ(whole.takeFrame(), QByteArray());
    EXPECT_EQ(whole.takeFrame(), QByteArray("defgh"));
    // Every byte was consumed, so no partial frame remains.
    EXPECT_FALSE(whole.takeFrame());
}

TEST(FrameBuffer, OversizedFrameIsRefusedFromItsHeaderAlone)
{
    FrameBuffer buffer(kMaxLoginFrameBytes);
    buffer.append(le32(kMaxLoginFrameBytes + 1));  // no payload bytes sent yet
    // The length alone exceeds the limit, so takeFrame throws WireError without waiting for any
    // payload.
    EXPECT_THROW(buffer.takeFrame(), WireError);

    FrameBuffer atLimit(16);
    atLimit.append(le32(16) + QByteArray(16, 'x'));
    // A frame of exactly the limit is accepted.
    EXPECT_EQ(atLimit.takeFrame(), QByteArray(16, 'x'));
}

TEST(FrameBuffer, BytesHeldCountAgainstItsBudgetUntilTheirFrameIsTaken)
{
    DecodeBudget budget(100);
    {
        FrameBuffer buffer(kMaxFrameBytes);
        buffer.setBudget(&budget);
        // The header and 40 of the 60 promised bytes: 4 + 40 = 44 bytes held and charged.
        buffer.append(le32(60) + QByteArray(40, 'x'));
        EXPECT_EQ(budget.inUse(), 44);
        // What the budget cannot hold is refused, and the bytes held stay.
        FrameBuffer other(kMaxFrameBytes);
        other.setBudget(&budget);
        // 44 + 57 = 101 exceeds the budget of 100 and throws; 56 brings the total to exactly 100
        // and is taken.
        EXPECT_THROW(other.append(QByteArray(57, 'y')), WireError);
        other.append(QByteArray(56, 'y'));
        EXPECT_EQ(budget.inUse(), 100);
        // Appending nothing costs nothing even with the budget full, but 20 more bytes would
        // exceed it.
        buffer.append(QByteArray(0, 'x'));
        EXPECT_THROW(buffer.append(QByteArray(20, 'x')), WireError);
        // Only 40 of the 60 payload bytes are held, so no frame is complete.
        EXPECT_FALSE(buffer.takeFrame());
    }
    EXPECT_EQ(budget.inUse(), 0);  // buffers give back what they held
    FrameBuffer buffer(kMaxFrameBytes);
    buffer.setBudget(&budget);
    // 24 bytes are charged while held; taking the frame releases all of them, header included.
    buffer.append(le32(20) + QByteArray(20, 'x'));
    EXPECT_EQ(buffer.takeFrame(), QByteArray(20, 'x'));
    EXPECT_EQ(budget.inUse(), 0);  // the payload is the decoder's to count
}
