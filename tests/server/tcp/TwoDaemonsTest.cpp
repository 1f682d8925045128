// Two daemons over one database, as behind one address: a record changed
// through one is not overwritten through the other by a client that read it
// before, and each daemon keeps the rights of its logins.

#include "RealServerDaemon.h"

#include "core/UpdateApplier.h"

using namespace qx;
using namespace qx::server;
using namespace qx::server::test;

namespace {

// The administrator's setting 5102 as read at FLAG 1, changed to `note`.
Variant change(const QString& note)
{
    return Delta{keyNoteAndFlagFields(),
                 {DeltaRecord{UpdateKind::Modify,
                              {"5A", "5102", "5", "委外入库汇总", 1.0},
                              {Variant(), Variant(), Variant(), note, 2.0}}}}
        .toVariant();
}

class TwoDaemons : public ServedOverTcp {};

TEST_P(TwoDaemons, NoUpdateIsLostAcrossDaemonsAndRightsHoldOnEach)
{
    SocketConnection viaFirst, viaSecond, clerk;
    startDaemon();
    ASSERT_FALSE(HasFatalFailure());
    logIn(viaFirst, "ADMIN", "admin");
    const auto first = std::move(m_daemon);  // keeps serving
    startDaemon();
    ASSERT_FALSE(HasFatalFailure());
    logIn(viaSecond, "ADMIN", "admin");
    logIn(clerk, "CLERK", "clerk");

    // Both read FLAG 1; the change through the first daemon wins.
    const auto applied =
        ApplyResult::fromVariant(viaFirst.AppServer()->call("AS_ApplyUpdates", {"pvdMain", change("first"), 0}));
    ASSERT_TRUE(applied.applied);
    const auto late =
        ApplyResult::fromVariant(viaSecond.AppServer()->call("AS_ApplyUpdates", {"pvdMain", change("second"), 0}));
    EXPECT_FALSE(late.applied);
    EXPECT_EQ(late.errors.value(0).errorCode, kChangedByOther);
    EXPECT_EQ(direct().selectValue("SELECT \"MB019\" FROM \"KPVMB\" WHERE \"MB002\" = '5102'").toString(),
              QString("first"));

    // The clerk may not change the administrator's record on either daemon.
    const auto refused =
        ApplyResult::fromVariant(clerk.AppServer()->call("AS_ApplyUpdates", {"pvdMain", change("clerk"), 0}));
    EXPECT_EQ(refused.errors.value(0).errorCode, kNoRight);
}

INSTANTIATE_TEST_SUITE_P(Backends, TwoDaemons, ::testing::Values(Backend::SQLite, Backend::PostgreSQL), backendName);

}  // namespace
