#pragma once
// Small helpers shared by the language tests.

#include "platform/core/CodePage.h"

#include <QByteArray>
#include <QFileInfo>
#include <QString>

#include <optional>
#include <ostream>

inline QByteArray gb(const QString& text)
{
    return qx::textToCodePageBytes(text, 936);
}
inline QByteArray big5(const QString& text)
{
    return qx::textToCodePageBytes(text, 950);
}

// The folder of the built programs and libraries: QX_BIN_DIR, else the
// folder of this test program (which is built there).
inline QString binFolder()
{
    const QString configured = qEnvironmentVariable("QX_BIN_DIR");
    if (!configured.isEmpty()) return configured;
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absolutePath();
}

// Sets an environment variable for the life of the guard.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value) : m_name(name)
    {
        if (qEnvironmentVariableIsSet(name)) m_old = qgetenv(name);
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (m_old)
            qputenv(m_name, *m_old);
        else
            qunsetenv(m_name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    std::optional<QByteArray> m_old;
};

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QByteArray& bytes, std::ostream* os)
{
    *os << bytes.toHex(' ').toStdString();
}
QT_END_NAMESPACE
