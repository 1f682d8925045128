// The server members the services use, called on the server object itself:
// every table of a select or statement is held to the login's company, joins
// and sub-queries included, and nothing but the grammar's texts reaches SQL.

#include "SuiteTestSupport.h"

#include "core/SrvIS01S.h"
#include "core/SuiteSql.h"
#include "suite/ResultRows.h"

namespace qx::suite::test {
namespace {

class SuiteSqlTest : public BackendSuiteTest {
protected:
    // The base SetUp may skip the test when no PostgreSQL cluster is set, so the guard also checks
    // IsSkipped before using the database.
    void SetUp() override
    {
        SuiteTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        server = std::make_shared<server::SrvIS01S>(m_settings);
        // A Connect that answers 0 is a successful login as ADMIN on company DEMO. The rows added
        // afterwards for OTHER let each test check that they never show up.
        ASSERT_EQ(server->call("Connect", {Variant::array({"OSTREL", "ADMIN", "DEMO", "DEMO", true, false})}),
                  Variant(0));
        // A second company with rows in the same tables.
        direct().runAffected(
            "INSERT INTO \"ACTMA\" (\"COMPANY\", \"MA001\", \"MA002\", \"MA006\") VALUES "
            "('OTHER', '5001', '别家生产成本', ''), ('OTHER', '900101', '别家明细', '5001')");
        direct().runAffected(
            "INSERT INTO \"ADMTK\" (\"COMPANY\", \"TK001\", \"TK003\") VALUES ('DEMO', 'F1', 'Y'), "
            "('OTHER', 'F1', 'Y'), ('DEMO', 'F2', 'Y')");
        direct().runAffected(
            "INSERT INTO \"ADMTL\" (\"COMPANY\", \"TL001\", \"TL002\", \"TL003\", \"TL005\", \"TL006\", "
            "\"TL010\", \"TL011\", \"TL012\", \"TL013\") VALUES "
            "('DEMO', 'F1', '1', 'KPVI42', 'Z01', 'UDF01', 'Y', 1, '', 'SELECT 1'), "
            "('OTHER', 'F1', '1', 'KPVI42', 'Z01', 'UDF99', 'Y', 1, '', 'SELECT 2')");
    }
    // Runs SimpleSql with a select text and an optional column list, and turns every cell into
    // text.
    QList<QStringList> select(const QString& text, const QString& columns = {})
    {
        QList<QStringList> rows;
        for (const Row& row : answerRows(server->call("SimpleSql", {text, columns}))) {
            QStringList cells;
            for (const Variant& v : row) cells << varToStr(v);
            rows << cells;
        }
        return rows;
    }
    std::shared_ptr<server::SrvIS01S> server;
};

TEST_P(SuiteSqlTest, SubQueriesSeeOnlyTheCompany)
{
    // Accounts under another company's account: without the company rule in
    // the sub-query, DEMO's children of 5001 would answer through OTHER's 5001.
    EXPECT_TRUE(
        select("SELECT MA001 FROM $$ACTMA ACTMA WHERE MA006 IN (SELECT MA001 FROM ACTMA WHERE MA002 LIKE '别家%')")
            .isEmpty());
    // The 13 counted are DEMO's accounts only; OTHER's two rows added in SetUp are not among them.
    EXPECT_EQ(select("SELECT COUNT(*) FROM $$ACTMA ACTMA").value(0).value(0), "13");
    // A plain table name with aliases, here A and B, is also held to the company, in both the
    // outer query and the sub-query.
    EXPECT_EQ(select("SELECT COUNT(*) FROM ACTMA A WHERE EXISTS (SELECT MA001 FROM ACTMA B WHERE B.MA006 = A.MA001)")
                  .value(0)
                  .value(0),
              "2");  // 5001 and 5101 of DEMO
}

TEST_P(SuiteSqlTest, LeftJoinKeepsItsRowsWithinTheCompany)
{
    const QString definitions =
        " SELECT TL006,TL013,TL012 FROM $$ADMTK ADMTK  LEFT JOIN $$ADMTL ADMTL ON TK001 = TL001 "
        "AND TL010 = 'Y'  WHERE  1=1  AND TK003 = 'Y' ORDER BY TK001 ";
    // F1 finds DEMO's definition only; F2 has none and still comes with
    // empty columns; the demo's own definition comes last.
    EXPECT_EQ(select(definitions, "TL006,TL013,TL012"),
              (QList<QStringList>{{"UDF01", "SELECT 1", ""},
                                  {"", "", ""},
                                  {"UDF01", "SELECT MA002 FROM $$ACTMA ACTMA WHERE MA001 = {0}", "KPVMB.MB006_"}}));
}

TEST_P(SuiteSqlTest, AnswersTheColumnsAskedFor)
{
    // Asking only for MQ003 of a select that matches no row answers an empty list rather than an
    // error.
    EXPECT_EQ(select("SELECT MQ001, MQ002, MQ003 FROM $$ADMMQ AS ADMMQ WHERE MQ001 = '0000'", "MQ003"),
              QList<QStringList>{});
    // Column names may be qualified and reordered, and each row follows the order that was asked
    // for.
    EXPECT_EQ(select("SELECT MA001, MA002 FROM ACTMA WHERE MA001 = '1403'", "ACTMA.MA002, MA001"),
              (QList<QStringList>{{"原材料", "1403"}}));
    EXPECT_THROW(select("SELECT MA001, MA002 FROM ACTMA", "MA001,MA003"), DispatchError);  // not in the select
}

TEST_P(SuiteSqlTest, NotLoggedInNothingAnswers)
{
    // A server object that never ran Connect refuses every member tried here.
    const auto fresh = std::make_shared<server::SrvIS01S>(m_settings);
    EXPECT_THROW(fresh->call("SimpleSql", {"SELECT MA001 FROM ACTMA", ""}), DispatchError);
    EXPECT_THROW(fresh->call("TransactionSQL", {Variant::array({"DELETE FROM ATTACH WHERE SeqNo = 1"})}),
                 DispatchError);
    EXPECT_THROW(fresh->call("GetUserSettings", {"KPVI42", "G"}), DispatchError);
}

TEST_P(SuiteSqlTest, UserSettingsBelongToTheLoginUser)
{
    // The program name matches in any letter case. A second set replaces the first, so only one
    // QRXMV row exists for ADMIN and G.
    EXPECT_TRUE(server->call("SetUserSettings", {"kpvi42", "G", "<G><K>1</K></G>"}).isEmpty());
    EXPECT_EQ(server->call("GetUserSettings", {"KPVI42", "G"}), Variant(QStringLiteral("<G><K>1</K></G>")));
    EXPECT_TRUE(server->call("SetUserSettings", {"KPVI42", "G", "<G><K>2</K></G>"}).isEmpty());
    EXPECT_EQ(
        direct().selectValue("SELECT COUNT(*) FROM \"QRXMV\" WHERE \"MV001\" = 'ADMIN' AND \"MV003\" = 'G'").toInt(),
        1);
    // A program name that does not fit is refused.
    EXPECT_THROW(server->call("SetUserSettings", {"PROGRAMTOOLONG", "G", "<G/>"}), DispatchError);

    // CLERK's login sees none of ADMIN's settings and gets an empty string.
    const auto clerk = std::make_shared<server::SrvIS01S>(m_settings);
    clerk->call("Connect", {Variant::array({"OSTREL", "CLERK", "DEMO", "DEMO", true, false})});
    EXPECT_EQ(clerk->call("GetUserSettings", {"KPVI42", "G"}), Variant(QString()));
}

TEST_P(SuiteSqlTest, AttachmentsRefuseStrangeContent)
{
    // The record key joins the key values with "||".
    const char* const record = "5A||5101||5";
    EXPECT_THROW(server->call("StoreAttachment", {"KPVI42", record, "F", "a.txt", "***not base64***"}), DispatchError);
    EXPECT_THROW(server->call("StoreAttachment", {"", record, "F", "a.txt", ""}), DispatchError);
    EXPECT_THROW(server->call("FetchAttachment", {"../server.db"}), DispatchError);
    // Removing attachment 1 before anything is stored throws. The same call succeeds further down,
    // once one is stored.
    EXPECT_THROW(server->call("RemoveAttachment", {"KPVI42", record, 1}), DispatchError);
    // A path in the file name keeps only the name.
    const Variant id = server->call("StoreAttachment", {"KPVI42", record, "F", "..\\..\\evil.txt", "eA=="});
    EXPECT_EQ(
        direct().selectValue("SELECT \"FileName\" FROM \"ATTACH\" WHERE \"DocID\" = ?", {varToStr(id)}).toString(),
        QStringLiteral("evil.txt"));
    EXPECT_TRUE(server->call("RemoveAttachment", {"KPVI42", record, 1}).isEmpty());
    // Once removed, the attachment can no longer be fetched.
    EXPECT_THROW(server->call("FetchAttachment", {id}), DispatchError);
}

// Each test runs once per backend, and backendName gives the suffix.
INSTANTIATE_TEST_SUITE_P(Backends, SuiteSqlTest, ::testing::Values(Backend::SQLite, Backend::PostgreSQL), backendName);

}  // namespace
}  // namespace qx::suite::test
