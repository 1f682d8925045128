// The modification counter FLAG over TCP: the server raises it with every
// change it applies, whatever the client sent, so that a client deleting or
// changing a record it read before another client's change is refused on
// every database, even when that change left FLAG alone.

#include "RealServerDaemon.h"
#include "server/ServerTestSupport.h"

#include "core/UpdateApplier.h"
#include "platform/wire/SocketConnection.h"

using namespace qx;
using namespace qx::server;
using namespace qx::server::test;

namespace {

// The administrator's demo setting 5102 as both clients read it.
VariantList asRead()
{
    return {"5A", "5102", "5", "委外入库汇总", 1.0};
}

DeltaRecord changed(const Variant& note, const Variant& flag)
{
    return {UpdateKind::Modify, asRead(), {Variant(), Variant(), Variant(), note, flag}};
}

class FlagCounter : public ServedOverTcp {
protected:
    void SetUp() override
    {
        if (!setUpDaemon()) return;
        logIn(m_first, "ADMIN", "admin");
        logIn(m_second, "ADMIN", "admin");
    }

    static ApplyResult apply(SocketConnection& connection, const DeltaRecord& record)
    {
        return ApplyResult::fromVariant(connection.AppServer()->call(
            "AS_ApplyUpdates", {"pvdMain", Delta{keyNoteAndFlagFields(), {record}}.toVariant(), 0}));
    }

    double storedFlag()
    {
        return direct().selectValue("SELECT \"FLAG\" FROM \"KPVMB\" WHERE \"MB002\" = '5102'").toDouble();
    }

    SocketConnection m_first;
    SocketConnection m_second;
};

TEST_P(FlagCounter, TheServerRaisesFlagWhateverTheClientSends)
{
    const struct {
        const char* name;
        Variant flag;
    } cases[] = {{"FLAG left alone", Variant()}, {"FLAG lowered", 0.0}, {"FLAG raised far", 500.0}};
    double expected = storedFlag();
    Variant note = asRead()[3];
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DeltaRecord record = changed(QStringLiteral("note %1").arg(c.name), c.flag);
        record.original[3] = note;  // as the client read it after its last change
        record.original[4] = expected;
        ASSERT_TRUE(apply(m_first, record).applied);
        note = record.current[3];
        expected += 1;
        EXPECT_EQ(storedFlag(), expected);
    }
}

TEST_P(FlagCounter, ADeleteReadBeforeAChangeThatLeftFlagAloneIsRefused)
{
    ASSERT_TRUE(apply(m_second, changed("changed meanwhile", Variant())).applied);
    const QStringList before = tableRows(direct(), "KPVMB");
    const ApplyResult stale = apply(m_first, DeltaRecord{UpdateKind::Delete, asRead(), {}});
    EXPECT_FALSE(stale.applied);
    ASSERT_EQ(stale.errors.size(), 1);
    EXPECT_EQ(stale.errors[0].errorCode, kChangedByOther);
    EXPECT_EQ(tableRows(direct(), "KPVMB"), before);
}

INSTANTIATE_TEST_SUITE_P(Backends, FlagCounter, ::testing::Values(Backend::SQLite, Backend::PostgreSQL), backendName);

}  // namespace
