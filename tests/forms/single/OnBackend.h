#pragma once
// A single-table form test over the demo data on either database the
// server runs on: SQLite, or PostgreSQL when the test cluster's variables
// are set (scripts/pg-test-cluster.sh; skipped without them). `Direct`
// reaches the database the application server uses, for the tests' own
// SQL.

#include "SingleFormFixture.h"

#include "admin/DemoData.h"
#include "core/Database.h"
#include "core/SrvIS01S.h"
#include "platform/core/ClassRegistry.h"
#include "platform/wire/PasswordHash.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>
#include <string>

enum class Backend { SQLite, PostgreSQL };

inline std::string BackendName(const ::testing::TestParamInfo<Backend>& info)
{
    return info.param == Backend::SQLite ? "SQLite" : "PostgreSQL";
}

template <class Base>
class OnBackend : public Base, public ::testing::WithParamInterface<Backend> {
protected:
    void SetUp() override
    {
        if (this->GetParam() == Backend::PostgreSQL) {
            const QString host = qEnvironmentVariable("QX_TEST_PG_HOST");
            if (host.isEmpty()) GTEST_SKIP() << "no PostgreSQL test cluster";
            pg.dialect = qx::server::SqlDialect::PostgreSQL;
            pg.host = host;
            pg.port = qEnvironmentVariableIntValue("QX_TEST_PG_PORT");
            pg.user = qEnvironmentVariable("QX_TEST_PG_USER");
            pg.databaseName = qEnvironmentVariable("QX_TEST_PG_DB");
            pg.schema = QStringLiteral("qbe_%1").arg(QCoreApplication::applicationPid());
            qx::server::Database admin(pg);
            admin.runAffected(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(pg.schema));
            admin.runAffected(QStringLiteral("CREATE SCHEMA %1").arg(pg.schema));
            m_pgDirect = std::make_unique<qx::server::Database>(pg);
            m_pgDirect->migrate();
            qx::server::loadDemoData(*m_pgDirect, qx::server::DemoOptions{qx::auth::kMinIterations});
        }
        Base::SetUp();
    }
    void TearDown() override
    {
        Base::TearDown();
        m_pgDirect.reset();
        if (!pg.schema.isEmpty())
            qx::server::Database(pg).runAffected(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(pg.schema));
    }
    void RegisterServer() override
    {
        // The look-up server and the rest as on SQLite; the application
        // server then over the PostgreSQL schema.
        Base::RegisterServer();
        if (pg.schema.isEmpty()) return;
        const qx::server::DatabaseSettings settings = pg;
        qx::ClassRegistry::registerClass(QString::fromLatin1(qx::server::kServerProgId),
                                         [settings] { return std::make_shared<qx::server::SrvIS01S>(settings); });
    }
    qx::server::Database& Direct() { return m_pgDirect ? *m_pgDirect : this->db.direct(); }

    qx::server::DatabaseSettings pg;

private:
    std::unique_ptr<qx::server::Database> m_pgDirect;
};
