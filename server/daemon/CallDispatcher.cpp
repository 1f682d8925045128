/*
 * Runs one client call on a dispatch object and builds its reply. Connect calls are first checked
 * against the session's user and company; the call then runs on a copy of its arguments, and only
 * arguments it changed go back. Any exception becomes the reply's error text.
 */
#include "daemon/CallDispatcher.h"

#include "daemon/ConnectGuard.h"
#include "platform/core/Dispatch.h"

namespace qx::daemon {

using namespace wire;

namespace {
// Arrays are shared until written: one the call left alone is the very same
// array, known unchanged without comparing every element.
bool unchanged(const Variant& before, const Variant& after)
{
    // Equal array addresses mean the call left the shared array untouched, so the element
    // comparison is skipped.
    if (before.type() == VarType::Array && after.type() == VarType::Array && &before.toArray() == &after.toArray())
        return true;
    return before == after;
}

// Only arguments the call changed go back: the others are still with the caller.
QList<QPair<qint32, Variant>> changedArguments(const VariantList& before, const VariantList& after)
{
    QList<QPair<qint32, Variant>> changed;
    // Only indices present in both lists are compared; arguments added or dropped by the call are
    // not reported.
    for (qsizetype i = 0; i < after.size() && i < before.size(); ++i)
        if (!unchanged(before[i], after[i])) changed.append({qint32(i), after[i]});
    return changed;
}

Variant perform(Dispatch& target, const CallRequest& request, VariantList& args)
{
    switch (request.kind) {
    case CallKind::Invoke: return target.invoke(request.member, args);
    case CallKind::Get: return target.getProperty(request.member, args);
    case CallKind::Put:
        // A Put with no value or several is refused before reaching the target.
        if (args.size() != 1) throw DispatchError(QStringLiteral("Setting '%1' takes one value").arg(request.member));
        target.setProperty(request.member, args[0]);
        return Variant();
    case CallKind::HasMember: return Variant(target.hasMember(request.member));
    }
    throw DispatchError(QStringLiteral("Unknown kind of call"));
}
}  // namespace

CallReply dispatchCall(Dispatch& target, const CallRequest& request, const QString& sessionUser,
                       const QString& boundCompany)
{
    CallReply reply;
    reply.callId = request.callId;
    // HasMember only asks whether Connect exists and is not checked; every other kind naming
    // Connect must name the session's user.
    if (request.kind != CallKind::HasMember && isConnectMember(request.member)) {
        if (!connectNamesUser(request.args, sessionUser)) {
            reply.error = QStringLiteral("Connect refused: this session is logged in as user '%1'").arg(sessionUser);
            return reply;
        }
        // No company check when the session is bound to none.
        if (!boundCompany.isEmpty() && !connectNamesCompany(request.args, boundCompany)) {
            reply.error = QStringLiteral("Connect refused: this session serves company '%1'").arg(boundCompany);
            return reply;
        }
    }
    try {
        // The call works on a copy, so request.args stays the before-state for changedArguments.
        VariantList args = request.args;
        reply.result = perform(target, request, args);
        reply.changedArgs = changedArguments(request.args, args);
        reply.ok = true;
    } catch (const std::exception& e) {
        reply.error = QString::fromUtf8(e.what());
    } catch (...) {
        reply.error = QStringLiteral("Unexpected failure in '%1'").arg(request.member);
    }
    return reply;
}

}  // namespace qx::daemon
