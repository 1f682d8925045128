/*
 * Reads the application server's address and port from the client configuration file that the
 * registry's ClientPath points to, and keeps the struct's defaults for anything the file does not
 * give.
 */
#include "ConfiguredServer.h"

#include "platform/core/IniFile.h"
#include "platform/core/Registry.h"

#include <QFileInfo>

bool ConfiguredServer::inProcess() const
{
    const QString a = address.trimmed().toLower();
    // An empty address counts as this machine; serverOfConfigFile leaves it empty when
    // ComputerName holds only separators, such as ";".
    return a.isEmpty() || a == QLatin1String("127.0.0.1") || a == QLatin1String("localhost");
}

ConfiguredServer serverOfConfigFile(const QString& iniPath)
{
    ConfiguredServer server;
    if (iniPath.isEmpty() || !QFileInfo::exists(iniPath)) return server;
    const qx::IniFile ini(iniPath);
    const QStringList names = ini.readString("Server Information", "ComputerName", server.address)
                                  .split(QLatin1Char(';'), Qt::SkipEmptyParts);
    server.address = names.isEmpty() ? QString() : names.first().trimmed();
    server.port = ini.readInteger("Server Information", "ServerPort", server.port);
    return server;
}

ConfiguredServer configuredServer()
{
    QString clientPath = qx::Registry::readString(QString::fromLatin1(qx::kStagehandKey), QStringLiteral("ClientPath"))
                             .trimmed()
                             .replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (clientPath.isEmpty()) return {};
    if (!clientPath.endsWith(QLatin1Char('/'))) clientPath += QLatin1Char('/');
    return serverOfConfigFile(clientPath + QStringLiteral("StagehandC.ini"));
}
