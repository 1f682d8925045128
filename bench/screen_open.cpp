// Opening the screen as a user does: the shell's own start to the first
// painted screen (stagehand --screenshot, a process of its own from start to
// exit: library loading, work centre, login, connection, first packet,
// translation, painting, the picture) with the application server reached
// over loopback TCP against the same start with the server in process. The
// two sides run in turns, so that the machine's load reaches both alike.
// The baseline is the limit: in process the same screen opens on the same
// data with no connection, no login proof and no wire at all, so the ratio
// is what reaching the server over the network costs.
//
// Goal line:
//   screen-open-tcp-vs-inprocess  median of the pairs' ratios TCP ÷ in process
//
// Over TCP one opening logs in four times (the shell's password check, the
// data module's two connections, the suite's session): the first proves the
// password, the others present the login ticket it took. The daemon runs in
// this program (srvis01s's own session server) on the demo database of its
// runtime; each side has a runtime of its own, made by scripts/setup-runtime.sh.
// QX_BENCH_SCREEN_PAIRS sets the number of pairs (default 7).

#include "DaemonBench.h"
#include "Goals.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <stdexcept>

namespace {

const char* const kRemoteAddress = "127.0.0.2";  // not this machine's name for itself: reached over TCP

QString binDir()
{
    return QCoreApplication::applicationDirPath();
}

// The runtime folder with the client configuration naming `server`:`port`.
void prepareRuntime(const QString& runtime, const QString& server, int port)
{
    QProcess setup;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QX_PORT"), QString::number(port));
    setup.setProcessEnvironment(env);
    setup.start(QStringLiteral("bash"), {QStringLiteral(QX_SOURCE_DIR "/scripts/setup-runtime.sh"), runtime, binDir(),
                                         QStringLiteral("--server"), server});
    if (!setup.waitForFinished(300000) || setup.exitCode() != 0)
        throw std::runtime_error("setup-runtime failed: " + setup.readAllStandardError().toStdString());
}

// One start of the shell to its first picture; raises when it did not get there.
void openScreen(const QString& runtime, bool overTcp)
{
    QProcess shell;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QX_REGISTRY"), runtime + QStringLiteral("/registry.ini"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), runtime);
    if (overTcp) env.insert(QStringLiteral("STAGEHAND_PASSWORD"), QStringLiteral("admin"));
    shell.setProcessEnvironment(env);
    shell.start(binDir() + QStringLiteral("/stagehand"),
                {QStringLiteral("--user"), QStringLiteral("ADMIN"), QStringLiteral("--company"), QStringLiteral("DEMO"),
                 QStringLiteral("--login3"), QStringLiteral("DEMO"), QStringLiteral("--screenshot"),
                 runtime + QStringLiteral("/screen.png")});
    if (!shell.waitForFinished(120000) || shell.exitStatus() != QProcess::NormalExit || shell.exitCode() != 0)
        throw std::runtime_error("stagehand did not show the screen: " + shell.readAllStandardError().toStdString());
}

int pairs()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("QX_BENCH_SCREEN_PAIRS", &ok);
    return ok && n > 0 ? n : 7;
}

void BM_ScreenOpenInTurns(benchmark::State& state)
{
    QTemporaryDir inProcess, overTcp;
    prepareRuntime(inProcess.path(), QStringLiteral("127.0.0.1"), 0);
    prepareRuntime(overTcp.path(), QString::fromLatin1(kRemoteAddress), 0);  // the database first
    const auto daemon = bench::startDaemon(overTcp.path() + QStringLiteral("/server/SrvIS01S.db"), 16,
                                           QHostAddress(QString::fromLatin1(kRemoteAddress)));
    prepareRuntime(overTcp.path(), QString::fromLatin1(kRemoteAddress), daemon->port());
    // Both sides once before timing: the libraries in the page cache.
    openScreen(overTcp.path(), true);
    openScreen(inProcess.path(), false);

    bench::InTurns turns;
    for (auto _ : state)
        turns.pair([&] { openScreen(overTcp.path(), true); }, [&] { openScreen(inProcess.path(), false); });
    turns.report(state, "tcp", "inprocess");
}

}  // namespace

BENCHMARK(BM_ScreenOpenInTurns)->Name("ScreenOpen/InTurns")->Iterations(pairs())->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return bench::runWithGoals(argc, argv, [](const bench::CollectingReporter& r) {
        bench::reportGoal("screen-open-tcp-vs-inprocess",
                          r.counter("ScreenOpen/InTurns/iterations:" + std::to_string(pairs()), "ratio"), 2);
    });
}
