// Where the server finds its database, the migrations, the credential store
// for the daemon, in-process creation, and the pure helpers of the core.

#include "ServerTestSupport.h"

#include "core/OrderTerms.h"
#include "core/ServerConfig.h"
#include "core/UserCredentialStore.h"
#include "core/ValueCodec.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Registry.h"
#include "platform/wire/PasswordHash.h"
#include "schema/Migrations.h"
#include "schema/SchemaCatalog.h"
#include "schema/SchemaModel.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>

#include <functional>

using namespace qx;
using namespace qx::server;
using namespace qx::server::test;

namespace {

// The rows as QSqlQuery gives them, the reference for the engine's direct path.
QList<QVariantList> queryRows(Database& db, const QString& sql, const QVariantList& params = {})
{
    // run hands back a query held by db; finish at the end releases it so the same statement can
    // run again.
    QSqlQuery& query = db.run(sql, params);
    QList<QVariantList> rows;
    while (query.next()) {
        QVariantList row;
        for (int c = 0; c < query.record().count(); ++c) row << query.value(c);
        rows << row;
    }
    query.finish();
    return rows;
}

void writeFile(const QString& path, const QByteArray& text)
{
    QFile f(path);
    // ASSERT in a void helper only leaves the helper, so a test whose file cannot be opened goes
    // on and fails later.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file is closed when f goes out of scope, so the text is on disk before fromFile reads
    // it.
    f.write(text);
}

TEST(ServerConfig, DatabaseSettingsComeFromTheDbeSection)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("StagehandS.ini");
    // A relative MainDBName is taken from the ini file's folder, so data/server.db becomes
    // dir/data/server.db; with no StatementSeconds the limit is 60000 ms.
    writeFile(ini, "[DBE Setting]\nMainDBName=data/server.db\n");
    DatabaseSettings s = ServerConfig::fromFile(ini);
    EXPECT_EQ(s.dialect, SqlDialect::SQLite);
    EXPECT_EQ(s.databaseName, dir.filePath("data/server.db"));
    EXPECT_EQ(s.statementTimeLimitMs, 60000);

    // The section name matches in any case, StatementSeconds=5 gives 5000 ms, and MainServerName
    // db.local:6543 splits into host and port.
    writeFile(ini,
              "[dbe setting]\nStatementSeconds=5\nMainDBType=PostgreSQL\nMainDBName=erp\nMainServerName=db.local:6543\n"
              "MainUserName=srv\nMainPassword=secret\nMainSchema=demo\n");
    s = ServerConfig::fromFile(ini);
    EXPECT_EQ(s.dialect, SqlDialect::PostgreSQL);
    EXPECT_EQ(s.databaseName, "erp");
    EXPECT_EQ(s.host, "db.local");
    EXPECT_EQ(s.port, 6543);
    EXPECT_EQ(s.user, "srv");
    EXPECT_EQ(s.password, "secret");
    EXPECT_EQ(s.schema, "demo");
    EXPECT_EQ(s.statementTimeLimitMs, 5000);

    // Each text must throw ConfigError: MSSQL as the type, the upper-case spelling POSTGRESQL, a
    // server name whose port is not a number, binary bytes, a key outside any section, and a
    // negative StatementSeconds.
    for (const char* bad :
         {"[DBE Setting]\nMainDBType=MSSQL\n", "[DBE Setting]\nMainDBType=POSTGRESQL\n",
          "[DBE Setting]\nMainDBType=PGSQL\nMainDBName=x\nMainServerName=h:port\n", "\x1f\x8b\x08 garbled \xff\xfe\n",
          "MainDBName=outside any section\n", "[DBE Setting]\nStatementSeconds=-1\n"}) {
        writeFile(ini, bad);
        EXPECT_THROW(ServerConfig::fromFile(ini), ConfigError) << bad;
    }
}

TEST(ServerConfig, TheDaemonsStatementLimitWinsOverTheFiles)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("StagehandS.ini");
    for (const char* text : {"[DBE Setting]\n", "[DBE Setting]\nStatementSeconds=5\n"}) {
        SCOPED_TRACE(text);
        writeFile(ini, text);
        // An override of 2 wins over both files: 2000 ms.
        ServerConfig::overrideStatementSeconds(2);
        EXPECT_EQ(ServerConfig::fromFile(ini).statementTimeLimitMs, 2000);
        // Zero is kept as a limit of 0 ms and is not read as no override.
        ServerConfig::overrideStatementSeconds(0);
        EXPECT_EQ(ServerConfig::fromFile(ini).statementTimeLimitMs, 0);
        // -1 hands the limit back to the file: 5000 ms when the file says StatementSeconds=5, else
        // the 60000 ms default. The loop ends with this value, so later tests see the files' own
        // limits.
        ServerConfig::overrideStatementSeconds(-1);
        EXPECT_EQ(ServerConfig::fromFile(ini).statementTimeLimitMs, QByteArray(text).contains("=5") ? 5000 : 60000);
    }
}

TEST(ServerConfig, TheFileIsNamedByTheEnvironmentElseByTheRegistry)
{
    QTemporaryDir dir;
    const QString registry = dir.filePath("registry.ini");
    // A registry file whose section under kStagehandKey gives ServerPath; QX_REGISTRY points
    // Registry at it, and reload makes Registry read it again.
    writeFile(registry, QStringLiteral("[%1]\nServerPath=%2\n").arg(kStagehandKey, dir.path()).toUtf8());
    qputenv("QX_REGISTRY", registry.toUtf8());
    Registry::reload();
    qunsetenv("QX_SERVER_CONFIG");
    // Without QX_SERVER_CONFIG, the path is ServerPath plus StagehandS.ini.
    EXPECT_EQ(ServerConfig::configFilePath(), dir.filePath("StagehandS.ini"));
    EXPECT_THROW(ServerConfig::load(), ConfigError);  // named, but not there
    // When the variable is set, it is taken as the whole path.
    qputenv("QX_SERVER_CONFIG", "/elsewhere/StagehandS.ini");
    EXPECT_EQ(ServerConfig::configFilePath(), "/elsewhere/StagehandS.ini");
    // Both variables are removed and Registry is reloaded, so later tests do not see the temporary
    // registry.
    qunsetenv("QX_SERVER_CONFIG");
    qunsetenv("QX_REGISTRY");
    Registry::reload();
}

// Runs each test below once per backend through the INSTANTIATE_TEST_SUITE_P further down.
class Storage : public ServerTest {};

TEST_P(Storage, MigrationsRunOnceAndRefuseNewerDatabases)
{
    // A database apart from the demo one made by SetUp, with no tables at all.
    std::unique_ptr<TestDatabase> fresh = TestDatabase::createEmpty(GetParam());
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->direct().schemaVersion(), 0);
    // A server on a database without tables says what to do.
    try {
        // The failure must come out of the call as a DispatchError.
        call(std::make_shared<SrvIS01S>(fresh->settings()), "Connect", {loginArray("ADMIN")});
        FAIL() << "no error";
    } catch (const DispatchError& e) {
        EXPECT_TRUE(e.message().contains("srvis01s-admin")) << e.message().toStdString();
    }
    // The second migrate must not fail on the tables the first one made; after both, the version
    // is the latest.
    fresh->direct().migrate();
    fresh->direct().migrate();
    EXPECT_EQ(fresh->direct().schemaVersion(), latestSchemaVersion());
    // Every table of the current schema can be counted, so each one was created.
    for (const TableDef& t : currentSchema().tables())
        EXPECT_TRUE(fresh->direct()
                        .selectValue(QStringLiteral("SELECT COUNT(*) FROM %1").arg(quoteIdentifier(t.name)))
                        .isValid())
            << t.name.toStdString();

    // A version row above the latest marks the database as newer than this code, so migrate and
    // requireCurrentSchema must both refuse it.
    fresh->direct().runAffected(
        "INSERT INTO \"QX_SCHEMA_VERSION\" (\"VERSION\", \"DESCRIPTION\", \"APPLIED\") VALUES (99, 'future', '')");
    EXPECT_THROW(fresh->direct().migrate(), DatabaseError);
    // A new connection, so the refusal does not depend on anything the first connection holds.
    Database again(fresh->settings());
    EXPECT_THROW(again.requireCurrentSchema(), DatabaseError);
}

TEST_P(Storage, CredentialStoreAnswersHashesOfActiveUsersOnly)
{
    // CLERK's MA005 is set to 'N', after which the store must give no hash for CLERK.
    direct().runAffected("UPDATE \"QRXMA\" SET \"MA005\" = 'N' WHERE \"MA001\" = 'CLERK'");
    UserCredentialStore store(m_db->settings());
    const std::optional<QString> admin = store.storedHash("ADMIN");
    ASSERT_TRUE(admin);
    // The stored hash of ADMIN verifies "admin" and does not verify "clerk".
    EXPECT_TRUE(qx::auth::verifyPassword("admin", *admin));
    EXPECT_FALSE(qx::auth::verifyPassword("clerk", *admin));
    EXPECT_FALSE(store.storedHash("CLERK"));
    // Unknown and empty names give no hash rather than an error.
    EXPECT_FALSE(store.storedHash("NOBODY"));
    EXPECT_FALSE(store.storedHash(""));
}

TEST_P(Storage, PreparedStatementsAreBoundedWhileEveryTextStillRuns)
{
    Database& db = direct();
    const QString busy = QStringLiteral("SELECT COUNT(*) FROM \"KPVMB\" WHERE \"MB001\" = ?");
    // Three times the limit of distinct texts, so kept statements must be pushed out again and
    // again.
    for (int i = 0; i < 3 * Database::maxPreparedStatements(); ++i) {
        // Distinct texts, as distinct client conditions render.
        db.selectValue(QStringLiteral("SELECT %1 FROM \"KPVMB\" WHERE \"MB002\" = ?").arg(i), {"5101"});
        // busy runs between the new texts and must keep giving 2, the demo data's count of KPVMB
        // rows with MB001 '5A'.
        EXPECT_EQ(db.selectValue(busy, {"5A"}).toInt(), 2);
        ASSERT_LE(db.preparedStatementCount(), Database::maxPreparedStatements());
    }
    // After three times the limit of distinct texts, exactly the limit is kept, not fewer.
    EXPECT_EQ(db.preparedStatementCount(), Database::maxPreparedStatements());
}

TEST_P(Storage, TheStatementCacheSizeIsTheDaemonsToChoose)
{
    // A setting for every Database, not just this connection; it is set back to 200 at the end,
    // even when an EXPECT fails, because later tests run with it.
    Database::setMaxPreparedStatements(12);
    Database& db = direct();
    for (int i = 0; i < 40; ++i) {
        db.selectValue(QStringLiteral("SELECT %1 FROM \"KPVMB\" WHERE \"MB002\" = ?").arg(i), {"5101"});
        EXPECT_LE(db.preparedStatementCount(), 12);
    }
    // 40 distinct texts fill the 12 places, so exactly 12 are kept.
    EXPECT_EQ(db.preparedStatementCount(), 12);
    Database::setMaxPreparedStatements(200);
}

// The packet path reads rows past QSqlQuery on SQLite: every kind of value,
// every kind of parameter, must come out as the query gives it, and a reader
// that stops early leaves the statement ready for its next run.
TEST_P(Storage, RowsReadOneByOneAreTheValuesTheQueryGives)
{
    Database& db = direct();
    // Integer, real, short text and long text columns, so every storage class is read.
    db.runAffected("CREATE TABLE \"T_ROWS\" (\"N\" BIGINT, \"R\" DOUBLE PRECISION, \"S\" VARCHAR(40), \"M\" TEXT)");
    // Values at the edges: CJK text, the empty text, quotes, an integer past 32 bits, 1e300,
    // surrounding spaces and NULLs.
    const QList<QVariantList> rows = {{qint64(1), 2.5, QStringLiteral("委外入库单"), QStringLiteral("a")},
                                      {qint64(-7), 0.1, QString(""), QString("x'y\"z")},
                                      {qint64(3000000000LL), 1e300, QStringLiteral("  trail  "), QVariant()},
                                      {QVariant(), QVariant(), QVariant(), QVariant()}};
    for (const QVariantList& row : rows)
        db.runAffected("INSERT INTO \"T_ROWS\" VALUES (?, ?, ?, ?)",
                       {row[0], row[1], row[2].isValid() ? row[2] : QVariant(), row[3]});
    // The fifth column is a bound parameter, so each parameter's type also comes back as a value.
    const QString sql =
        "SELECT \"N\", \"R\", \"S\", \"M\", ? FROM \"T_ROWS\" WHERE \"N\" IS NULL OR \"N\" > ? "
        "OR \"S\" = ? ORDER BY \"N\"";
    // The third set matches only the all-NULL row, because no N is above 5000000000 and no S is
    // 'none', so exactly one row comes back.
    for (const QVariantList& params : {QVariantList{qint64(42), -10, QStringLiteral("委外入库单")},
                                       QVariantList{QStringLiteral("text"), 2.0, QString()},
                                       QVariantList{true, qint64(5000000000LL), QStringLiteral("none")}}) {
        const QList<QVariantList> expected = queryRows(db, sql, params);
        QList<QVariantList> read;
        // Returning true asks for the next row.
        db.forEachRow(sql, params, [&](const SqlRow& row) {
            QVariantList values;
            for (int c = 0; c < 5; ++c) values << row.value(c);
            read << values;
            return true;
        });
        // The look-ups give what the query gives, whichever way they read.
        const QList<QVariantList> selected = db.selectRows(sql, params);
        EXPECT_EQ(selected, expected);
        EXPECT_EQ(db.selectValue(sql, params), expected.isEmpty() ? QVariant() : expected.first().first());
        ASSERT_EQ(read.size(), expected.size()) << params.value(0).toString().toStdString();
        for (int r = 0; r < read.size(); ++r)
            for (int c = 0; c < 5; ++c) {
                // Rows read one by one are compared by null-ness and text, while the rows of
                // selectRows must also keep the query's type ids.
                EXPECT_EQ(read[r][c].isNull(), expected[r][c].isNull()) << r << ',' << c;
                EXPECT_EQ(read[r][c].toString(), expected[r][c].toString()) << r << ',' << c;
                EXPECT_EQ(selected.value(r).value(c).typeId(), expected[r][c].typeId()) << r << ',' << c;
            }
        int seen = 0;
        // Returns false after the first row, so the reader stops early; the next parameter set
        // reruns the same text, which shows the statement was left ready.
        db.forEachRow(sql, params, [&](const SqlRow&) { return ++seen < 1; });
        EXPECT_EQ(seen, std::min<int>(1, int(expected.size())));
    }
    // A missing table fails as a DatabaseError rather than giving no rows.
    EXPECT_THROW(
        db.forEachRow("SELECT \"N\" FROM \"NO_SUCH_TABLE\" WHERE \"N\" = ?", {1}, [](const SqlRow&) { return true; }),
        DatabaseError);
}

// A table that goes while its statement is kept (a database restored under
// a running server) fails that statement, whichever way it is read, in the
// same words and as the statement's own failure, not the connection's: once
// the table is back the same statement runs again on the same connection.
TEST_P(Storage, AStatementWhoseTableWentFailsAloneInTheSameWordsOnEveryPath)
{
    Database& db = direct();
    db.runAffected("CREATE TABLE \"T_GONE\" (\"K\" BIGINT)");
    db.runAffected("INSERT INTO \"T_GONE\" VALUES (?)", {7});
    // A second connection changes the table behind the statement db has kept.
    Database other(m_db->settings());
    const QVariantList params{0};
    // Each way of reading, named for the trace, as a function that gives the first value or an
    // invalid one.
    struct Read {
        const char* path;
        std::function<QVariant(const QString& sql)> firstValue;
    };
    const QList<Read> reads = {
        {"selectValue", [&](const QString& sql) { return db.selectValue(sql, params); }},
        {"selectRows",
         [&](const QString& sql) {
             const QList<QVariantList> rows = db.selectRows(sql, params);
             return rows.isEmpty() ? QVariant() : rows.first().value(0);
         }},
        {"forEachRow",
         [&](const QString& sql) {
             QVariant value;
             db.forEachRow(sql, params, [&](const SqlRow& row) {
                 value = row.value(0);
                 // Stops after the first row.
                 return false;
             });
             return value;
         }},
        {"run",
         [&](const QString& sql) {
             QSqlQuery& query = db.run(sql, params);
             const QVariant value = query.next() ? query.value(0) : QVariant();
             query.finish();
             return value;
         }},
    };
    for (int i = 0; i < reads.size(); ++i) {
        SCOPED_TRACE(reads[i].path);
        // The always-true term numbered by i gives each path a text of its own, e.g. "AND 2 = 2"
        // for forEachRow, so no path reuses a statement an earlier path kept.
        const QString sql = QStringLiteral("SELECT \"K\" FROM \"T_GONE\" WHERE \"K\" > ? AND %1 = %1").arg(i);
        // K > 0 finds the one row, whose K is 7.
        ASSERT_EQ(reads[i].firstValue(sql).toLongLong(), 7);  // prepared and kept
        // Renamed through the other connection, so db's prepared statement now names a table that
        // is gone.
        other.runAffected("ALTER TABLE \"T_GONE\" RENAME TO \"T_AWAY\"");
        try {
            reads[i].firstValue(sql);
            ADD_FAILURE() << "no error";
        } catch (const DatabaseError& e) {
            // The failure is the statement's own: kind General, with the table named and the SQL
            // text last, in brackets.
            EXPECT_EQ(e.kind(), DatabaseError::Kind::General) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains("T_GONE")) << e.message().toStdString();
            EXPECT_TRUE(e.message().endsWith(" [" + sql + "]")) << e.message().toStdString();
        }
        // The connection itself is not marked as lost.
        EXPECT_FALSE(db.connectionLost());
        other.runAffected("ALTER TABLE \"T_AWAY\" RENAME TO \"T_GONE\"");
        // Once renamed back, the same text runs again on the same connection.
        EXPECT_EQ(reads[i].firstValue(sql).toLongLong(), 7);
    }
}

// A packet's rows are read past QSqlQuery on SQLite, a text equal to the
// same column's text in the row before shared with it rather than decoded
// again: whatever comes between (NULLs, other texts, a value of another
// storage class that the column's kind turns into a text), every value must
// be the one the query gives, and equal neighbours share their text.
TEST_P(Storage, PacketRowsShareOnlyTextsEqualToTheRowBefore)
{
    Database& db = direct();
    db.runAffected(
        "CREATE TABLE \"T_PACKET\" (\"K\" BIGINT, \"S\" VARCHAR(400), \"N\" BIGINT, \"R\" DOUBLE PRECISION)");
    const QString wide = QStringLiteral("委外入库单");
    // Each of these 120 characters takes three bytes in UTF-8, 360 bytes in all.
    const QString note = QString(120, QChar(0x5907));  // more bytes than are kept to compare undecoded
    // S has equal neighbours at K 1-2, 5-6, 9-10 and 13-14. There is a NULL row between two "x"
    // rows and "x" comes after "xy". K 15 matches K 14 for its first 120 characters.
    const QList<QVariantList> stored = {
        {1, "x", 5, 1.5},
        {2, "x", 5, 2.0},
        {3, QVariant(), QVariant(), QVariant()},
        {4, "x", 3000000000LL, 2.0},
        {5, wide, 7, 0.25},
        {6, wide, 7, 0.25},
        {7, "y", 7, 0.0},
        {8, "x", 7, 0.0},
        {9, "", 7, 0.0},
        {10, "", 7, 0.0},
        {11, "xy", 7, 0.0},
        {12, "x", 7, 0.0},
        {13, note, 7, 0.0},
        {14, note, 7, 0.0},
        {15, note + "x", 7, 0.0},
        {16, "x", 7, 0.0},
    };
    for (const QVariantList& row : stored) db.runAffected("INSERT INTO \"T_PACKET\" VALUES (?, ?, ?, ?)", row);
    // The last column is an integer on one row and a text on the others on
    // SQLite; a text column of the packet either way.
    const QString sql =
        "SELECT \"S\", \"N\", \"R\", CASE WHEN \"K\" IN (4, 8) THEN 12 ELSE '12' END, \"S\" "
        "FROM \"T_PACKET\" ORDER BY \"K\"";
    // The last column reads S again as Memo, so sharing is checked for both text kinds.
    const QList<ColumnKind> kinds = {ColumnKind::Text, ColumnKind::Integer, ColumnKind::Real, ColumnKind::Text,
                                     ColumnKind::Memo};
    QList<VariantList> expected;
    for (const QVariantList& row : queryRows(db, sql)) {
        VariantList values;
        // The expected values run the QSqlQuery rows through toPacketValue, the conversion the
        // packet path must match.
        for (int c = 0; c < kinds.size(); ++c) values << toPacketValue(row[c], kinds[c]);
        expected << values;
    }
    QList<VariantList> read;
    db.forEachRow(sql, {}, [&](const SqlRow& row) {
        read << row.packetRow(kinds);
        return true;
    });
    ASSERT_EQ(read.size(), stored.size());
    ASSERT_EQ(expected.size(), stored.size());
    for (int r = 0; r < read.size(); ++r) {
        ASSERT_EQ(read[r].size(), kinds.size());
        for (int c = 0; c < kinds.size(); ++c) {
            SCOPED_TRACE(QStringLiteral("row %1, column %2").arg(r).arg(c).toStdString());
            EXPECT_EQ(read[r][c].type(), expected[r][c].type());
            EXPECT_EQ(read[r][c], expected[r][c]);
            const QString* text = read[r][c].stringIf();
            const QString* before = r > 0 ? read[r - 1][c].stringIf() : nullptr;
            // Only equal, non-empty texts must share; the same constData means the same buffer,
            // not a copy.
            if (text && before && *text == *before && !text->isEmpty()) {
                EXPECT_EQ(text->constData(), before->constData());
            }
        }
    }
    // Row indexes are K minus one.
    EXPECT_EQ(*read[11][0].stringIf(), "x");  // after "xy", whose first byte it shares
    EXPECT_EQ(*read[5][4].stringIf(), wide);
    // K 15 equals K 14 through its first 120 characters and must still come out whole, and K 16
    // after it must not take K 15's text.
    EXPECT_EQ(*read[14][0].stringIf(), note + "x");
    EXPECT_EQ(*read[15][0].stringIf(), "x");
}

// A value read beside a packet row (a colour beside its main row) shares
// the text it is compared with only when both are equal texts.
TEST_P(Storage, AValueReadBesideAPacketRowSharesOnlyAnEqualText)
{
    // Texts of their own, as a packet's are, not static literals.
    const auto text = [](const char* latin1) { return Variant(QString::fromLatin1(latin1)); };
    // before is the value the read one is compared with, and shared says whether the two must end
    // up in the same buffer.
    struct Case {
        const char* select;
        Variant before;
        Variant expected;
        bool shared;
    };
    // A trailing space makes a different text. The integer 5 read as Text equals "5" and shares
    // it. A non-text before value, or a NULL read, shares nothing.
    const QList<Case> cases = {
        {"SELECT 'same'", text("same"), text("same"), true},
        {"SELECT 'other'", text("same"), text("other"), false},
        {"SELECT 'same '", text("same"), text("same "), false},
        {"SELECT 5", text("5"), text("5"), true},
        {"SELECT 'same'", Variant(qint64(5)), text("same"), false},
        {"SELECT NULL", text("same"), Variant::null(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.select);
        Variant read;
        direct().forEachRow(QString::fromLatin1(c.select), {}, [&](const SqlRow& row) {
            // Column 0 is read as a Text packet value beside c.before.
            read = row.packetValue(0, ColumnKind::Text, c.before);
            return false;
        });
        EXPECT_EQ(read, c.expected);
        const QString* readText = read.stringIf();
        const QString* before = c.before.stringIf();
        // Shared means the same text buffer behind both values.
        EXPECT_EQ(readText && before && readText->constData() == before->constData(), c.shared);
    }
}

// Changes with parameters run past QSqlQuery on SQLite as well: they must
// count what they changed and tell a duplicated key from other failures.
TEST_P(Storage, ChangesCountTheirRowsAndTellDuplicatedKeys)
{
    Database& db = direct();
    db.runAffected("CREATE TABLE \"T_KEYS\" (\"K\" VARCHAR(10) PRIMARY KEY, \"V\" BIGINT)");
    // Keys "0" to "4" with V 0 to 4, each insert changing one row.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(db.runAffected("INSERT INTO \"T_KEYS\" VALUES (?, ?)", {QString::number(i), i}), 1);
    // V >= 2 matches the rows with V 2, 3 and 4, so 3 rows change.
    EXPECT_EQ(db.runAffected("UPDATE \"T_KEYS\" SET \"V\" = ? WHERE \"V\" >= ?", {9, 2}), 3);
    // No match gives a count of 0, not an error.
    EXPECT_EQ(db.runAffected("DELETE FROM \"T_KEYS\" WHERE \"K\" = ?", {"none"}), 0);
    try {
        // Key "3" is already there, so this must be reported as a duplicated key.
        db.runAffected("INSERT INTO \"T_KEYS\" VALUES (?, ?)", {"3", 1});
        FAIL() << "no error";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.kind(), DatabaseError::Kind::DuplicateKey) << e.message().toStdString();
    }
    try {
        // An unknown column is a general failure whose message names the column.
        db.runAffected("INSERT INTO \"T_KEYS\" (\"NO_SUCH\") VALUES (?)", {1});
        FAIL() << "no error";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.kind(), DatabaseError::Kind::General);
        EXPECT_TRUE(e.message().contains("NO_SUCH")) << e.message().toStdString();
    }
    // 0 + 1 + 9 + 9 + 9 = 30 shows that the two failed inserts changed nothing.
    EXPECT_EQ(db.selectValue("SELECT SUM(\"V\") FROM \"T_KEYS\"").toInt(), 0 + 1 + 9 + 9 + 9);
}

// Texts bound to a change (the engine's own path on SQLite) are stored as
// they were given, whatever their characters and however many share one
// statement, and a bound text finds them again; an empty or null text is
// stored as the empty text, never as NULL.
TEST_P(Storage, BoundTextsAreStoredAsGivenAndFoundAgain)
{
    Database& db = direct();
    db.runAffected("CREATE TABLE \"T_TEXTS\" (\"K\" BIGINT, \"A\" TEXT, \"B\" TEXT, \"C\" TEXT)");
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // outside the BMP: two UTF-16 units
    // Each case binds three values and names the texts that must be stored for them.
    const struct {
        QVariant a, b, c;
        QString storedA, storedB, storedC;
    } cases[] = {
        {QStringLiteral("plain"), QStringLiteral("委外入库单"), emoji, "plain", "委外入库单", emoji},
        {QString(""), QString(), QStringLiteral("é") + emoji + QStringLiteral("z"), "", "", "é" + emoji + "z"},
        {QString(300, QChar(0x4E2D)), QString(1000, 'x'), QStringLiteral(" trail "), QString(300, QChar(0x4E2D)),
         QString(1000, 'x'), " trail "},
        {QVariant(QMetaType::fromType<QString>()), emoji + emoji, QStringLiteral("a'b\"c"), "", emoji + emoji,
         "a'b\"c"},
        // The edges of ASCII: the first and last units below 0x80, the first above.
        {QStringLiteral("\x01tab\t\x7F"), QString(QChar(0x80)), QString(QChar(0x7F)) + QChar(0x80),
         QStringLiteral("\x01tab\t\x7F"), QString(QChar(0x80)), QString(QChar(0x7F)) + QChar(0x80)},
    };
    qint64 key = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(key);
        EXPECT_EQ(db.runAffected("INSERT INTO \"T_TEXTS\" VALUES (?, ?, ?, ?)", {key, c.a, c.b, c.c}), 1);
        const QList<QVariantList> rows =
            db.selectRows("SELECT \"A\", \"B\", \"C\" FROM \"T_TEXTS\" WHERE \"K\" = ?", {key});
        ASSERT_EQ(rows.size(), 1);
        const QString stored[] = {c.storedA, c.storedB, c.storedC};
        for (int i = 0; i < 3; ++i) {
            // No value is NULL, including the null QString() and the null QVariant of QString
            // type, both of which are stored as the empty text.
            EXPECT_FALSE(rows[0][i].isNull()) << i;
            EXPECT_EQ(rows[0][i].toString(), stored[i]) << i;
        }
        // The stored texts bound back must find exactly this row; K is set to itself, so nothing
        // changes except the count.
        EXPECT_EQ(db.runAffected("UPDATE \"T_TEXTS\" SET \"K\" = \"K\" WHERE \"A\" = ? AND \"B\" = ? AND \"C\" = ?",
                                 {c.storedA, c.storedB, c.storedC}),
                  1);
        ++key;
    }
}

TEST_P(Storage, CatalogHidesPasswordHashes)
{
    // Table and column names match in any case, and MA004 is neither reported nor listed;
    // canonicalColumn gives the stored spelling, e.g. docus.activepage gives ActivePage.
    const SchemaCatalog catalog = clientCatalog({"DEMO", "ADMIN"});
    EXPECT_TRUE(catalog.hasColumn("qrxma", "ma001"));
    EXPECT_FALSE(catalog.hasColumn("QRXMA", "MA004"));
    EXPECT_FALSE(catalog.columnNames("QRXMA").contains("MA004"));
    EXPECT_EQ(catalog.canonicalColumn("docus", "activepage"), "ActivePage");
    EXPECT_EQ(catalog.columnType("KPVMB", "FLAG"), qx::sql::ColumnType::Real);
}

// Each Storage test runs on SQLite and PostgreSQL, named by backendName; the PostgreSQL runs skip
// in SetUp when the cluster is absent.
INSTANTIATE_TEST_SUITE_P(Backends, Storage, ::testing::Values(Backend::SQLite, Backend::PostgreSQL), backendName);

// A configured database file that is not there: named, with how to make
// it, and not made by opening it (a mistyped name left an empty file).
TEST(InProcess, AConfiguredDatabaseThatIsMissingIsNamedAndNotCreated)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("StagehandS.ini");
    // The type spelled SQLITE is accepted here.
    writeFile(ini, "[DBE Setting]\nMainDBType=SQLITE\nMainDBName=Missing.db\n");
    const QString missing = dir.filePath("Missing.db");
    // Making the Database does not touch the file; the error comes at the first use.
    Database db(ServerConfig::fromFile(ini));
    try {
        (void)db.schemaVersion();
        ADD_FAILURE() << "a missing database was opened";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.message().contains(missing)) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("srvis01s-admin init")) << e.message().toStdString();
    }
    // The failed open leaves no file behind.
    EXPECT_FALSE(QFile::exists(missing));
    // Given by name as a file to work on, it is made as before.
    Database made(DatabaseSettings::sqliteFile(missing));
    // The new, empty file reports version 0.
    EXPECT_EQ(made.schemaVersion(), 0);
    EXPECT_TRUE(QFile::exists(missing));
}

TEST(InProcess, TheClassIsCreatedByNameWithTheConfiguredDatabase)
{
    std::unique_ptr<TestDatabase> db = TestDatabase::createWithDemo(Backend::SQLite);
    ASSERT_TRUE(db);
    QTemporaryDir dir;
    const QString ini = dir.filePath("StagehandS.ini");
    // An ini naming the demo database's file, which the object made by name finds through
    // QX_SERVER_CONFIG.
    writeFile(
        ini,
        QStringLiteral("[DBE Setting]\nMainDBType=SQLITE\nMainDBName=%1\n").arg(db->settings().databaseName).toUtf8());
    qputenv("QX_SERVER_CONFIG", ini.toUtf8());

    // The class must be registered before CreateOleObject can find it by name, and it is
    // unregistered once used.
    registerSrvIS01S();
    const Variant server = CreateOleObject("SrvIS01S.Class1");
    EXPECT_EQ(oleInvoke(server, "Connect", {loginArray("ADMIN")}).toInt(), 0);
    ClassRegistry::unregisterClass("SrvIS01S.Class1");

    // The exported factory of the registry file gives the same object.
    DispatchPtr exported(CreateSrvIS01S());
    // It reports the same class name, and a second user can log in through it.
    EXPECT_EQ(exported->className(), "SrvIS01S.Class1");
    EXPECT_EQ(oleInvoke(Variant(exported), "Connect", {loginArray("CLERK")}).toInt(), 0);
    // QX_SERVER_CONFIG is removed before the test ends.
    qunsetenv("QX_SERVER_CONFIG");
}

TEST(OrderTerms, RenderedOrdersSplitIntoTermsWithTheirParameters)
{
    qx::sql::BoundSql rendered;
    // Commas inside the function calls and inside the quoted ',' do not split terms, so three
    // terms come out.
    rendered.sql =
        "\"T\".\"A\" ASC, substr(\"T\".\"B\", ?, ?) DESC NULLS LAST, coalesce(\"T\".\"C\", ',') ASC NULLS FIRST";
    // Both placeholders sit in the second term, which takes {1, 3}.
    rendered.params = {1, 3};
    const QList<OrderTerm> terms = splitOrderBy(rendered);
    ASSERT_EQ(terms.size(), 3);
    EXPECT_EQ(terms[0].sql, "\"T\".\"A\"");
    EXPECT_FALSE(terms[0].descending);
    EXPECT_TRUE(terms[0].nullsClause.isEmpty());
    EXPECT_EQ(terms[1].sql, "substr(\"T\".\"B\", ?, ?)");
    EXPECT_TRUE(terms[1].descending);
    EXPECT_EQ(terms[1].params, QVariantList({1, 3}));
    EXPECT_EQ(terms[1].nullsClause, "NULLS LAST");
    EXPECT_EQ(terms[2].sql, "coalesce(\"T\".\"C\", ',')");
    // One parameter for two placeholders is refused with std::invalid_argument.
    rendered.params = {1};
    EXPECT_THROW(splitOrderBy(rendered), std::invalid_argument);
}

TEST(ValueCodec, StoredValuesFitTheirColumns)
{
    QString problem;
    const ColumnDef text4{"MB002", ColumnKind::Text, 4};
    // Trailing spaces are dropped, so "ab  " is stored as "ab".
    EXPECT_EQ(toStoredValue("ab  ", text4, &problem)->toString(), "ab");
    EXPECT_EQ(toStoredValue(Variant::null(), text4, &problem)->toString(), "");
    // Lengths count database bytes, two for a CJK character (databaseByteLength("a汉") is 3). So
    // "汉字" is 4 and fits MB002's 4, while "汉字x" is 5 and is refused, with the column named in
    // problem.
    EXPECT_EQ(toStoredValue("汉字", text4, &problem)->toString(), "汉字");
    EXPECT_FALSE(toStoredValue("汉字x", text4, &problem));
    EXPECT_TRUE(problem.contains("MB002"));
    const ColumnDef number{"UDF51", ColumnKind::Real};
    // Surrounding spaces are allowed in a number, an invalid Variant becomes 0.0, and a decimal
    // comma is refused.
    EXPECT_EQ(toStoredValue(" 2.5 ", number, &problem)->toDouble(), 2.5);
    EXPECT_EQ(toStoredValue(Variant(), number, &problem)->toDouble(), 0.0);
    EXPECT_FALSE(toStoredValue("2,5", number, &problem));
    const ColumnDef whole{"ActivePage", ColumnKind::Integer};
    // A whole double goes into an integer column; 2.5 is refused.
    EXPECT_EQ(toStoredValue(3.0, whole, &problem)->toLongLong(), 3);
    EXPECT_FALSE(toStoredValue(2.5, whole, &problem));
    EXPECT_EQ(databaseByteLength("a汉"), 3);
}

TEST(ValueCodec, TheStampedDayIsTheCalendarsDayOnEveryCall)
{
    // Read between two looks at the calendar: a midnight between them
    // leaves either day right.
    const QString before = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    // Both calls are checked, and each must be an eight-character yyyyMMdd text of the current
    // day.
    const QString first = compactToday(), again = compactToday();
    const QString after = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    for (const QString& stamped : {first, again}) {
        EXPECT_EQ(stamped.size(), 8) << stamped.toStdString();
        EXPECT_TRUE(stamped == before || stamped == after) << stamped.toStdString();
    }
}

TEST(SchemaModel, ColumnsAreFoundByTheirWholeNameInAnyCase)
{
    TableDef table;
    // MB0011 begins with MB001, so a match on a prefix would find the wrong column.
    table.columns = {ColumnDef{"MB001"}, ColumnDef{"MB0011"}, ColumnDef{"FLAG"}};
    // Exact names match in any case. A prefix, a longer name, the empty name or a near miss each
    // give -1 and a null column.
    const struct {
        const char* asked;
        int expected;
    } cases[] = {{"MB001", 0}, {"mb001", 0},    {"Mb0011", 1}, {"flag", 2},
                 {"MB00", -1}, {"MB00111", -1}, {"", -1},      {"FLAGS", -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(table.columnIndex(QString::fromLatin1(c.asked)), c.expected) << c.asked;
        EXPECT_EQ(table.column(QString::fromLatin1(c.asked)) != nullptr, c.expected >= 0) << c.asked;
    }
}

}  // namespace
