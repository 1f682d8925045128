/*
 * Recognizes Connect case-insensitively and checks that its first argument, a one-dimensional
 * array, holds the expected user at index 1 or company at index 2; any other shape fails the
 * check.
 */
#include "daemon/ConnectGuard.h"

namespace qx::daemon {

bool isConnectMember(const QString& member)
{
    return member.compare(QLatin1String("Connect"), Qt::CaseInsensitive) == 0;
}

namespace {
bool connectElementIs(const VariantList& args, int index, const QString& expected)
{
    if (args.isEmpty() || !args[0].isArray()) return false;
    const VariantArray& login = args[0].toArray();
    // The array's bounds need not start at zero, so the index is tested against both the low and
    // the high bound.
    if (login.dimCount() != 1 || login.lowBound() > index || login.highBound() < index) return false;
    const Variant& element = login.at(index);
    if (!element.isText()) return false;
    return element.toString() == expected;
}
}  // namespace

bool connectNamesUser(const VariantList& args, const QString& sessionUser)
{
    return connectElementIs(args, 1, sessionUser);
}

bool connectNamesCompany(const VariantList& args, const QString& company)
{
    return connectElementIs(args, 2, company);
}

}  // namespace qx::daemon
