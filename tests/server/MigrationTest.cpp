// A database of an earlier schema version is brought up to date without
// losing its rows.

#include "ServerTestSupport.h"

#include "core/HistoryFiling.h"
#include "core/RecordHistory.h"
#include "schema/Migrations.h"

using namespace qx;
using namespace qx::server;
using namespace qx::server::test;

namespace {

// Each test builds a database as an older schema version left it, calls migrate(), and checks both
// the schema version and the rows kept; the fixture is parameterised by backend.
class Migration : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override
    {
        // A PostgreSQL run is skipped, not failed, when postgresSettings gives no cluster, so the
        // suite still passes with SQLite alone.
        if (GetParam() == Backend::PostgreSQL && !postgresSettings({}))
            GTEST_SKIP() << "No PostgreSQL test cluster (scripts/pg-test-cluster.sh start).";
        // The database starts with no tables; createVersion lays down the older schema by hand, so
        // migrate() finds work to do.
        m_db = TestDatabase::createEmpty(GetParam());
        ASSERT_TRUE(m_db);
    }

    // The tables up to `version` only, as a database made then has them.
    void createVersion(int version)
    {
        const SqlDialect dialect = m_db->settings().dialect;
        Database& db = m_db->direct();
        db.runAffected(
            "CREATE TABLE \"QX_SCHEMA_VERSION\" (\"VERSION\" INTEGER NOT NULL PRIMARY KEY, "
            "\"DESCRIPTION\" TEXT NOT NULL, \"APPLIED\" TEXT NOT NULL)");
        // Each migration up to `version` runs its DDL for this backend's dialect, and that version
        // is recorded, so schemaVersion() then reports `version`.
        for (const qx::server::Migration& m : migrations()) {
            // The break relies on migrations() listing versions in ascending order; a lower
            // version placed after a higher one would never be applied.
            if (m.version > version) break;
            for (const SchemaStep& step : m.steps)
                for (const QString& ddl : ddlForStep(step, dialect)) db.runAffected(ddl);
            db.runAffected("INSERT INTO \"QX_SCHEMA_VERSION\" VALUES (?, ?, '')", {m.version, m.description});
        }
    }

    std::unique_ptr<TestDatabase> m_db;
};

TEST_P(Migration, AnEarlierDatabaseGainsTheNewTablesAndKeepsItsRows)
{
    // A setting row is put in at version 1, so the test can show that migrate() carries old rows
    // over.
    createVersion(1);
    Database& db = m_db->direct();
    db.runAffected(
        "INSERT INTO \"KPVMB\" (\"COMPANY\", \"MB001\", \"MB002\", \"MB020\", \"MB019\") "
        "VALUES ('DEMO', '5A', '5101', '5', '旧的设置')");
    ASSERT_EQ(db.schemaVersion(), 1);
    // An outdated database is refused until it is migrated.
    EXPECT_THROW(db.requireCurrentSchema(), DatabaseError);

    db.migrate();
    EXPECT_EQ(db.schemaVersion(), latestSchemaVersion());
    EXPECT_NO_THROW(db.requireCurrentSchema());
    EXPECT_EQ(db.selectValue("SELECT \"MB019\" FROM \"KPVMB\" WHERE \"MB002\" = '5101'").toString(),
              QString("旧的设置"));
    // Each table added after version 1 must now exist in the current schema and start with zero
    // rows.
    for (const char* table : {"COPMA", "PURMA", "INVMB", "INVMH", "CMSMV"}) {
        SCOPED_TRACE(table);
        ASSERT_TRUE(currentSchema().table(table));
        EXPECT_EQ(db.selectValue(QStringLiteral("SELECT COUNT(*) FROM %1").arg(quoteIdentifier(table))).toInt(), 0);
    }
    // The new tables hold company data like the others.
    db.runAffected("INSERT INTO \"COPMA\" (\"COMPANY\", \"MA001\", \"MA002\") VALUES ('DEMO', 'C9', '新客户')");
    EXPECT_THROW(
        db.runAffected("INSERT INTO \"COPMA\" (\"COMPANY\", \"MA001\", \"MA002\") VALUES ('DEMO', 'C9', '重复')"),
        DatabaseError);
    db.runAffected("INSERT INTO \"COPMA\" (\"COMPANY\", \"MA001\", \"MA002\") VALUES ('OTHER', 'C9', '他公司')");
}

// The history as the single table of version 3 held it: versions 1 to 3
// made by one apply (5101 changed twice), version 4 by another, of another
// company, deleting a record.
TEST_P(Migration, TheHistoryOfOneTableIsCarriedOverAndReadAsBefore)
{
    // Version 4 still holds the single QX_HISTORY table that the migration splits up.
    createVersion(4);
    Database& db = m_db->direct();
    const QString changes = encodeHistoryChanges({{"MB019", "旧", "新"}});
    struct OldVersion {
        int version, apply;
        const char *company, *key, *operation, *user;
    };
    // Versions 1 to 3 share apply 1 and version 4 has apply 4; CHANGED_AT takes its day digit from
    // the apply id, so the two applies fall on different days.
    const OldVersion old[] = {{1, 1, "DEMO", "5A||5101||5", "U", "ADMIN"},
                              {2, 1, "DEMO", "5A||5102||5", "U", "ADMIN"},
                              {3, 1, "DEMO", "5A||5101||5", "U", "ADMIN"},
                              {4, 4, "OTHER", "5A||5101||5", "D", "CLERK"}};
    for (const OldVersion& v : old)
        db.runAffected(
            "INSERT INTO \"QX_HISTORY\" (\"VERSION_ID\", \"APPLY_ID\", \"COMPANY\", \"PROGRAM\", "
            "\"TABLE_NAME\", \"RECORD_KEY\", \"OPERATION\", \"USER_ID\", \"USR_GROUP\", \"CHANGED_AT\", "
            "\"CLIENT\", \"SESSION_ID\", \"CHANGES\", \"FIELD_COUNT\") "
            "VALUES (?, ?, ?, 'KPVI42', 'KPVMB', ?, ?, ?, 'G01', ?, 'local', 'S1', ?, 1)",
            {v.version, v.apply, v.company, v.key, v.operation, v.user,
             QStringLiteral("2025-05-0%1 10:00:00").arg(v.apply), changes});

    db.migrate();
    ASSERT_EQ(db.schemaVersion(), latestSchemaVersion());
    // After migration the old single history table is gone from the schema.
    EXPECT_FALSE(currentSchema().table("QX_HISTORY"));
    const QString columns =
        QStringLiteral("a.\"APPLY_ID\", a.\"USER_ID\", a.\"CHANGED_AT\", v.\"OPERATION\", v.\"CHANGES\"");
    // Each version of one record becomes a string "apply|user|changed at|operation|changes",
    // through the same history query that readers use.
    auto versionsOf = [&](const char* company, const char* key) {
        QStringList rows;
        for (const QVariantList& row :
             db.selectRows(historyRecordVersions(columns), historyRecordParams(company, "KPVMB", key))) {
            QStringList values;
            for (const QVariant& value : row) values << value.toString();
            rows << values.join('|');
        }
        return rows;
    };
    const QString stored = QStringLiteral("|U|") + changes;
    // Record 5101 of DEMO keeps its two versions (1 and 3), both under apply 1; record 5102 keeps
    // one.
    EXPECT_EQ(versionsOf("DEMO", "5A||5101||5"),
              QStringList({"1|ADMIN|2025-05-01 10:00:00" + stored, "1|ADMIN|2025-05-01 10:00:00" + stored}));
    EXPECT_EQ(versionsOf("DEMO", "5A||5102||5"), QStringList({"1|ADMIN|2025-05-01 10:00:00" + stored}));
    EXPECT_EQ(versionsOf("OTHER", "5A||5101||5"), QStringList({"4|CLERK|2025-05-04 10:00:00|D|" + changes}));
    // All three DEMO versions belong to apply 1 on the first day, so the joined apply and version
    // rows count 3.
    EXPECT_EQ(db.selectValue(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE a.\"COMPANY\" = 'DEMO' AND "
                                            "a.\"CHANGED_AT\" < '2025-05-02'")
                                 .arg(historyAppliesWithVersions()))
                  .toInt(),
              3);

    // The carried versions are filed; the next one waits in its apply's row
    // until it is filed after the record's last.
    const auto pending = [&] {
        // COALESCE turns the SUM over an empty apply table into 0 rather than NULL.
        return db
            .selectValue(QStringLiteral("SELECT COALESCE(SUM(\"PENDING_COUNT\"), 0) FROM \"%1\"")
                             .arg(QLatin1String(kHistoryApplyTable)))
            .toLongLong();
    };
    EXPECT_EQ(pending(), 0);
    // The carried versions are already filed, so filing right after migration files nothing.
    EXPECT_EQ(fileHistory(db), 0);
    HistoryWriter writer(HistoryContext{"DEMO", "KPVI42", "ADMIN", "G01", "local", "S2"},
                         *currentSchema().table("KPVMB"));
    writer.changing(db, {}, {}, "5A||5101||5", {"MB019"}, {QStringLiteral("新")}, {QStringLiteral("更新")});
    writer.keepRecord();
    db.begin();
    writer.write(db);
    db.commit();
    // The committed change waits as one pending version and is not yet visible, so the record
    // still shows 2 versions.
    EXPECT_EQ(pending(), 1);
    EXPECT_EQ(versionsOf("DEMO", "5A||5101||5").size(), 2);
    EXPECT_EQ(fileHistory(db), 1);
    EXPECT_EQ(pending(), 0);
    const QStringList after = versionsOf("DEMO", "5A||5101||5");
    ASSERT_EQ(after.size(), 3);
    // The newly filed version, with apply id 5 after the carried apply 4, comes first in the list.
    EXPECT_TRUE(after[0].startsWith("5|ADMIN|")) << after[0].toStdString();
}

// Every test runs once per backend; PostgreSQL runs skip when no cluster is set up.
INSTANTIATE_TEST_SUITE_P(Backends, Migration, ::testing::Values(Backend::SQLite, Backend::PostgreSQL), backendName);

}  // namespace
