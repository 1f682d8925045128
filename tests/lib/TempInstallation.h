#pragma once
// A throw-away installation for tests: a temporary folder, and a registry
// file whose host key names that folder as ClientPath, installed through
// QX_REGISTRY for the fixture's life (the previous registry comes back
// afterwards).

#include "platform/core/Registry.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class TempInstallation {
public:
    TempInstallation() : m_hadRegistry(qEnvironmentVariableIsSet("QX_REGISTRY")), m_oldRegistry(qgetenv("QX_REGISTRY"))
    {
        EXPECT_TRUE(m_dir.isValid());
        qputenv("QX_REGISTRY", registryFile().toUtf8());
        setKey({{"ClientPath", path()}});
    }

    ~TempInstallation()
    {
        if (m_hadRegistry)
            qputenv("QX_REGISTRY", m_oldRegistry);
        else
            qunsetenv("QX_REGISTRY");
        qx::Registry::reload();
    }

    TempInstallation(const TempInstallation&) = delete;
    TempInstallation& operator=(const TempInstallation&) = delete;

    // Replaces the values of the host's registry key.
    void setKey(const QMap<QString, QString>& values)
    {
        QString text = QStringLiteral("[%1]\n").arg(QString::fromLatin1(qx::kStagehandKey));
        for (auto it = values.begin(); it != values.end(); ++it) text += it.key() + '=' + it.value() + '\n';
        writeRegistry(text);
    }

    // Leaves the host's key out of the registry (another key stays).
    void removeKey() { writeRegistry(QStringLiteral("[HKEY_LOCAL_MACHINE\\Software\\Other]\nClientPath=/nowhere\n")); }

    // The temporary folder (no trailing "/").
    QString path() const { return m_dir.path(); }
    QString registryFile() const { return m_dir.filePath(QStringLiteral("registry.ini")); }

    // Writes a file below the folder, creating its folders; returns its name.
    QString writeFile(const QString& relativePath, const QString& text) const
    {
        const QString full = m_dir.filePath(relativePath);
        QDir().mkpath(QFileInfo(full).absolutePath());
        QFile file(full);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << full.toStdString();
        file.write(text.toUtf8());
        return full;
    }

    static QString readFile(const QString& fullPath)
    {
        QFile file(fullPath);
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(file.readAll());
    }

    // Everything in the folder's Log subfolder, file by file.
    QString logText() const
    {
        QString text;
        const QDir logs(m_dir.filePath(QStringLiteral("Log")));
        for (const QString& name : logs.entryList(QDir::Files, QDir::Name)) text += readFile(logs.filePath(name));
        return text;
    }

    QStringList logFiles() const
    {
        return QDir(m_dir.filePath(QStringLiteral("Log"))).entryList(QDir::Files, QDir::Name);
    }

private:
    void writeRegistry(const QString& text)
    {
        writeFile(QStringLiteral("registry.ini"), text);
        qx::Registry::reload();
    }

    QTemporaryDir m_dir;
    bool m_hadRegistry;
    QByteArray m_oldRegistry;
};
