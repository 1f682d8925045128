#pragma once
// A hold of applies for the tests of fail-over, and nothing else: with the
// environment variable QX_TEST_HOLD_APPLY set to "before-commit" the server
// stops an apply just before its commit, with "after-commit" just after it
// (the answer not sent yet), says so on standard error ("apply held
// before-commit") and waits there for a minute, long enough for a test to
// kill the process in that very moment. Unset, it costs one look at a flag.

#include "core/UpdateApplier.h"

namespace qx::server {

// `hooks` with the hold before the commit added when it is asked for.
ApplyTransactionHooks withTestHoldBeforeCommit(ApplyTransactionHooks hooks);
// Holds here when the hold after the commit is asked for.
void testHoldAfterCommit();

}  // namespace qx::server
