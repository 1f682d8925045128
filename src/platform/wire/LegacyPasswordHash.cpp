/*
 * Recognises the old stored form and converts it. upgradedPasswordHash checks each field, then
 * builds the verifier from the salted password the old form holds, reusing its salt and iteration
 * count.
 */
#include "platform/wire/LegacyPasswordHash.h"

#include "platform/wire/PasswordHash.h"

#include <QStringList>

namespace qx::auth {

namespace {
const QString kLegacyScheme = QStringLiteral("pbkdf2-sha256");

// AbortOnBase64DecodingErrors makes any character outside base64 a failure rather than being
// skipped.
std::optional<QByteArray> strictBase64(const QString& text)
{
    auto result = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!result) return std::nullopt;
    return *result;
}
}  // namespace

bool isLegacyPasswordHash(const QString& stored)
{
    return stored.trimmed().startsWith(kLegacyScheme + QLatin1Char('$'));
}

std::optional<QString> upgradedPasswordHash(const QString& stored)
{
    const QStringList parts = stored.trimmed().split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != kLegacyScheme) return std::nullopt;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations < kMinIterations || iterations > kMaxIterations) return std::nullopt;
    const auto salt = strictBase64(parts[2]);
    const auto salted = strictBase64(parts[3]);
    // The key must be exactly kKeyBytes long, because it stands as the salted password.
    if (!salt || !salted || salt->isEmpty() || salted->size() != kKeyBytes) return std::nullopt;
    return formatPasswordVerifier(verifierFromSaltedPassword(*salted, *salt, iterations));
}

}  // namespace qx::auth
