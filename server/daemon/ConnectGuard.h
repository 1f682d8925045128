#pragma once
// A session may log in to the server object only as the user who logged in
// to the daemon, and a session opened by login ticket only for the ticket's
// company: the server's Connect takes a six-element array whose element 1 is
// the user ID and element 2 the company.

#include "platform/core/Variant.h"

namespace qx::daemon {

bool isConnectMember(const QString& member);
// True when args[0] is a one-dimensional array whose element 1 names
// sessionUser exactly (code-page texts are compared by their text).
bool connectNamesUser(const VariantList& args, const QString& sessionUser);
// The same for element 2, the company.
bool connectNamesCompany(const VariantList& args, const QString& company);

}  // namespace qx::daemon
