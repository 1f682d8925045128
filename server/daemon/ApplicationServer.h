#pragma once
// The server objects the daemon serves. "SrvIS01S.Class1" is built in; a
// registry file (or a class registered in process) may still name another
// implementation for it, as tests do. Every object of the built-in class is
// restricted to the user its session authenticated.

#include "daemon/SessionSettings.h"

namespace qx::daemon {

// Registers the built-in application server unless the class is already
// known to the class registry.
void registerApplicationServer();

// Creates objects through the class registry, restricting the built-in
// application server to the session's user.
ServerObjectFactory applicationServerFactory();

} // namespace qx::daemon
