#include "daemon/ConnectGuard.h"

namespace qx::daemon {

bool isConnectMember(const QString& member)
{
    return member.compare(QLatin1String("Connect"), Qt::CaseInsensitive) == 0;
}

bool connectNamesUser(const VariantList& args, const QString& sessionUser)
{
    if (args.isEmpty() || !args[0].isArray()) return false;
    const VariantArray& login = args[0].toArray();
    if (login.dimCount() != 1 || login.lowBound() > 1 || login.highBound() < 1) return false;
    const Variant& user = login.at(1);
    if (!user.isText()) return false;
    return user.toString() == sessionUser;
}

}  // namespace qx::daemon
