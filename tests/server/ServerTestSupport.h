#pragma once
// Fresh server databases for tests: an SQLite file in a temporary folder, or a
// schema of its own in the PostgreSQL test cluster (scripts/pg-test-cluster.sh)
// when QX_TEST_PG_HOST and friends are set. Each holds the demo data.

#include "core/Database.h"
#include "core/SrvIS01S.h"
#include "platform/wire/DataPacket.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

#include <memory>

namespace qx::server::test {

enum class Backend { SQLite, PostgreSQL };
std::string backendName(const ::testing::TestParamInfo<Backend>& info);

// Settings of the PostgreSQL test cluster for a schema; empty when the
// cluster's variables are not set.
std::optional<DatabaseSettings> postgresSettings(const QString& schema);

class TestDatabase {
public:
    // An empty database (no tables); nullptr when the backend is unavailable.
    static std::unique_ptr<TestDatabase> createEmpty(Backend backend);
    // Migrated and loaded with the demo data.
    static std::unique_ptr<TestDatabase> createWithDemo(Backend backend);
    ~TestDatabase();

    const DatabaseSettings& settings() const { return m_settings; }
    // A connection of the test's own, for preparing and checking rows.
    Database& direct() { return *m_direct; }

private:
    TestDatabase() = default;
    QTemporaryDir m_dir;
    DatabaseSettings m_settings;
    std::unique_ptr<Database> m_direct;
};

// A test over both backends; skipped on PostgreSQL without the test cluster.
class ServerTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override;
    std::shared_ptr<SrvIS01S> newServer();
    // A server object logged in as `user` of the demo company for KPVI42.
    std::shared_ptr<SrvIS01S> loggedIn(const QString& user = "ADMIN");
    Database& direct() { return m_db->direct(); }

    std::unique_ptr<TestDatabase> m_db;
};

Variant call(const std::shared_ptr<SrvIS01S>& server, const QString& member, VariantList args = {});
Variant loginArray(const QString& user, const QString& company = "DEMO", const QString& third = "DEMO",
                   const QString& program = "KPVI42");
// AS_DataRequest with [condition, order], then the first packet.
DataPacket openProvider(const std::shared_ptr<SrvIS01S>& server, const QString& provider, const QString& condition,
                        const QString& order = {}, int count = -1);
DataPacket nextPacket(const std::shared_ptr<SrvIS01S>& server, const QString& provider, int count);
ApplyResult applyDelta(const std::shared_ptr<SrvIS01S>& server, const QString& provider, const Delta& delta,
                       int maxErrors = 0);

QStringList column(const DataPacket& packet, const QString& field);
// The key fields of a voucher setting, its note MB019 and FLAG: the least a
// change log of the main provider carries.
QList<FieldDef> keyNoteAndFlagFields();
// A whole-table fingerprint: every row of the table as text, in key order.
QStringList tableRows(Database& db, const QString& table);

}  // namespace qx::server::test
