/*
 * Parses the login's power data into a rights mask once, then judges updates and history reads
 * from it. Both checks start from the general permissions (BaseRights::Apply with no record),
 * classify the record by trimmed creator and group against the login's user and group list, and
 * narrow the result with ForRecord. Refusal messages name the owner class only when record-level
 * rights are on.
 */
#include "core/RecordRights.h"

#include "platform/core/BaseRights.h"
#include "platform/core/UserRights.h"

namespace qx::server {

namespace {

QString ownerText(quint64 rights, BaseRights::TRecordOwner owner)
{
    // Without record-level rights the owner class does not decide anything, so the message says
    // just "records".
    if (!BaseRights::Has(rights, BaseRights::kRecordLevel)) return QStringLiteral("records");
    switch (owner) {
    case BaseRights::TRecordOwner::Own: return QStringLiteral("your own records");
    case BaseRights::TRecordOwner::Group: return QStringLiteral("records of your group");
    case BaseRights::TRecordOwner::Other: return QStringLiteral("records of other users");
    }
    // Reached only for a value outside the three cases.
    return {};
}

}  // namespace

RecordRights::RecordRights(const LoginState& login)
    : m_rights(UserRights::parsePowerData(login.powerData)), m_user(login.user), m_groupList(login.groupList)
{}

std::optional<QString> RecordRights::refusal(UpdateKind kind, const QString& creator, const QString& group) const
{
    const TBasePermissions general = BaseRights::Apply(m_rights, {});
    if (kind == UpdateKind::Insert) {
        // An insert is judged on the general add right alone; creator and group play no part.
        if (general.CanAdd) return std::nullopt;
        return QStringLiteral("You have no right to add records.");
    }
    const auto owner = BaseRights::ClassifyRecord(creator.trimmed(), group.trimmed(), m_user, m_groupList);
    const TBasePermissions forRecord = BaseRights::ForRecord(m_rights, owner, general);
    if (kind == UpdateKind::Modify && !forRecord.CanEdit)
        return QStringLiteral("You have no right to change %1.").arg(ownerText(m_rights, owner));
    if (kind == UpdateKind::Delete && !forRecord.CanDelete)
        return QStringLiteral("You have no right to delete %1.").arg(ownerText(m_rights, owner));
    return std::nullopt;
}

std::optional<QString> RecordRights::historyRefusal(const QString& creator, const QString& group) const
{
    const TBasePermissions general = BaseRights::Apply(m_rights, {});
    if (!general.CanQuery) return QStringLiteral("You have no right to query records.");
    // Without record-level rights, the query right alone is enough.
    if (!BaseRights::Has(m_rights, BaseRights::kRecordLevel)) return std::nullopt;
    const auto owner = BaseRights::ClassifyRecord(creator.trimmed(), group.trimmed(), m_user, m_groupList);
    const TBasePermissions forRecord = BaseRights::ForRecord(m_rights, owner, general);
    // Any one of change, delete or print over the record's owner class is enough.
    if (forRecord.CanEdit || forRecord.CanDelete || forRecord.CanPrint) return std::nullopt;
    return QStringLiteral("You have no right to see the history of %1.").arg(ownerText(m_rights, owner));
}

}  // namespace qx::server
