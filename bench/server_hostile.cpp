// The daemon under a hostile logged-in user, as srvis01s runs with its
// default limits: a child process serving the demo company on SQLite (and on
// PostgreSQL when QX_BENCH_PG_CONFIG names a database, as bench.sh does).
//
// The user stores four settings of 1 MB each and then, from every session a
// user may hold at once (16), joins them three ways, which builds answers far
// beyond what one answer may hold; then from the same sessions runs a four-way
// join matched by the costliest LIKE patterns the grammar allows, which takes
// minutes without the statement bound. While those run, eight addresses take
// every login slot and stay silent, and another user logs in and asks for
// something every two seconds.
//
// Goals (the limits the daemon promises with its defaults):
//   daemon-peak-mb-hostile-*: the daemon's peak resident memory over the
//     whole run, start-up included ≤ its decode budget (512 MB) + 64 MB;
//   statement-overrun-s-hostile-*: how far the slowest statement ran past
//     the statement bound (60 s) ≤ 2 s;
//   login-s-under-attack-*: the longest login plus one small query of
//     another user while the attack runs ≤ the daemon's login time (10 s).

#include "BenchConnections.h"
#include "Goals.h"

#include "admin/DemoData.h"
#include "core/Database.h"
#include "platform/wire/PasswordHash.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <latch>
#include <optional>
#include <thread>
#include <vector>

using namespace qx;
using namespace qx::server;

namespace {

constexpr int kSessions = 16;               // the sessions one user may hold by default
constexpr int kSettingChars = 1000 * 1000;  // just under the bound of one stored setting
constexpr double kStatementSeconds = 60;    // the default statement bound
constexpr double kDecodeBudgetMb = 512;     // the default decode budget
constexpr double kLoginSeconds = 10;        // the default time to log in
constexpr int kSilentAddresses = 8;
constexpr int kSilentPerAddress = 16;  // the default logins in progress per address

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// One "Key:   N kB" line of /proc/<pid>/status, in MB.
double statusMb(qint64 pid, const QByteArray& key)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key + ':')) return line.mid(key.size() + 1).trimmed().split(' ').first().toDouble() / 1024;
    return -1;
}

void writeFile(const QString& path, const QString& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) throw std::runtime_error(("cannot write " + path).toStdString());
    file.write(text.toUtf8());
}

// srvis01s with its defaults over the database the configuration names.
class DaemonProcess {
public:
    DaemonProcess(const QString& config, const QTemporaryDir& dir)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QX_REGISTRY"), dir.filePath(QStringLiteral("no-registry.ini")));
        environment.remove(QStringLiteral("QX_SERVER_CONFIG"));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.setStandardErrorFile(dir.filePath(QStringLiteral("daemon.log")));
        m_process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/srvis01s"),
                        {QStringLiteral("--config"), config, QStringLiteral("--port"), QStringLiteral("0")});
        QByteArray output;
        while (!output.contains('\n') && m_process.waitForReadyRead(30000)) output += m_process.readAllStandardOutput();
        const QString line = QString::fromUtf8(output).trimmed();
        if (!line.startsWith(QStringLiteral("srvis01s listening on 127.0.0.1:")))
            throw std::runtime_error("the daemon did not start: " + line.toStdString());
        m_port = quint16(line.section(QLatin1Char(':'), -1).toUInt());
    }
    ~DaemonProcess()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(30000)) m_process.kill();
        m_process.waitForFinished(10000);
    }
    quint16 port() const { return m_port; }
    qint64 pid() const { return m_process.processId(); }

private:
    QProcess m_process;
    quint16 m_port = 0;
};

// The sessions of the previous phase may still be closing on the daemon's
// side: a login refused for too many sessions is tried again for a while.
std::unique_ptr<SocketConnection> logIn(quint16 port, const QString& user, const QString& password)
{
    for (int attempt = 1;; ++attempt) {
        try {
            return bench::connectAs(port, user, password, int(kStatementSeconds * 3 * 1000));
        } catch (const DispatchError& e) {
            if (attempt == 150 || !e.message().contains(QStringLiteral("too many sessions"))) throw;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    }
}

// What the sessions of one phase do before they all call at once.
struct PhaseHooks {
    std::function<void(SocketConnection&)> onFirstSession;  // on the first session's thread
    std::function<void()> onceLoggedIn;                     // on the caller's thread
};

// Logs kSessions sessions of CLERK in, each on a thread of its own (a
// connection is used on the thread that opened it), and when all are in
// runs `select` from all of them at once, `rounds` times; the longest call
// in seconds.
double fromEverySession(quint16 port, int rounds, const QString& select, std::atomic<int>& refused,
                        const PhaseHooks& hooks = {})
{
    std::vector<double> seconds(size_t(kSessions), 0.0);
    std::latch loggedIn(kSessions);
    std::latch go(1);
    std::vector<std::thread> threads;
    for (int i = 0; i < kSessions; ++i)
        threads.emplace_back([&, i] {
            std::unique_ptr<SocketConnection> session;
            try {
                session = logIn(port, "CLERK", "clerk");
                if (i == 0 && hooks.onFirstSession) hooks.onFirstSession(*session);
            } catch (const DispatchError& e) {
                std::printf("a session could not log in: %s\n", qPrintable(e.message()));
            }
            loggedIn.count_down();
            go.wait();
            for (int round = 0; session && round < rounds; ++round) {
                const auto start = Clock::now();
                try {
                    session->AppServer()->call(QStringLiteral("SimpleSql"), {select, QString()});
                } catch (const DispatchError&) {
                    ++refused;
                }
                seconds[size_t(i)] = std::max(seconds[size_t(i)], secondsSince(start));
            }
        });
    loggedIn.wait();
    if (hooks.onceLoggedIn) hooks.onceLoggedIn();
    go.count_down();
    for (std::thread& thread : threads) thread.join();
    return *std::max_element(seconds.begin(), seconds.end());
}

// A socket from 127.0.0.`host` that connects and never says a word.
int silentSocket(int host, quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    from.sin_addr.s_addr = htonl((127u << 24) | unsigned(host));
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        if (fd >= 0) ::close(fd);
        return -1;
    }
    return fd;
}

struct Figures {
    double peakMb = -1;
    double overrunSeconds = -1;
    double loginSeconds = -1;
};

QString costlyJoin()
{
    QString select = QStringLiteral(
        "SELECT COUNT(*) FROM QRXMV a INNER JOIN QRXMV b ON a.MV001 = b.MV001 "
        "INNER JOIN QRXMV c ON c.MV001 = b.MV001 INNER JOIN QRXMV d ON d.MV001 = c.MV001 "
        "WHERE a.MV003 LIKE 'Big%'");
    for (const char* alias : {"a", "b", "c", "d"})
        select += QStringLiteral(" AND %1.MV004 NOT LIKE '%%2b'").arg(QLatin1String(alias), QString(98, u'a'));
    return select;
}

void storeLargeSettings(SocketConnection& session)
{
    for (int i = 0; i < 4; ++i)
        session.AppServer()->call(QStringLiteral("SetUserSettings"),
                                  {"KPVI42", QStringLiteral("Big%1").arg(i), QString(kSettingChars, u'a')});
}

// Another user logs in and asks for something, every two seconds while
// `attacking`; the longest time it took, or 100 times the login time when
// one failed.
double neighbourLogins(quint16 port, const std::atomic<bool>& attacking)
{
    double longest = 0;
    while (attacking) {
        const auto start = Clock::now();
        try {
            auto admin = logIn(port, "ADMIN", "admin");
            admin->AppServer()->call(QStringLiteral("SimpleSql"),
                                     {QStringLiteral("SELECT MA001 FROM ACTMA"), QString()});
            longest = std::max(longest, secondsSince(start));
        } catch (const DispatchError& e) {
            std::printf("another user's login failed: %s\n", qPrintable(e.message()));
            longest = std::max(longest, kLoginSeconds * 100);
        }
        std::this_thread::sleep_for(std::chrono::seconds(2));
    }
    return longest;
}

Figures attack(const QString& config, const QTemporaryDir& dir)
{
    DaemonProcess daemon(config, dir);
    std::atomic<int> refused{0};
    const QString hugeAnswer = QStringLiteral(
        "SELECT a.MV004, b.MV004, c.MV004 FROM QRXMV a INNER JOIN QRXMV b ON a.MV001 = b.MV001 "
        "INNER JOIN QRXMV c ON c.MV001 = b.MV001");
    fromEverySession(
        daemon.port(), 3, hugeAnswer, refused,
        {storeLargeSettings,
         [&] { std::printf("daemon resident after start and logins: %.0f MB\n", statusMb(daemon.pid(), "VmRSS")); }});
    std::printf("answers refused: %d of %d\n", refused.load(), 3 * kSessions);

    // The costly statements, with silent neighbours and another user's logins beside them.
    std::vector<int> silent;
    std::atomic<bool> attacking{true};
    std::thread neighbour;
    double loginSeconds = -1;
    const auto arrive = [&] {
        for (int host = 2; host < 2 + kSilentAddresses; ++host)
            for (int i = 0; i < kSilentPerAddress; ++i) silent.push_back(silentSocket(host, daemon.port()));
        neighbour = std::thread([&] { loginSeconds = neighbourLogins(daemon.port(), attacking); });
    };
    refused = 0;
    const double slowest = fromEverySession(daemon.port(), 1, costlyJoin(), refused, {{}, arrive});
    attacking = false;
    neighbour.join();
    for (int fd : silent)
        if (fd >= 0) ::close(fd);
    std::printf("costly statements refused: %d of %d\n", refused.load(), kSessions);
    // Unless every statement reached the bound, its overrun was not measured.
    return Figures{statusMb(daemon.pid(), "VmHWM"), refused == kSessions ? slowest - kStatementSeconds : -1,
                   loginSeconds};
}

void writeSqliteConfig(const QString& config, const QString& database)
{
    {
        Database db(DatabaseSettings::sqliteFile(database));
        db.migrate();
        loadDemoData(db, DemoOptions{auth::kMinIterations});
    }
    writeFile(config, QStringLiteral("[DBE Setting]\nMainDBType=SQLITE\nMainDBName=%1\n").arg(database));
}

// The PostgreSQL database of QX_BENCH_PG_CONFIG, with a schema of this run's
// own, and a server configuration naming it; none without it.
std::optional<DatabaseSettings> writePostgresConfig(const QString& config)
{
    const std::optional<DatabaseSettings> settings = bench::benchPostgres(QStringLiteral("bench_hostile"));
    if (!settings) return std::nullopt;
    {
        Database db(*settings);
        db.migrate();
        loadDemoData(db, DemoOptions{auth::kMinIterations});
    }
    QFile::copy(qEnvironmentVariable("QX_BENCH_PG_CONFIG"), config);
    QFile file(config);
    file.open(QIODevice::Append);
    file.write(QStringLiteral("MainSchema=%1\n").arg(settings->schema).toUtf8());
    return settings;
}

void report(const char* backend, const Figures& figures)
{
    bench::reportGoal((std::string("daemon-peak-mb-hostile-") + backend).c_str(), figures.peakMb, kDecodeBudgetMb + 64);
    bench::reportGoal((std::string("statement-overrun-s-hostile-") + backend).c_str(), figures.overrunSeconds, 2);
    bench::reportGoal((std::string("login-s-under-attack-") + backend).c_str(), figures.loginSeconds, kLoginSeconds);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QTemporaryDir dir;
    try {
        const QString sqliteConfig = dir.filePath(QStringLiteral("sqlite.ini"));
        writeSqliteConfig(sqliteConfig, dir.filePath(QStringLiteral("hostile.sqlite")));
        report("sqlite", attack(sqliteConfig, dir));
    } catch (const std::exception& e) {
        std::printf("sqlite: %s\n", e.what());
        report("sqlite", Figures{});
    }
    const QString postgresConfig = dir.filePath(QStringLiteral("postgres.ini"));
    std::optional<DatabaseSettings> postgres;
    try {
        postgres = writePostgresConfig(postgresConfig);
        report("pg", postgres ? attack(postgresConfig, dir) : Figures{});
    } catch (const std::exception& e) {
        std::printf("pg: %s\n", e.what());
        report("pg", Figures{});
    }
    if (postgres) bench::dropSchema(*postgres);
    return 0;
}
