#pragma once
// Carries out one call of a session on its server object and describes the
// outcome as a reply; nothing the server object raises escapes.

#include "platform/wire/WireMessage.h"

namespace qx {
class Dispatch;
}

namespace qx::daemon {

// A session bound to a company (one opened by login ticket) may connect its
// server object for that company only.
wire::CallReply dispatchCall(Dispatch& target, const wire::CallRequest& request, const QString& sessionUser,
                             const QString& boundCompany = {});

}  // namespace qx::daemon
