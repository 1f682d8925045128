#pragma once
// Command line of srvis01s.

#include "daemon/SessionSettings.h"

#include <QHostAddress>
#include <QStringList>

#include <variant>

namespace qx::daemon {

struct DaemonOptions {
    QHostAddress listenAddress{QHostAddress::LocalHost};
    quint16 port = 211;
    QString configPath;         // server configuration "StagehandS.ini"
    QString registryPath;       // registry file naming the server classes
    QString usersPath;          // INI file of users and password hashes
    QString helpText;           // set when help was asked for: print it and exit
    bool hashPassword = false;  // print the hash of a password read from stdin, then exit
    QString pingAddress;        // set: tell whether a daemon answers there, then exit
    quint16 pingPort = 211;
    SessionSettings sessions;
};

// The options, or an error text fit to show the user.
std::variant<DaemonOptions, QString> parseDaemonOptions(const QStringList& arguments);

}  // namespace qx::daemon
