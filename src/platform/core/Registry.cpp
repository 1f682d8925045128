/*
 * Answers registry reads from one IniFile, loaded lazily from filePath and guarded by g_lock.
 * Every accessor takes the lock before calling file(). reload drops the cache, so the next access
 * reads the environment variable and the file again.
 */
#include "platform/core/Registry.h"

#include "platform/core/IniFile.h"

#include <QDir>
#include <QMutex>
#include <optional>

namespace qx {

namespace {
QMutex g_lock;
std::optional<IniFile> g_file;

const IniFile& file()
{
    // If the file exists but cannot be read, the IniFile constructor throws, g_file stays empty
    // and the next call tries again.
    if (!g_file) g_file.emplace(Registry::filePath());
    return *g_file;
}
}  // namespace

QString Registry::filePath()
{
    QString path = qEnvironmentVariable("QX_REGISTRY");
    if (!path.isEmpty()) return path;
    return QDir::homePath() + QStringLiteral("/.config/stagehand/registry.ini");
}

void Registry::reload()
{
    QMutexLocker lock(&g_lock);
    g_file.reset();
}

bool Registry::keyExists(const QString& keyPath)
{
    QMutexLocker lock(&g_lock);
    return file().sectionExists(keyPath);
}

bool Registry::valueExists(const QString& keyPath, const QString& name)
{
    QMutexLocker lock(&g_lock);
    return file().valueExists(keyPath, name);
}

QString Registry::readString(const QString& keyPath, const QString& name, const QString& def)
{
    QMutexLocker lock(&g_lock);
    return file().readString(keyPath, name, def);
}

QString Registry::problem()
{
    QMutexLocker lock(&g_lock);
    try {
        const IniFile& registry = file();
        // Only the first parse problem is reported; a missing file has none and gives an empty
        // text.
        if (registry.problems().isEmpty()) return {};
        return QStringLiteral("The registry file %1 cannot be read: %2")
            .arg(registry.path(), registry.problems().first());
    } catch (const IniError& error) {
        // A file that cannot be read is reported by the IniError text here rather than thrown.
        return QString::fromUtf8(error.what());
    }
}

QStringList Registry::keyNames(const QString& keyPath)
{
    QMutexLocker lock(&g_lock);
    return file().keys(keyPath);
}

}  // namespace qx
