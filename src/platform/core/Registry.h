#pragma once
// Read access to the machine registry. Our registry is an INI file whose
// sections are key paths ("HKEY_LOCAL_MACHINE\Software\QRX\Stagehand") and
// whose entries are the values of that key. The file is QX_REGISTRY when set,
// else ~/.config/stagehand/registry.ini.

#include <QString>
#include <QStringList>

namespace qx {

class Registry {
public:
    static QString filePath();
    // Forgets the cached file so that the next read sees changes (tests, or
    // after QX_REGISTRY was changed).
    static void reload();

    static bool keyExists(const QString& keyPath);
    static bool valueExists(const QString& keyPath, const QString& name);
    static QString readString(const QString& keyPath, const QString& name, const QString& def = {});
    static QStringList keyNames(const QString& keyPath);
    // Why the registry file cannot be trusted (it cannot be read, or holds
    // lines that are no part of a key); empty when it is sound or missing.
    static QString problem();
};

// The key under the local machine that the suite's programs read.
inline const char* const kStagehandKey = "HKEY_LOCAL_MACHINE\\Software\\QRX\\Stagehand";

}  // namespace qx
