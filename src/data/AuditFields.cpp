/*
 * Matches audit field names trimmed and case-insensitively, and converts FLAG texts and counters.
 */
#include "data/AuditFields.h"

#include "platform/core/ModificationCounter.h"

#include <cmath>

const QStringList& AuditFieldNames()
{
    static const QStringList names = {QStringLiteral("COMPANY"),   QStringLiteral("CREATOR"),
                                      QStringLiteral("USR_GROUP"), QStringLiteral("CREATE_DATE"),
                                      QStringLiteral("MODIFIER"),  QStringLiteral("MODI_DATE"),
                                      QStringLiteral("FLAG")};
    return names;
}

bool IsAuditFieldName(const QString& fieldName)
{
    return AuditFieldNames().contains(fieldName.trimmed(), Qt::CaseInsensitive);
}

int FlagValue(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    // Non-numbers, infinities and magnitudes above 1e9 count as 0; the rest truncate toward zero,
    // so "12.9" gives 12 and "-3.7" gives -3.
    if (!ok || !std::isfinite(v) || std::fabs(v) > 1e9) return 0;
    return int(std::trunc(v));
}

int ChangedFlag(int flag)
{
    // For example, flag 5 gives -6.
    return -((flag + 1) % qx::kModificationCounterWrap);
}
