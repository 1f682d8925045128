#include "core/AmountRights.h"

#include "platform/core/UserRights.h"

namespace qx::server {

AmountRights::AmountRights(const LoginState& login, const QStringList& group1Fields, const QStringList& group2Fields)
{
    const quint64 rights = UserRights::parsePowerData(login.powerData);
    if (UserRights::amountGroupAccess(rights, 1) != UserRights::AmountAccess::Full) m_withheld << group1Fields;
    if (UserRights::amountGroupAccess(rights, 2) != UserRights::AmountAccess::Full) m_withheld << group2Fields;
}

// A deleted record's amounts go with it, as the screen allows; an added
// record may leave a withheld field empty, as the screen leaves it, and a
// change may leave it as it was (Empty). Clearing it is changing it.
std::optional<QString> AmountRights::refusal(const Delta& delta, const DeltaRecord& record,
                                             const QList<int>& withheld) const
{
    if (record.kind == UpdateKind::Delete) return std::nullopt;
    const bool adding = record.kind == UpdateKind::Insert;
    for (int f : withheld) {
        if (f >= record.current.size()) break;
        const Variant& value = record.current[f];
        if (value.isEmpty() || (adding && value.isNull())) continue;
        const QString name = delta.fields[f].name.toUpper();
        return adding ? QStringLiteral("You have no right to enter amounts in %1.").arg(name)
                      : QStringLiteral("You have no right to change amounts in %1.").arg(name);
    }
    return std::nullopt;
}

QList<int> AmountRights::withheldFields(const QList<FieldDef>& fields) const
{
    QList<int> withheld;
    for (int f = 0; f < fields.size(); ++f)
        if (m_withheld.contains(fields[f].name.toUpper())) withheld << f;
    return withheld;
}

QStringList amountFieldList(const QString& programValue)
{
    QStringList fields;
    for (const QString& part : programValue.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!part.trimmed().isEmpty()) fields << part.trimmed().toUpper();
    return fields;
}

}  // namespace qx::server
