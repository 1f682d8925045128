// The login over TCP against what the server stores of a password: whoever
// reads a user's verifier from the database still cannot log in, a captured
// proof is worth nothing on another connection, stored hashes of the old
// form (which did log in by themselves) are converted without anyone's
// password, and a client unmasks a server that does not hold its verifier.

#include "RawSession.h"
#include "RealServerDaemon.h"
#include "server/LegacyPasswordHashes.h"
#include "server/ServerTestSupport.h"

#include "core/UserCredentialStore.h"
#include "platform/wire/RemoteSession.h"

#include <QTcpServer>
#include <QThread>

#include <future>
#include <memory>

using namespace qx;
using namespace qx::server;
using namespace qx::server::test;
using namespace qx::wire;

namespace {

// The one text the daemon returns for every refused login in these tests; a wrong password, the
// stored text and each computed proof are all compared to it whole.
const QString kRefused = QStringLiteral("Invalid user name or password");

// Each test starts the daemon itself, some only after rewriting ADMIN's stored password text.
class VerifierLogin : public ServedOverTcp {
protected:
    void SetUp() override
    {
        // Calls ServerTest::SetUp directly, then returns on a skip or fatal failure so setStored
        // never runs against a database that was not prepared.
        ServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // ADMIN's password "admin" is stored as a verifier at auth::kMinIterations before every
        // test.
        setStored(auth::hashPassword("admin", auth::kMinIterations));
    }

    // MA004 of the ADMIN row holds the stored password text; the value is bound as a parameter.
    void setStored(const QString& text)
    {
        direct().runAffected("UPDATE \"QRXMA\" SET \"MA004\" = ? WHERE \"MA001\" = 'ADMIN'", {text});
    }
    // Reads the same column back, so a test sees what the store or the daemon wrote there.
    QString stored()
    {
        return direct().selectValue("SELECT \"MA004\" FROM \"QRXMA\" WHERE \"MA001\" = 'ADMIN'").toString();
    }

    // Each call opens its own RawSession, so every login gets a fresh connection and challenge; an
    // empty result means logged in. startDaemon must have run first.
    QString logIn(const QString& user, const QString& password)
    {
        RawSession session(m_daemon->port());
        return session.logIn(user, password);
    }
};

TEST_P(VerifierLogin, TheStoredVerifierDoesNotLogIn)
{
    startDaemon();
    const QString text = stored();
    // parsePasswordVerifier's result is used with *, relying on SetUp having stored a verifier.
    const auth::PasswordVerifier verifier = *auth::parsePasswordVerifier(text);
    const QByteArray clientNonce = auth::makeNonce();
    // The signed message is built from the user, this client nonce and the challenge c of one
    // connection, so each proof maker computes it anew per login.
    auto message = [&](const auth::LoginChallenge& c) { return auth::authMessage("ADMIN", clientNonce, c); };
    // Every way to turn the stored keys into a proof.
    auto asClientKey = [&](const QByteArray& key) {
        // key is captured by value because asClientKey returns before the proof maker runs;
        // verifier and message, captured by reference, live until the loop ends.
        return [&, key](const auth::LoginChallenge& c) {
            return auth::xorBytes(key, auth::hmacSha256(verifier.storedKey, message(c)));
        };
    };
    auto asSaltedPassword = [&](const QByteArray& salted) {
        return [&, salted](const auth::LoginChallenge& c) {
            // Treats the stored bytes as a salted password: derives a client key from them and
            // that key's stored key, the same steps a client takes from a real password.
            const QByteArray key = auth::clientKey(salted);
            return auth::xorBytes(key, auth::hmacSha256(auth::storedKeyOf(key), message(c)));
        };
    };
    const struct {
        const char* name;
        RawSession::ProofMaker prove;
    } attacks[] = {
        {"stored key as client key", asClientKey(verifier.storedKey)},
        {"server key as client key", asClientKey(verifier.serverKey)},
        {"stored key as salted password", asSaltedPassword(verifier.storedKey)},
        {"server key as salted password", asSaltedPassword(verifier.serverKey)},
        {"signature with the stored key",
         [&](const auth::LoginChallenge& c) { return auth::hmacSha256(verifier.storedKey, message(c)); }},
        {"signature with the server key",
         [&](const auth::LoginChallenge& c) { return auth::hmacSha256(verifier.serverKey, message(c)); }},
    };
    // Each proof maker gets its own connection and thus a new challenge; SCOPED_TRACE names the
    // case in any failure.
    for (const auto& attack : attacks) {
        SCOPED_TRACE(attack.name);
        RawSession attacker(m_daemon->port());
        EXPECT_EQ(attacker.logInWithProof("ADMIN", clientNonce, attack.prove), kRefused);
    }
    EXPECT_EQ(logIn("ADMIN", text), kRefused);  // the stored text as a password
    EXPECT_EQ(logIn("ADMIN", "wrong"), kRefused);
    EXPECT_EQ(logIn("ADMIN", "admin"), QString());
}

TEST_P(VerifierLogin, ACapturedProofIsRefusedOnAnotherConnection)
{
    startDaemon();
    const QByteArray clientNonce = auth::makeNonce();
    QByteArray captured;
    RawSession first(m_daemon->port());
    ASSERT_EQ(first.logInWithProof("ADMIN", clientNonce,
                                   [&](const auth::LoginChallenge& c) {
                                       // The genuine proof for this connection's challenge, kept
                                       // for the replay below.
                                       captured = auth::answerChallenge("admin", "ADMIN", clientNonce, c)->proof;
                                       return captured;
                                   }),
              QString());
    // The same nonce and proof again: the server's nonce is new, the proof stale.
    RawSession replay(m_daemon->port());
    // The replay ignores its new challenge and sends the first connection's proof unchanged.
    EXPECT_EQ(replay.logInWithProof("ADMIN", clientNonce, [&](const auth::LoginChallenge&) { return captured; }),
              kRefused);
}

TEST_P(VerifierLogin, ARequestWithoutAFreshNonceIsTurnedAway)
{
    startDaemon();
    // Empty, eight bytes, and one byte over kMaxNonceBytes; the refusal must mention the nonce,
    // and the empty proof is never what decides.
    for (const QByteArray& nonce : {QByteArray(), QByteArray(8, 'n'), QByteArray(auth::kMaxNonceBytes + 1, 'n')}) {
        RawSession client(m_daemon->port());
        EXPECT_TRUE(client.logInWithProof("ADMIN", nonce, [](const auth::LoginChallenge&) { return QByteArray(); })
                        .contains("nonce"));
    }
}

TEST_P(VerifierLogin, OldHashesAreConvertedWhenTheStoreOpens)
{
    setStored(qx::test::legacyPasswordHash("admin"));
    const QString oldKey = QString::fromLatin1(qx::test::legacySaltedPassword("admin").toBase64());
    // The store converts without a daemon running and returns how many rows it converted; ADMIN's
    // row makes it at least one.
    EXPECT_GE(UserCredentialStore(m_db->settings()).upgradeLegacyHashes(), 1);

    // Old-form texts start with "pbkdf2"; this counts any left in every user's row.
    const int oldForms = direct().selectValue("SELECT COUNT(*) FROM \"QRXMA\" WHERE \"MA004\" LIKE 'pbkdf2%'").toInt();
    EXPECT_EQ(oldForms, 0);
    const QString converted = stored();
    EXPECT_TRUE(auth::parsePasswordVerifier(converted)) << converted.toStdString();
    // The old salted key, base64 as it would appear, must not survive inside the converted text.
    EXPECT_FALSE(converted.contains(oldKey));
    startDaemon();
    EXPECT_EQ(logIn("ADMIN", "admin"), QString());
    EXPECT_EQ(logIn("ADMIN", "wrong"), kRefused);
}

TEST_P(VerifierLogin, AnOldHashMetAtLoginIsConvertedThen)
{
    setStored(qx::test::legacyPasswordHash("admin"));
    startDaemon();
    // The first login meets the old form and converts it; the second proves the converted verifier
    // works.
    EXPECT_EQ(logIn("ADMIN", "admin"), QString());
    EXPECT_TRUE(auth::parsePasswordVerifier(stored())) << stored().toStdString();
    EXPECT_EQ(logIn("ADMIN", "admin"), QString());
}

INSTANTIATE_TEST_SUITE_P(Backends, VerifierLogin, ::testing::Values(Backend::SQLite, Backend::PostgreSQL), backendName);

// A server that accepts any login: it holds no verifier, so the best it can
// send as its signature is a guess (`signature`). One that does not
// challenge at all accepts the login request at once.
class Impostor {
public:
    // A thread of Qt's own: the sockets' thread data then ends with it.
    Impostor(QByteArray signature, bool challenges)
        : m_thread(QThread::create([this, signature, challenges] { serveOneLogin(signature, challenges); }))
    {
        // Blocks until serveOneLogin reports its port, so port() is valid once the constructor
        // returns.
        m_thread->start();
        m_port = m_portPromise.get_future().get();
    }
    // serveOneLogin ends after at most a few ten-second waits, so this wait is bounded.
    ~Impostor() { m_thread->wait(); }
    quint16 port() const { return m_port; }

private:
    void serveOneLogin(const QByteArray& signature, bool challenges)
    {
        QTcpServer server;
        // Port 0 lets the system choose a free port.
        server.listen(QHostAddress::LocalHost, 0);
        m_portPromise.set_value(server.serverPort());
        // With no client in ten seconds the thread ends; the promise is already set, so the
        // constructor is never left waiting.
        if (!server.waitForNewConnection(10000)) return;
        QTcpSocket* socket = server.nextPendingConnection();
        // kMaxLoginFrameBytes bounds the size of each frame received.
        WireChannel channel(*socket, kMaxLoginFrameBytes);
        const QDeadlineTimer deadline(10000);
        try {
            channel.receive(deadline);
            if (challenges) {
                // A random nonce and a salt cut to kSaltBytes, at the lowest iteration count.
                channel.send(
                    LoginChallenge{auth::makeNonce(), auth::makeNonce().left(auth::kSaltBytes), auth::kMinIterations},
                    deadline);
                channel.receive(deadline);
            }
            // Reports success with the guessed signature, whatever proof the client sent.
            channel.send(LoginResult{true, QString(), signature, {}, {}}, deadline);
            // Keeps the socket open until the client, having rejected the signature, disconnects.
            socket->waitForDisconnected(10000);
        } catch (const WireError&) {}
    }

    // Set once from the server thread, read once by the constructor.
    std::promise<quint16> m_portPromise;
    quint16 m_port = 0;
    std::unique_ptr<QThread> m_thread;
};

TEST(ImpostorServer, IsFoundOutByTheClient)
{
    const struct {
        QByteArray signature;
        bool challenges;
    } impostors[] = {
        {QByteArray(), true}, {QByteArray(32, 'v'), true}, {auth::makeNonce(), true}, {auth::makeNonce(), false}};
    for (const auto& [signature, challenges] : impostors) {
        Impostor impostor(signature, challenges);
        RemoteEndpoint endpoint;
        endpoint.address = QStringLiteral("127.0.0.1");
        endpoint.port = impostor.port();
        endpoint.user = QStringLiteral("ADMIN");
        endpoint.password = QStringLiteral("admin");
        endpoint.connectTimeoutMs = 10000;
        try {
            // Must throw a DispatchError saying the server could not prove itself.
            RemoteSession::open(endpoint);
            ADD_FAILURE() << "the client accepted a server without the verifier";
        } catch (const DispatchError& e) {
            EXPECT_TRUE(e.message().contains("could not prove")) << e.message().toStdString();
        }
    }
}

}  // namespace
