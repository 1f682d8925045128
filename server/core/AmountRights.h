#pragma once
// Which fields of the main table a login may write, judged on the server as
// the screen judges them: the program names the fields of its two amount
// groups (program values "M11_AMOUNT1" and "M11_AMOUNT2", comma-separated
// fields of the main table), and a user without the full right of a group
// (read-only, or no right at all) can neither enter nor change them.

#include "core/LoginState.h"
#include "platform/wire/DataPacket.h"

#include <QStringList>

#include <optional>

namespace qx::server {

class AmountRights {
public:
    // groupFields: the fields of amount group 1 and of group 2.
    AmountRights(const LoginState& login, const QStringList& group1Fields, const QStringList& group2Fields);

    // The positions of a change log's fields withheld from the login, found
    // once per log rather than by name for every record.
    QList<int> withheldFields(const QList<FieldDef>& fields) const;
    // Why the login may not store this record's values; nothing when it may.
    // `withheld`: the withheldFields of the record's change log.
    std::optional<QString> refusal(const Delta& delta, const DeltaRecord& record, const QList<int>& withheld) const;
    // True when no field is withheld from the login.
    bool allowsEverything() const { return m_withheld.isEmpty(); }

private:
    QStringList m_withheld;  // upper case
};

// The comma-separated field names of a program value, trimmed and upper case.
QStringList amountFieldList(const QString& programValue);

}  // namespace qx::server
