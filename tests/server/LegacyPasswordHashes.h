#pragma once
// A password hash as earlier versions stored it: the salted password itself,
// "pbkdf2-sha256$<iterations>$<salt base64>$<salted password base64>".

#include "platform/wire/PasswordHash.h"

#include <QStringList>

namespace qx::test {

inline QByteArray legacySaltedPassword(const QString& password)
{
    return auth::saltedPassword(password, QByteArrayLiteral("0123456789abcdef"), auth::kMinIterations);
}

inline QString legacyPasswordHash(const QString& password)
{
    return QStringList{QStringLiteral("pbkdf2-sha256"), QString::number(auth::kMinIterations),
                       QStringLiteral("MDEyMzQ1Njc4OWFiY2RlZg=="),
                       QString::fromLatin1(legacySaltedPassword(password).toBase64())}
        .join(QLatin1Char('$'));
}

}  // namespace qx::test
