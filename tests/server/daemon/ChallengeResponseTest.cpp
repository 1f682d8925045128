/*
 * Exercises the challenge-response login. The server keeps the verifier that hashPassword makes
 * and sends a LoginChallenge from makeChallenge. The client answers it with answerChallenge, using
 * its password and nonce. checkProof then tests the proof against the stored verifier and the auth
 * message, and on success returns the server signature the client expects. The tests show that a
 * proof is tied to both nonces and the user, that unknown users get a stable decoy challenge, that
 * unreadable stored values and weak challenges are refused, and that MemoryCredentialStore answers
 * exact user names only.
 */
#include "auth/CredentialStore.h"
#include "platform/wire/ChallengeResponse.h"

#include <gtest/gtest.h>

using namespace qx::auth;

namespace {
// The lowest iteration count allowed, so that hashing stays quick in tests.
constexpr int kFast = kMinIterations;
const QString kUser = QStringLiteral("DS");

// One login as client and server see it.
struct Exchange {
    // Members are initialised in declaration order, so stored is hashed before challenge is built
    // from it. The server secret is a fixed 32 bytes of 's'.
    QString stored = hashPassword(QStringLiteral("right"), kFast);
    QByteArray clientNonce = makeNonce();
    LoginChallenge challenge = makeChallenge(stored, kUser, QByteArray(32, 's'));

    // The message both sides sign, built from the user, the client nonce and the challenge.
    QByteArray message() const { return authMessage(kUser, clientNonce, challenge); }
    // Empty when the client refuses the challenge; see
    // ClientRefusesChallengesThatWeakenOrStallTheLogin.
    std::optional<ClientProof> answer(const QString& password) const
    {
        return answerChallenge(password, kUser, clientNonce, challenge);
    }
};
}  // namespace

TEST(ChallengeResponse, RightPasswordProvesWrongPasswordDoesNot)
{
    const Exchange login;
    EXPECT_EQ(login.challenge.iterations, kFast);
    const auto good = login.answer(QStringLiteral("right"));
    const auto bad = login.answer(QStringLiteral("wrong"));
    ASSERT_TRUE(good && bad);
    // A good proof yields exactly the signature the client computed, and a bad one yields an empty
    // result.
    EXPECT_EQ(checkProof(login.stored, login.message(), good->proof), good->serverSignature);
    EXPECT_FALSE(checkProof(login.stored, login.message(), bad->proof));
}

TEST(ChallengeResponse, ProofIsBoundToBothNoncesAndTheUser)
{
    const Exchange login;
    const QByteArray proof = login.answer(QStringLiteral("right"))->proof;

    // Each copy differs from login in one nonce only, standing for the recorded proof replayed
    // into a new exchange.
    Exchange otherServerNonce = login;
    otherServerNonce.challenge.nonce = makeNonce();
    Exchange otherClientNonce = login;
    otherClientNonce.clientNonce = makeNonce();
    for (const Exchange& replay : {otherServerNonce, otherClientNonce})
        EXPECT_FALSE(checkProof(replay.stored, replay.message(), proof));
    // The same proof checked against the message for user "DT" instead of "DS" fails.
    EXPECT_FALSE(
        checkProof(login.stored, authMessage(QStringLiteral("DT"), login.clientNonce, login.challenge), proof));
    // The same user however padded signs the same message.
    EXPECT_EQ(authMessage(QStringLiteral(" DS "), login.clientNonce, login.challenge), login.message());
}

TEST(ChallengeResponse, TheServerSignatureNeedsTheVerifier)
{
    const Exchange login;
    const auto proof = login.answer(QStringLiteral("right"));
    // Another user's verifier, or another password's, signs differently.
    const Exchange other;
    const auto otherProof = other.answer(QStringLiteral("right"));
    EXPECT_NE(proof->serverSignature, otherProof->serverSignature);
    // A wrong password also leads to a signature different from the right one's.
    EXPECT_NE(proof->serverSignature, login.answer(QStringLiteral("wrong"))->serverSignature);
}

TEST(ChallengeResponse, ProofDoesNotContainOrRevealThePassword)
{
    const Exchange login;
    const ClientProof proof = *login.answer(QStringLiteral("right"));
    EXPECT_FALSE(proof.proof.contains("right"));
    // Nor does it equal the storedKey parsed from the stored verifier.
    EXPECT_NE(proof.proof, parsePasswordVerifier(login.stored)->storedKey);
}

TEST(ChallengeResponse, UnknownUserGetsAStableDecoyAndNeverPasses)
{
    const QByteArray secret(32, 's');
    // With no stored verifier, the decoy salt depends on the trimmed user name and the server
    // secret. " ghost " matches "ghost", while another name or another secret gives another salt.
    // The decoy has kSaltBytes of salt and the default iteration count, and checkProof with no
    // verifier fails.
    const LoginChallenge a = makeChallenge(std::nullopt, QStringLiteral("ghost"), secret);
    const LoginChallenge b = makeChallenge(std::nullopt, QStringLiteral(" ghost "), secret);
    const LoginChallenge other = makeChallenge(std::nullopt, QStringLiteral("phantom"), secret);
    const LoginChallenge otherServer = makeChallenge(std::nullopt, QStringLiteral("ghost"), QByteArray(32, 't'));
    EXPECT_EQ(a.salt, b.salt);
    EXPECT_NE(a.salt, other.salt);
    EXPECT_NE(a.salt, otherServer.salt);
    EXPECT_EQ(a.salt.size(), kSaltBytes);
    EXPECT_EQ(a.iterations, kDefaultIterations);
    EXPECT_FALSE(checkProof(std::nullopt, authMessage(QStringLiteral("ghost"), makeNonce(), a), QByteArray(32, 'x')));
}

TEST(ChallengeResponse, UnreadableStoredVerifierNeverPasses)
{
    // A clear-text or foreign value in the users table must not let anyone in,
    // not even with that very text as password.
    Exchange login;
    // The client answers even this challenge, so the refusal has to come from checkProof reading
    // the stored value.
    login.stored = QStringLiteral("plaintext");
    login.challenge = makeChallenge(login.stored, kUser, QByteArray(32, 's'));
    const auto proof = login.answer(QStringLiteral("plaintext"));
    ASSERT_TRUE(proof);
    EXPECT_FALSE(checkProof(login.stored, login.message(), proof->proof));
}

TEST(ChallengeResponse, ClientRefusesChallengesThatWeakenOrStallTheLogin)
{
    // The fields are nonce, salt and iterations. Each step breaks one of them: iterations one
    // below the minimum, then one above the maximum, then a short nonce, then an empty salt. The
    // challenge is only answered once all three are valid again.
    LoginChallenge challenge{makeNonce(), QByteArray("salt"), kMinIterations - 1};
    const QByteArray clientNonce = makeNonce();
    auto answers = [&] { return answerChallenge(QStringLiteral("pw"), kUser, clientNonce, challenge).has_value(); };
    EXPECT_FALSE(answers());
    challenge.iterations = kMaxIterations + 1;
    EXPECT_FALSE(answers());
    challenge.iterations = kFast;
    challenge.nonce = QByteArray(4, 'n');  // a short nonce could be replayed
    EXPECT_FALSE(answers());
    challenge.nonce = makeNonce();
    challenge.salt.clear();
    EXPECT_FALSE(answers());
    challenge.salt = QByteArray("salt");
    EXPECT_TRUE(answers());
}

TEST(ChallengeResponse, NoncesMustBeFreshSized)
{
    EXPECT_TRUE(isAcceptableNonce(makeNonce()));
    // Lengths just outside kNonceBytes..kMaxNonceBytes are refused, and two fresh nonces differ.
    EXPECT_FALSE(isAcceptableNonce(QByteArray(kNonceBytes - 1, 'n')));
    EXPECT_FALSE(isAcceptableNonce(QByteArray(kMaxNonceBytes + 1, 'n')));
    EXPECT_NE(makeNonce(), makeNonce());
}

TEST(CredentialStore, MemoryStoreAnswersKnownUsersOnly)
{
    MemoryCredentialStore store;
    store.setStoredHash(QStringLiteral("DS"), QStringLiteral("h"));
    EXPECT_EQ(store.storedHash(QStringLiteral("DS")), QStringLiteral("h"));
    // Lookup matches the user name exactly, so "ds" finds nothing.
    EXPECT_FALSE(store.storedHash(QStringLiteral("ds")));
}
