#pragma once
// The server objects the daemon serves. "SrvIS01S.Class1" is built in; a
// registry file (or a class registered in process) may still name another
// implementation for it, as tests do. The look-up server ("PickWinS.Class1")
// is an application server object as well: what a screen's look-up
// connection reads is the same data under the same login, and no class
// named in a registry file can make the daemon open windows. Every object of
// the built-in class is restricted to the user its session authenticated.

#include "core/Database.h"
#include "daemon/SessionSettings.h"

#include <optional>

namespace qx::daemon {

// Registers the built-in application server unless the class is already
// known to the class registry.
void registerApplicationServer();

// Creates objects through the class registry, restricting the built-in
// application server to the session's user.
// With database settings the server objects work on that database (tests,
// benchmarks); without, on the one of the server configuration.
ServerObjectFactory applicationServerFactory(std::optional<server::DatabaseSettings> database = std::nullopt);

}  // namespace qx::daemon
