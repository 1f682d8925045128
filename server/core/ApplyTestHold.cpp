/*
 * Wraps the apply's committing hook, and offers a call after the commit, each sleeping a minute
 * when QX_TEST_HOLD_APPLY names its phase; the variable is read once per process.
 */
#include "core/ApplyTestHold.h"

#include <QThread>

#include <cstdio>

namespace qx::server {

namespace {

constexpr int kHoldMs = 60000;

QByteArray askedHold()
{
    static const QByteArray hold = qgetenv("QX_TEST_HOLD_APPLY").trimmed();
    return hold;
}

void holdIfAsked(const char* phase)
{
    if (askedHold() != phase) return;
    std::fprintf(stderr, "apply held %s\n", phase);
    std::fflush(stderr);
    QThread::msleep(kHoldMs);
}

}  // namespace

ApplyTransactionHooks withTestHoldBeforeCommit(ApplyTransactionHooks hooks)
{
    if (askedHold().isEmpty()) return hooks;
    // The hold runs after any existing hook, so whatever that hook writes is already in the
    // transaction when the process is held.
    hooks.committing = [committing = std::move(hooks.committing)](const ApplyResult& result) {
        if (committing) committing(result);
        holdIfAsked("before-commit");
    };
    return hooks;
}

void testHoldAfterCommit()
{
    holdIfAsked("after-commit");
}

}  // namespace qx::server
