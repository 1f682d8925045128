#pragma once
// The application server the installation's client configuration names
// ("StagehandC.ini" under the registry's ClientPath, [Server Information]
// ComputerName, the first of a ";"-separated list, and ServerPort). A server
// on this machine is created inside the screen's process and needs no
// password; any other is logged in to over the network.

#include <QString>

struct ConfiguredServer {
    QString address = QStringLiteral("127.0.0.1");
    int port = 211;

    // True when the screen reaches the server in its own process.
    bool inProcess() const;
    QString describe() const { return QStringLiteral("%1:%2").arg(address).arg(port); }
};

// The server of the installation's client configuration; the defaults when
// there is no configuration.
ConfiguredServer configuredServer();
// The server named by a client configuration file.
ConfiguredServer serverOfConfigFile(const QString& iniPath);
