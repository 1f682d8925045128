#pragma once
// A stand-in work centre for running a screen before the suite's services
// are installed: it answers the version handshake and nothing more.

#include <QString>

inline const char* const kWorkCenterProgId = "OstrelWorkCenter.Manager";

// Registers the stand-in in this process unless a work centre is already
// registered (in-process or in the registry file). Returns whether it did.
bool registerMinimalWorkCenterIfMissing();
