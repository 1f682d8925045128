#pragma once
// Command line of srvis01s.

#include "daemon/SessionSettings.h"

#include <QHostAddress>
#include <QStringList>

#include <variant>

namespace qx::daemon {

// Bounds of the daemon's resources that do not belong to one session.
struct ProcessLimits {
    int statementSeconds = -1;                       // -1: as the server configuration says (60 unless set)
    qint64 decodeBudgetBytes = 512LL * 1024 * 1024;  // decoded requests held at once, all sessions together
    qint64 maxAnswerBytes = 32LL * 1024 * 1024;      // one answer while it is built
    int statementCacheSize = 200;                    // prepared statements kept per database connection
    int maxTablesInText = 6;                         // tables one client text may name
    int databaseConnections = 32;                    // shared by all sessions and login look-ups
    int applyIdSeconds = 24 * 3600;                  // how long the ids of committed applies are kept
};

struct DaemonOptions {
    QHostAddress listenAddress{QHostAddress::LocalHost};
    quint16 port = 211;
    QString configPath;         // server configuration "StagehandS.ini"
    QString registryPath;       // registry file naming the server classes
    QString usersPath;          // INI file of users and password verifiers
    QString helpText;           // set when help was asked for: print it and exit
    bool hashPassword = false;  // print the verifier of a password read from stdin, then exit
    QString pingAddress;        // set: tell whether a daemon answers there, then exit
    quint16 pingPort = 211;
    SessionSettings sessions;
    ProcessLimits limits;
    QStringList limitsGiven;  // limit options set on the command line
};

// The options, or an error text fit to show the user.
std::variant<DaemonOptions, QString> parseDaemonOptions(const QStringList& arguments);

}  // namespace qx::daemon
