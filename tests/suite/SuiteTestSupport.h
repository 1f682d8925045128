#pragma once
// A fresh installation for each test: the demo database of the application
// server in a temporary folder (SQLite, server object created in process),
// a registry file and a client configuration under the same folder, the
// suite's classes registered, and a scripted presenter that records every
// message and drives every window.

#include "core/Database.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Dispatch.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "suite/SuiteSession.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

#include <memory>

namespace qx::suite::test {

enum class Backend { SQLite, PostgreSQL };
std::string backendName(const ::testing::TestParamInfo<Backend>& info);

class SuiteTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The database engine of the test; PostgreSQL tests are skipped unless
    // the test cluster of scripts/pg-test-cluster.sh is running.
    virtual Backend backend() const { return Backend::SQLite; }

    // The client configuration StagehandC.ini (replaced whole).
    void writeClientConfig(const QString& iniText);
    QString clientPath() const;
    // A new work centre, connected with the demo company's login.
    Variant connectedWorkCenter(const QString& user = QStringLiteral("ADMIN"));
    server::Database& direct() { return *m_direct; }
    ScriptedPresenter& scripted() { return *m_presenter; }

    QTemporaryDir m_dir;
    server::DatabaseSettings m_settings;

private:
    bool createDatabase();
    void dropDatabase();

    std::unique_ptr<server::Database> m_direct;
    ScopedScriptedPresenter m_presenter;
    QByteArray m_oldRegistry;
    QByteArray m_oldTemp;
    QByteArray m_oldServerConfig;
};

// A suite test run on each database engine.
class BackendSuiteTest : public SuiteTest, public ::testing::WithParamInterface<Backend> {
protected:
    Backend backend() const override { return GetParam(); }
};

// Shorthands for late-bound calls.
Variant call(const Variant& object, const QString& member, VariantList args = {});
Variant prop(const Variant& object, const QString& name);
// The texts of a 1-D array; "(empty)" for Empty.
QStringList texts(const Variant& value);

}  // namespace qx::suite::test
