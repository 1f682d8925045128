// Mutated frames against the wire decoder: every payload is either decoded
// into a message that encodes again, or refused with VariantError, within a
// decode budget that is whole again once the message is gone.

#include "Mutator.h"

#include "platform/wire/DecodeBudget.h"
#include "platform/wire/WireMessage.h"

#include <gtest/gtest.h>

using namespace qx;
using namespace qx::wire;

namespace {

// Encoded payloads of several message kinds, with nested arrays, a two-index array, a 64-bit
// integer beyond 32 bits, a double, null, a boolean and a code-page string, as starting points for
// mutation.
QList<QByteArray> samples()
{
    VariantArray grid(0, 1, 0, 2);
    grid.at(1, 2) = Variant(QStringLiteral("格"));
    const QList<Message> messages = {
        LoginRequest{QStringLiteral("ADMIN"), QStringLiteral("SrvIS01S.Class1"), QByteArray(32, 'c'), {}, {}},
        LoginAnswer{QByteArray(32, 'a')},
        CallRequest{7,
                    CallKind::Invoke,
                    QStringLiteral("AS_DataRequest"),
                    {QStringLiteral("pvdMain"), Variant::array({QStringLiteral("MB001 = '5A'"), Variant()})}},
        CallRequest{8,
                    CallKind::Invoke,
                    QStringLiteral("SimpleSql"),
                    {Variant(grid), Variant(qint64(1) << 40), Variant(2.5), Variant::null(), Variant(true),
                     Variant::fromCodePage("\xd6\xd0", 936)}},
        CallReply{9, true, Variant::array({1, 2, 3}), {}, QString()},
    };
    QList<QByteArray> encoded;
    for (const Message& m : messages) encoded << encodeMessage(m);
    return encoded;
}

TEST(WireFuzz, EveryPayloadIsDecodedOrRefusedWithinTheBudget)
{
    const QList<QByteArray> seeds = samples();
    // Dictionary words of four bytes, all bits set, all clear, and little-endian 1, so inserted
    // words give extreme values wherever they land on a count or length.
    fuzz::Mutator mutator(seeds, {QByteArray(4, '\xff'), QByteArray(4, '\0'), QByteArray("\x01\x00\x00\x00", 4)},
                          fuzz::seed());
    DecodeBudget budget(1024 * 1024);
    int decoded = 0;
    const int runs = fuzz::iterations(100000);
    for (int i = 0; i < runs; ++i) {
        const QByteArray payload = mutator.next();
        try {
            // The claim is scoped to the try block, so it is released whether decoding succeeds or
            // throws; the check after the block finds any bytes left charged.
            DecodeClaim claim(budget);
            const Message message = decodeMessage(payload, kMaxFrameBytes, &claim);
            // Whatever decodes must encode again; any exception other than VariantError fails the
            // run.
            encodeMessage(message);
            ++decoded;
        } catch (const VariantError&) {
            // Refused: the expected answer to most mutations.
        } catch (const std::exception& e) {
            FAIL() << "seed " << fuzz::seed() << " run " << i << " threw " << e.what() << ": "
                   << payload.toHex().constData();
        }
        ASSERT_EQ(budget.inUse(), 0) << "run " << i;
    }
    // At least one mutation must still decode, or only the refusals were exercised.
    EXPECT_GT(decoded, 0);
}

}  // namespace
