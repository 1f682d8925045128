#include "auth/CredentialStore.h"
#include "platform/wire/ChallengeResponse.h"

#include <gtest/gtest.h>

using namespace qx::auth;

namespace {
constexpr int kFast = kMinIterations;
}

TEST(ChallengeResponse, RightPasswordAnswersWrongPasswordDoesNot)
{
    const QString stored = hashPassword(QStringLiteral("right"), kFast);
    const LoginChallenge challenge = makeChallenge(stored, QStringLiteral("DS"), QByteArray(32, 's'));
    EXPECT_EQ(challenge.iterations, kFast);

    const auto good = answerChallenge(QStringLiteral("right"), challenge);
    const auto bad = answerChallenge(QStringLiteral("wrong"), challenge);
    ASSERT_TRUE(good && bad);
    EXPECT_TRUE(checkAnswer(stored, challenge.nonce, *good));
    EXPECT_FALSE(checkAnswer(stored, challenge.nonce, *bad));
}

TEST(ChallengeResponse, AnswerDoesNotContainOrRevealThePassword)
{
    const QString stored = hashPassword(QStringLiteral("right"), kFast);
    const LoginChallenge challenge = makeChallenge(stored, QStringLiteral("DS"), QByteArray(32, 's'));
    const QByteArray answer = *answerChallenge(QStringLiteral("right"), challenge);
    EXPECT_FALSE(answer.contains("right"));
    EXPECT_NE(answer, parsePasswordHash(stored)->key);  // not the replayable key itself
}

TEST(ChallengeResponse, AnswerIsBoundToItsNonce)
{
    const QString stored = hashPassword(QStringLiteral("right"), kFast);
    const LoginChallenge first = makeChallenge(stored, QStringLiteral("DS"), QByteArray(32, 's'));
    const LoginChallenge second = makeChallenge(stored, QStringLiteral("DS"), QByteArray(32, 's'));
    EXPECT_NE(first.nonce, second.nonce);
    const QByteArray captured = *answerChallenge(QStringLiteral("right"), first);
    EXPECT_FALSE(checkAnswer(stored, second.nonce, captured));
}

TEST(ChallengeResponse, UnknownUserGetsAStableDecoyAndNeverPasses)
{
    const QByteArray secret(32, 's');
    const LoginChallenge a = makeChallenge(std::nullopt, QStringLiteral("ghost"), secret);
    const LoginChallenge b = makeChallenge(std::nullopt, QStringLiteral(" ghost "), secret);
    const LoginChallenge other = makeChallenge(std::nullopt, QStringLiteral("phantom"), secret);
    const LoginChallenge otherServer = makeChallenge(std::nullopt, QStringLiteral("ghost"), QByteArray(32, 't'));
    EXPECT_EQ(a.salt, b.salt);
    EXPECT_NE(a.salt, other.salt);
    EXPECT_NE(a.salt, otherServer.salt);
    EXPECT_EQ(a.salt.size(), kSaltBytes);
    EXPECT_EQ(a.iterations, kDefaultIterations);
    EXPECT_FALSE(checkAnswer(std::nullopt, a.nonce, QByteArray(32, 'x')));
}

TEST(ChallengeResponse, UnreadableStoredHashNeverPasses)
{
    // A clear-text or foreign value in the users table must not let anyone in,
    // not even with that very text as password.
    const std::optional<QString> stored = QStringLiteral("plaintext");
    const LoginChallenge challenge = makeChallenge(stored, QStringLiteral("DS"), QByteArray(32, 's'));
    const auto answer = answerChallenge(QStringLiteral("plaintext"), challenge);
    ASSERT_TRUE(answer);
    EXPECT_FALSE(checkAnswer(stored, challenge.nonce, *answer));
}

TEST(ChallengeResponse, ClientRefusesChallengesThatWeakenOrStallTheAnswer)
{
    LoginChallenge challenge{makeNonce(), QByteArray("salt"), kMinIterations - 1};
    EXPECT_FALSE(answerChallenge(QStringLiteral("pw"), challenge));
    challenge.iterations = kMaxIterations + 1;
    EXPECT_FALSE(answerChallenge(QStringLiteral("pw"), challenge));
    challenge.iterations = kFast;
    challenge.nonce = QByteArray(4, 'n');  // a short nonce could be replayed
    EXPECT_FALSE(answerChallenge(QStringLiteral("pw"), challenge));
    challenge.nonce = makeNonce();
    challenge.salt.clear();
    EXPECT_FALSE(answerChallenge(QStringLiteral("pw"), challenge));
}

TEST(CredentialStore, MemoryStoreAnswersKnownUsersOnly)
{
    MemoryCredentialStore store;
    store.setStoredHash(QStringLiteral("DS"), QStringLiteral("h"));
    EXPECT_EQ(store.storedHash(QStringLiteral("DS")), QStringLiteral("h"));
    EXPECT_FALSE(store.storedHash(QStringLiteral("ds")));
}
