/*
 * Default answers for credential stores that do not override them.
 */
#include "auth/CredentialStore.h"

#include <QRandomGenerator>

namespace qx::auth {

QString CredentialStore::whyNoVerifier(const QString&)
{
    return QStringLiteral("unknown user");
}

QByteArray CredentialStore::decoySecret()
{
    // Filled from the system generator on the first call and then kept, so decoy salts stay steady
    // until the process restarts.
    static const QByteArray secret = [] {
        QByteArray bytes(32, Qt::Uninitialized);
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        return bytes;
    }();
    return secret;
}

}  // namespace qx::auth
