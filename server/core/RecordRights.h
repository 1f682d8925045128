#pragma once
// What a login may do to the records of its program's main table, judged on
// the server as the screen judges it: adding needs the add right; changing
// and deleting need the right for the record's owner class (the user's own
// records, those of the user's groups, other users'), taken from the
// stored record's creator and group, never from what the client says.

#include "core/LoginState.h"
#include "platform/wire/DataPacket.h"

#include <optional>

namespace qx::server {

class RecordRights {
public:
    explicit RecordRights(const LoginState& login);

    // Why the login may not make this change; nothing when it may. creator
    // and group are the stored record's (unused for an insert).
    std::optional<QString> refusal(UpdateKind kind, const QString& creator, const QString& group) const;
    // Why the login may not read the change history of a record of that
    // creator and group: it needs the query right and, with record-level
    // rights, a right over records of that owner class (change, delete or
    // print).
    std::optional<QString> historyRefusal(const QString& creator, const QString& group) const;

private:
    quint64 m_rights;
    QString m_user;
    QString m_groupList;
};

}  // namespace qx::server
