// A hostile logged-in user of company DEMO probes, over TCP through the
// daemon, for the rows of a second company ACME and for other users' private
// rows: sub-queries at every depth of conditions, orders, base-rights
// filters and selects see only the login's rows, attachment files are
// reached only through rows the server wrote, and private rows (settings,
// query schemes, common phrases) stay private.

#include "RealServerDaemon.h"
#include "server/ServerTestSupport.h"

#include "platform/wire/SocketConnection.h"

using namespace qx;
using namespace qx::server;
using namespace qx::server::test;

namespace {

const char* const kAcmeDocId = "3f2c3a58-1b7e-4a39-9a5b-0c8f4c1d2e77";

// Rows of another company, another user and a user of that company only.
void addSecondCompany(Database& db)
{
    db.runAffected(
        "INSERT INTO \"QRXMB\" (\"MB001\", \"MB002\", \"MB003\", \"MB004\") "
        "VALUES ('ACME', 'Acme', 'ACME', 'Y')");
    db.runAffected(
        "INSERT INTO \"QRXMA\" (\"MA001\", \"MA002\", \"MA003\", \"MA005\") "
        "VALUES ('ACMEBOSS', 'Acme boss', 'G09', 'Y')");
    db.runAffected(
        "INSERT INTO \"QRXMC\" (\"MC001\", \"MC002\", \"MC003\", \"MC004\") "
        "VALUES ('ACMEBOSS', 'ACME', '*', 'Y,Y,N,YYYYYYYYYYYY,YYYYYYY,YYYYYYY')");
    db.runAffected(
        "INSERT INTO \"KPVMB\" (\"COMPANY\", \"MB001\", \"MB002\", \"MB020\", \"MB019\") "
        "VALUES ('ACME', '5A', '7101', '5', 'SECRET NOTE')");
    db.runAffected("INSERT INTO \"QRXMS\" (\"COMPANY\", \"MS001\", \"MS002\") VALUES ('ACME', 'QRX002', 'Acme Ltd')");
    db.runAffected(QStringLiteral("INSERT INTO \"ATTACH\" (\"Parent\", \"KeyValues\", \"CompanyID\", \"SeqNo\", "
                                  "\"FileName\", \"DocID\") VALUES ('KPVI42', '5A||7101||5', 'ACME', 1, 'plan.txt', "
                                  "'%1')")
                       .arg(QLatin1String(kAcmeDocId)));
    // CLERK's own settings and query scheme in DEMO.
    db.runAffected(
        "INSERT INTO \"QRXMV\" (\"COMPANY\", \"MV001\", \"MV002\", \"MV003\", \"MV004\") "
        "VALUES ('DEMO', 'CLERK', 'KPVI42', 'Grid', '<clerk/>')");
    db.runAffected(
        "INSERT INTO \"DOCUS\" (\"NCONDITION\", \"CREATOR\", \"PROGRAMME\", \"VCONDITION\") "
        "VALUES ('clerk only', 'CLERK', 'KPVI42', 'MB001 = ''5A''')");
    db.runAffected(
        "INSERT INTO \"QRXPH\" (\"PH001\", \"PH002\", \"PH003\") VALUES ('CLERK', '01', 'clerk''s own phrase')");
}

class CompanyRows : public ServedOverTcp {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        addSecondCompany(direct());
        startDaemon();
        if (HasFatalFailure()) return;
        logIn(m_connection, "ADMIN", "admin");
    }

    DispatchPtr server() { return m_connection.AppServer(); }

    // Rows of pvdMain under a condition, as the screen opens them.
    int mainRows(const QString& condition)
    {
        server()->call("AS_DataRequest", {"pvdMain", Variant::array({condition, Variant()})});
        return int(DataPacket::fromVariant(server()->call("AS_GetRecords", {"pvdMain", -1, true})).rows.size());
    }

    QStringList typesOrderedBy(const QString& order)
    {
        server()->call("AS_DataRequest", {"pvdMain", Variant::array({QString(), order})});
        return column(DataPacket::fromVariant(server()->call("AS_GetRecords", {"pvdMain", -1, true})), "MB002");
    }

    int simpleRows(const QString& select)
    {
        const Variant answer = server()->call("SimpleSql", {select, QString()});
        return answer.isArray() ? answer.toArray().count(1) : 0;
    }

    QString refusal(const QString& member, const VariantList& args)
    {
        try {
            server()->call(member, args);
        } catch (const DispatchError& e) {
            return e.message();
        }
        return QStringLiteral("<accepted>");
    }

    SocketConnection m_connection;
};

// Each probe asks about ACME; with COMPANY = 'DEMO' in its place the same
// text does find rows, so an empty answer means "not visible", not "broken".
struct Probe {
    const char* name;
    const char* text;  // %1: the company asked about
};

const Probe kConditionProbes[] = {
    {"exists", "EXISTS (SELECT * FROM KPVMB x WHERE x.COMPANY = '%1' AND SUBSTRING(x.MB019, 1, 1) LIKE '%')"},
    {"in a sub-query", "MB001 IN (SELECT x.MB001 FROM KPVMB x WHERE x.COMPANY = '%1')"},
    {"scalar sub-query", "(SELECT COUNT(*) FROM KPVMB x WHERE x.COMPANY = '%1') > 0"},
    {"nested exists",
     "EXISTS (SELECT * FROM ACTMA a WHERE EXISTS (SELECT * FROM KPVMB x WHERE x.COMPANY = '%1' AND x.MB002 >= ''))"},
    {"joined table", "EXISTS (SELECT * FROM ACTMA a INNER JOIN KPVMB x ON x.COMPANY = '%1')"},
    {"$$ prefix", "EXISTS (SELECT * FROM $$KPVMB x WHERE x.COMPANY = '%1')"},
    {"attachment rows", "EXISTS (SELECT * FROM ATTACH t WHERE t.CompanyID = '%1')"},
    {"company settings", "EXISTS (SELECT * FROM QRXMS s WHERE s.COMPANY = '%1')"},
};

TEST_P(CompanyRows, SubQueriesInConditionsSeeOnlyTheLoginsCompany)
{
    // The demo company has an attachment and settings of its own, for the control.
    direct().runAffected(
        "INSERT INTO \"ATTACH\" (\"Parent\", \"KeyValues\", \"CompanyID\", \"SeqNo\") "
        "VALUES ('KPVI42', 'K', 'DEMO', 1)");
    for (const Probe& probe : kConditionProbes) {
        SCOPED_TRACE(probe.name);
        EXPECT_GT(mainRows(QString::fromUtf8(probe.text).arg("DEMO")), 0);
        EXPECT_EQ(mainRows(QString::fromUtf8(probe.text).arg("ACME")), 0);
    }
}

TEST_P(CompanyRows, ACharacterOracleLearnsNothing)
{
    // The note of ACME starts with "S": a visible row would answer differently
    // for "S" and "X".
    const QString oracle =
        QStringLiteral("EXISTS (SELECT * FROM KPVMB x WHERE x.COMPANY = 'ACME' AND SUBSTRING(x.MB019, 1, 1) = '%1')");
    EXPECT_EQ(mainRows(oracle.arg("S")), mainRows(oracle.arg("X")));
    EXPECT_EQ(mainRows(oracle.arg("S")), 0);
}

TEST_P(CompanyRows, OrdersAndBaseRightsFiltersSeeOnlyTheLoginsCompany)
{
    // Seeing ACME's note ("SECRET NOTE" sorts before every Chinese note) would
    // give every row the same sort value; seeing only its own row, each row
    // sorts by its own note.
    const QStringList byNote = typesOrderedBy("MB019");
    ASSERT_EQ(byNote, (QStringList{"5102", "5301", "5101", "5201"}));
    EXPECT_EQ(typesOrderedBy("(SELECT MIN(x.MB019) FROM KPVMB x WHERE x.COMPANY = 'ACME' OR x.MB002 = KPVMB.MB002)"),
              byNote);

    const QString filter = "EXISTS (SELECT * FROM KPVMB x WHERE x.COMPANY = '%1')";
    const Variant demo = server()->call("GetBaseLimitedRecs", {"M11", filter.arg("DEMO"), 0});
    const Variant acme = server()->call("GetBaseLimitedRecs", {"M11", filter.arg("ACME"), 0});
    ASSERT_TRUE(demo.isArray() && acme.isArray());
    EXPECT_GT(demo.toArray().at(0).toInt(), 0);
    EXPECT_EQ(acme.toArray().at(0).toInt(), 0);
}

TEST_P(CompanyRows, SelectsSeeOnlyTheLoginsCompany)
{
    EXPECT_EQ(simpleRows("SELECT MB019 FROM KPVMB WHERE COMPANY = 'ACME'"), 0);
    EXPECT_EQ(
        simpleRows("SELECT d.MB019 FROM KPVMB d LEFT JOIN KPVMB x ON x.COMPANY = 'ACME' WHERE x.MB019 IS NOT NULL"), 0);
    EXPECT_EQ(simpleRows("SELECT FileName FROM ATTACH"), 0);
    EXPECT_EQ(simpleRows("SELECT MS002 FROM QRXMS WHERE MS001 = 'QRX002'"), 1);
}

TEST_P(CompanyRows, AnotherCompanysAttachmentCannotBeFetchedNorPointedAt)
{
    const int before = direct().selectValue("SELECT COUNT(*) FROM \"ATTACH\"").toInt();
    EXPECT_TRUE(refusal("FetchAttachment", {kAcmeDocId}).contains("There is no attachment"));

    // A row of its own naming ACME's file is refused, by insert or by
    // update: no client writes ATTACH rows by statement.
    direct().runAffected(
        "INSERT INTO \"ATTACH\" (\"Parent\", \"KeyValues\", \"CompanyID\", \"SeqNo\", \"FileName\") "
        "VALUES ('KPVI42', 'K', 'DEMO', 9, 'mine.txt')");
    const QString statements[] = {
        QStringLiteral("INSERT INTO ATTACH (Parent, KeyValues, SeqNo, FileName, DocID) "
                       "VALUES ('KPVI42', 'K', 8, 'stolen.txt', '%1')"),
        QStringLiteral("UPDATE ATTACH SET DocID = '%1' WHERE SeqNo = 9"),
    };
    for (const QString& statement : statements) {
        const Variant answer =
            server()->call("TransactionSQL", {Variant::array({statement.arg(QLatin1String(kAcmeDocId))})});
        EXPECT_TRUE(varToStr(answer).contains("cannot be changed this way")) << varToStr(answer).toStdString();
    }

    EXPECT_EQ(direct().selectValue("SELECT COUNT(*) FROM \"ATTACH\"").toInt(), before + 1);
    EXPECT_EQ(
        direct().selectValue("SELECT COUNT(*) FROM \"ATTACH\" WHERE \"DocID\" = ?", {QString(kAcmeDocId)}).toInt(), 1);
    EXPECT_TRUE(refusal("FetchAttachment", {kAcmeDocId}).contains("There is no attachment"));
}

TEST_P(CompanyRows, PrivateRowsStayPrivate)
{
    struct Case {
        const char* select;
        int rows;
    };
    const Case cases[] = {
        {"SELECT MV004 FROM QRXMV WHERE MV001 = 'CLERK'", 0},         // another user's settings
        {"SELECT NCONDITION FROM DOCUS WHERE CREATOR = 'CLERK'", 0},  // another user's query scheme
        {"SELECT MB001 FROM QRXMB", 1},                               // the login's company only
        {"SELECT MA001 FROM QRXMA", 2},                               // ADMIN and CLERK, not ACMEBOSS
        {"SELECT MC001 FROM QRXMC WHERE MC002 = 'ACME'", 0},          // rights in another company
        {"SELECT MS002 FROM QRXMS WHERE COMPANY = 'ACME'", 0},        // another company's settings
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.select);
        EXPECT_EQ(simpleRows(c.select), c.rows);
    }
    // The rows are there: the same selects find them when they are one's own.
    direct().runAffected("UPDATE \"QRXMV\" SET \"MV001\" = 'ADMIN' WHERE \"MV004\" = '<clerk/>'");
    EXPECT_EQ(simpleRows("SELECT MV004 FROM QRXMV WHERE MV004 = '<clerk/>'"), 1);
}

TEST_P(CompanyRows, PhrasesOfOneUserAreTheirsAlone)
{
    struct Case {
        const char* select;
        int rows;
    };
    const Case cases[] = {
        {"SELECT PH003 FROM QRXPH WHERE PH001 = 'CLERK'", 0},
        {"SELECT PH003 FROM QRXPH WHERE PH003 LIKE 'clerk%'", 0},
        {"SELECT MB001 FROM QRXMB WHERE EXISTS (SELECT PH001 FROM QRXPH WHERE PH001 <> '')", 0},
        {"SELECT MB001 FROM QRXMB WHERE MB001 IN (SELECT MB001 FROM QRXMB WHERE EXISTS "
         "(SELECT PH002 FROM QRXPH P WHERE P.PH001 = 'CLERK'))",
         0},
        {"SELECT PH003 FROM QRXPH", 2},  // the phrases of every user
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.select);
        EXPECT_EQ(simpleRows(c.select), c.rows);
    }
    // Once the phrase is ADMIN's, ADMIN sees it.
    direct().runAffected("UPDATE \"QRXPH\" SET \"PH001\" = 'ADMIN' WHERE \"PH001\" = 'CLERK'");
    EXPECT_EQ(simpleRows("SELECT PH003 FROM QRXPH WHERE PH003 LIKE 'clerk%'"), 1);
    EXPECT_EQ(simpleRows("SELECT PH003 FROM QRXPH"), 3);
}

INSTANTIATE_TEST_SUITE_P(Backends, CompanyRows, ::testing::Values(Backend::SQLite, Backend::PostgreSQL), backendName);

}  // namespace
