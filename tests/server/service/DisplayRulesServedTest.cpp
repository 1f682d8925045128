// Colour conditions and user-defined field formulas served over TCP by the
// daemon, on SQLite and PostgreSQL: each goes through the SQL grammar with
// the company rule; a refused condition colours nothing and is named in the
// daemon's log while the others still colour, a pasted colour filter with a
// second statement is refused without touching a row, and a refused formula
// computes nothing and is named.

#include "RemoteClient.h"
#include "ServiceTestSupport.h"
#include "server/ServerTestSupport.h"

using namespace qx;
using namespace qx::server;
using namespace qx::server::test;

namespace {

using ServedColours = ConfiguredServerTest;

// Stored in this order, the first three are refused for a second statement, a comment and an
// unknown column; the fourth's sub-query may see only the company's own rows; the fifth is
// accepted; and the sixth has "$$" inside a string literal.
const char* const kStoredConditions =
    "<colormanager><head><component name=\"gdHead\" enable=\"Y\">"
    "<condition value=\"KPVMB.MB001 = 'D2'; DELETE FROM KPVMB\" colorx=\"255\" msg=\"second statement\"/>"
    "<condition value=\"KPVMB.MB002 = '5101' -- always\" colorx=\"255\" msg=\"comment\"/>"
    "<condition value=\"KPVMB.NOSUCH = '1'\" colorx=\"255\" msg=\"unknown column\"/>"
    "<condition value=\"EXISTS (SELECT 1 FROM $$KPVMB K WHERE K.MB019 = 'ACME ONLY')\" colorx=\"65280\" "
    "msg=\"other company\"/>"
    "<condition value=\"KPVMB.MB002 = '5102'\" colorx=\"255\" bold=\"Y\" italic=\"Y\" msg=\"good\"/>"
    "<condition value=\"KPVMB.MB019 = 'cost $$ carried'\" colorx=\"16711680\"/>"
    "</component></head></colormanager>";

void storeConditions(Database& db)
{
    // The conditions go into the screen's ADMNH row, in column NH003.
    db.runAffected("UPDATE \"ADMNH\" SET \"NH003\" = ? WHERE \"NH001\" = 'KPVI42'",
                   {QString::fromUtf8(kStoredConditions)});
    // Row 5301 now holds the sixth condition's literal, so it is coloured only if "$$" inside
    // quotes is left as written.
    db.runAffected("UPDATE \"KPVMB\" SET \"MB019\" = 'cost $$ carried' WHERE \"MB002\" = '5301'");
    // A row of another company that a condition's sub-query must not see.
    db.runAffected(
        "INSERT INTO \"KPVMB\" (\"COMPANY\", \"MB001\", \"MB002\", \"MB020\", \"MB019\") "
        "VALUES ('ACME', '5A', '7101', '5', 'ACME ONLY')");
}

TEST_P(ServedColours, RefusedConditionsAreNamedInTheLogAndColourNothing)
{
    storeConditions(direct());
    DaemonProcess daemon(m_config);
    ASSERT_NE(daemon.port(), 0) << daemon.log().toStdString();
    RemoteClient client(QStringLiteral("127.0.0.1"), daemon.port());

    const DataPacket colours = client.open("pvdColor", "");
    // Only the four DEMO rows come back; the ACME row 7101 is not among them.
    ASSERT_EQ(column(colours, "MB002"), QStringList({"5101", "5102", "5201", "5301"}));
    // Row by row: 5101 is matched only by the refused comment condition, so it stays blank; 5102
    // takes the good condition with bold and italic; 5201 matches nothing; 5301 takes the sixth.
    // The fourth colours no row, since no DEMO row holds "ACME ONLY".
    EXPECT_EQ(column(colours, "gdHead"),
              QStringList({"", "colorx=255;bold=Y;italic=Y;msg=good", "", "colorx=16711680"}));

    const QString log = daemon.log();
    // Conditions are numbered from 1 in their stored order, and each is named with its msg.
    for (const char* name :
         {"condition 1 (\"second statement\")", "condition 2 (\"comment\")", "condition 3 (\"unknown column\")"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(log.contains(QStringLiteral("colour condition of KPVI42 in company DEMO refused, it colours "
                                                "nothing: component \"gdHead\", ") +
                                 QString::fromUtf8(name)))
            << log.toStdString();
    }
    // An accepted condition is not named in the log.
    EXPECT_FALSE(log.contains("\"good\"")) << log.toStdString();
    EXPECT_EQ(daemon.terminate(), 0);
}

// The screen's colour filter pastes the chosen conditions into the main
// data request: a stored second statement or comment fails that request.
TEST_P(ServedColours, AColourFilterWithASecondStatementOrCommentIsRefused)
{
    storeConditions(direct());
    DaemonProcess daemon(m_config);
    ASSERT_NE(daemon.port(), 0) << daemon.log().toStdString();
    RemoteClient client(QStringLiteral("127.0.0.1"), daemon.port());
    // A snapshot taken before the filters, to show that no row was deleted or changed.
    const QStringList before = tableRows(direct(), "KPVMB");
    for (const char* filter : {" ( KPVMB.MB001 = 'D2'; DELETE FROM KPVMB ) or ( KPVMB.MB002 = '5102' ) ",
                               " ( KPVMB.MB002 = '5101' -- always ) or ( KPVMB.MB002 = '5102' ) "}) {
        SCOPED_TRACE(filter);
        EXPECT_THROW(client.open("pvdMain", QString::fromLatin1(filter)), DispatchError);
    }
    EXPECT_EQ(tableRows(direct(), "KPVMB"), before);
    // A filter with only a plain condition still opens, with the one matching row.
    EXPECT_EQ(column(client.open("pvdMain", " ( KPVMB.MB002 = '5102' ) "), "MB002"), QStringList({"5102"}));
    EXPECT_EQ(daemon.terminate(), 0);
}

void storeFormula(Database& db, const QString& field, const QString& sequence, const QString& formula)
{
    // TL002 takes the sequence, TL006 the field and TL013 the formula; the other values are the
    // same for every formula stored here.
    db.runAffected(
        "INSERT INTO \"ADMTL\" (\"COMPANY\", \"TL001\", \"TL002\", \"TL003\", \"TL005\", \"TL006\", \"TL010\", "
        "\"TL011\", \"TL012\", \"TL013\") VALUES ('DEMO', 'KPVI42', ?, 'KPVI42', 'Z01', ?, 'Y', 1, 'KPVMB.MB006_', ?)",
        {sequence, field, formula});
}

// Collects the first column of each row of the answer; an answer that is not an array gives an
// empty list.
QStringList firstColumn(const Variant& answer)
{
    QStringList values;
    if (!answer.isArray()) return values;
    const VariantArray& rows = answer.toArray();
    // Walks the array's own bounds, which need not start at 0, and reads the lowest index of the
    // second dimension as the first column.
    for (int r = rows.lowBound(1); r <= rows.highBound(1); ++r) values << rows.at(r, rows.lowBound(2)).toString();
    return values;
}

TEST_P(ServedColours, FormulasAreComputedThroughTheGrammarForTheCompanysRows)
{
    storeConditions(direct());
    // Stored with a trailing comment, so that computing this same text is refused under this
    // formula's name.
    storeFormula(direct(), "UDF03", "0001", "SELECT MA002 FROM $$ACTMA ACTMA WHERE MA001 = {0} -- name");
    DaemonProcess daemon(m_config);
    ASSERT_NE(daemon.port(), 0) << daemon.log().toStdString();
    RemoteClient client(QStringLiteral("127.0.0.1"), daemon.port());
    const auto compute = [&](const char* formula, const QString& value) {
        return client.call("QueryUDFData", {QString::fromUtf8(formula), Variant::array({value})});
    };

    // {0} takes the value 500102, which finds one account name.
    EXPECT_EQ(firstColumn(compute("SELECT MA002 FROM $$ACTMA ACTMA WHERE MA001 = {0}", "500102")),
              QStringList({"直接人工"}));
    // A value is a value, never SQL; another company's rows are not there.
    EXPECT_TRUE(compute("SELECT MA002 FROM $$ACTMA ACTMA WHERE MA001 = {0}", "x' OR 'a'='a").isEmpty());
    // Only the ACME row holds this value, and it lies outside the company's rows.
    EXPECT_TRUE(compute("SELECT MB019 FROM $$KPVMB K WHERE K.MB019 = {0}", "ACME ONLY").isEmpty());

    try {
        // The text matches the stored formula, so the refusal names KPVI42, field UDF03 and
        // sequence 0001.
        compute("SELECT MA002 FROM $$ACTMA ACTMA WHERE MA001 = {0} -- name", "500102");
        ADD_FAILURE() << "a formula with a comment was computed";
    } catch (const DispatchError& e) {
        EXPECT_TRUE(e.message().contains("the formula KPVI42 field UDF03 (0001) is refused: Comments are not allowed"))
            << e.message().toStdString();
    }
    EXPECT_THROW(compute("SELECT MA002 FROM ACTMA; DELETE FROM ACTMA", "500102"), DispatchError);
    // The demo data's 13 rows are all still there after the second-statement formula.
    EXPECT_EQ(direct().selectValue("SELECT COUNT(*) FROM \"ACTMA\"").toInt(), 13);
    EXPECT_TRUE(
        daemon.log().contains("user-defined field formula KPVI42 field UDF03 (0001) in company DEMO refused, "
                              "it computes nothing: Comments are not allowed"))
        << daemon.log().toStdString();
    EXPECT_EQ(daemon.terminate(), 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, ServedColours, ::testing::Values(Backend::SQLite, Backend::PostgreSQL), backendName);

}  // namespace
