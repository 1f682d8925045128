#include "daemon/LimitOptions.h"

#include <QCommandLineParser>

namespace qx::daemon {

namespace {
constexpr qint64 kMegabyte = 1024 * 1024;
constexpr qint64 kNoDefault = -1;  // the option's meaning tells where the value comes from

QString helpOf(const LimitOption& option)
{
    const QString meaning = QString::fromUtf8(option.meaning);
    if (option.defaultValue == kNoDefault) return meaning;
    return QStringLiteral("%1 (default %2).").arg(meaning).arg(option.defaultValue);
}

QString problemWith(const LimitOption& option, const QString& text)
{
    return QStringLiteral("Invalid value for --%1: %2 (a whole number of %3 from %4 to %5)")
        .arg(QLatin1String(option.name), text, QLatin1String(option.unit))
        .arg(option.min)
        .arg(option.max);
}
}  // namespace

const QList<LimitOption>& limitOptions()
{
    static const QList<LimitOption> options = {
        {"idle-timeout", "Close sessions idle this many seconds; 0: never", "seconds", 43200, 0, 2000000,
         [](DaemonOptions& o, qint64 v) { o.sessions.idleTimeoutMs = int(v * 1000); }},
        {"login-timeout", "Seconds a connection has to log in", "seconds", 10, 1, 3600,
         [](DaemonOptions& o, qint64 v) { o.sessions.loginTimeoutMs = int(v * 1000); }},
        {"max-sessions", "Most logged-in sessions at once", "sessions", 256, 1, 10000,
         [](DaemonOptions& o, qint64 v) { o.sessions.maxSessions = int(v); }},
        {"max-logins-per-address", "Connections still logging in from one address", "connections", 16, 1, 10000,
         [](DaemonOptions& o, qint64 v) { o.sessions.maxLoginsPerAddress = int(v); }},
        {"max-logins", "Connections still logging in, from all addresses together", "connections", 128, 1, 100000,
         [](DaemonOptions& o, qint64 v) { o.sessions.maxLogins = int(v); }},
        {"failed-login-delay",
         "Milliseconds a user ID and an address wait after a failed login, doubled after "
         "every further failure; 0: no wait",
         "milliseconds", 1000, 0, 3600000, [](DaemonOptions& o, qint64 v) { o.sessions.failedLoginDelayMs = int(v); }},
        {"failed-login-delay-max", "Longest wait after failed logins, in milliseconds", "milliseconds", 60000, 0,
         86400000, [](DaemonOptions& o, qint64 v) { o.sessions.longestLoginDelayMs = int(v); }},
        {"statement-seconds",
         "Stop a statement running longer than this many seconds; 0: no limit (default: StatementSeconds in "
         "[DBE Setting] of the server configuration, else 60).",
         "seconds", kNoDefault, 0, 86400, [](DaemonOptions& o, qint64 v) { o.limits.statementSeconds = int(v); }},
        {"decode-budget", "Megabytes that decoded requests of all sessions may hold at once", "megabytes", 512, 1,
         1048576, [](DaemonOptions& o, qint64 v) { o.limits.decodeBudgetBytes = v * kMegabyte; }},
        {"statement-cache", "Prepared statements kept per database connection", "statements", 200, 10, 100000,
         [](DaemonOptions& o, qint64 v) { o.limits.statementCacheSize = int(v); }},
    };
    return options;
}

void addLimitOptions(QCommandLineParser& parser)
{
    for (const LimitOption& option : limitOptions())
        parser.addOption(
            {QString::fromLatin1(option.name), helpOf(option), QString::fromLatin1(option.unit).toUpper()});
}

QString applyLimitOptions(const QCommandLineParser& parser, DaemonOptions& options)
{
    for (const LimitOption& option : limitOptions()) {
        const QString name = QString::fromLatin1(option.name);
        if (!parser.isSet(name)) {
            if (option.defaultValue != kNoDefault) option.apply(options, option.defaultValue);
            continue;
        }
        bool ok = false;
        const qint64 value = parser.value(name).toLongLong(&ok);
        if (!ok || value < option.min || value > option.max) return problemWith(option, parser.value(name));
        option.apply(options, value);
    }
    if (options.sessions.longestLoginDelayMs < options.sessions.failedLoginDelayMs)
        return QStringLiteral("Invalid value for --failed-login-delay-max: %1 is shorter than --failed-login-delay %2")
            .arg(options.sessions.longestLoginDelayMs)
            .arg(options.sessions.failedLoginDelayMs);
    return {};
}

}  // namespace qx::daemon
