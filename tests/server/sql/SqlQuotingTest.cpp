// Names and texts written into SQL: each quoted form reads back whole,
// through the server's lexer (literals) and through SQLite (names).

#include "platform/core/SqlLiteral.h"
#include "sql/SqlLexer.h"
#include "sql/SqlQuoting.h"

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

struct QuotingCase {
    const char* name;
    QString text;
    QString literal;     // as QuotedSqlText writes it
    QString identifier;  // as quoteIdentifier writes it
};

QString nulAndControls()
{
    return QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b\t\r\n") + QChar(0x1b);
}

const std::vector<QuotingCase>& quotingCases()
{
    static const std::vector<QuotingCase> cases = {
        {"Empty", QString(), "''", "\"\""},
        {"Plain", "MA001", "'MA001'", "\"MA001\""},
        {"SingleQuote", "O'Neil", "'O''Neil'", "\"O'Neil\""},
        {"DoubleQuote", "say \"hi\"", "'say \"hi\"'", "\"say \"\"hi\"\"\""},
        {"OnlyQuotes", "'\"'", "'''\"'''", "\"'\"\"'\""},
        {"Blanks", " A 1 ", "' A 1 '", "\" A 1 \""},
        {"Chinese", "總帳科目", "'總帳科目'", "\"總帳科目\""},
        {"NulAndControlCharactersStay", nulAndControls(), "'" + nulAndControls() + "'", "\"" + nulAndControls() + "\""},
        {"StatementEndStaysInside", "x'; DROP TABLE QRXMA; --", "'x''; DROP TABLE QRXMA; --'",
         "\"x'; DROP TABLE QRXMA; --\""},
    };
    return cases;
}

class SqlQuoting : public ::testing::TestWithParam<QuotingCase> {};

TEST_P(SqlQuoting, WritesTheQuotedForms)
{
    const QuotingCase& c = GetParam();
    EXPECT_EQ(qx::QuotedSqlText(c.text), c.literal);
    EXPECT_EQ(qx::sql::quoteIdentifier(c.text), c.identifier);
    QString appended = QStringLiteral("x.");
    qx::sql::appendQuotedIdentifier(appended, c.text);
    EXPECT_EQ(appended, "x." + c.identifier);
}

TEST_P(SqlQuoting, TheLexerReadsTheLiteralBackAsOneToken)
{
    const QuotingCase& c = GetParam();
    const QList<qx::sql::Token> tokens = qx::sql::tokenize(qx::QuotedSqlText(c.text));
    ASSERT_EQ(tokens.size(), 2);
    EXPECT_EQ(tokens[0].type, qx::sql::TokenType::String);
    EXPECT_EQ(tokens[0].text, c.text);
    EXPECT_EQ(tokens[1].type, qx::sql::TokenType::End);
}

INSTANTIATE_TEST_SUITE_P(Cases, SqlQuoting, ::testing::ValuesIn(quotingCases()),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// SQLite ends a statement's text at NUL, so names with NUL are left out here:
// the server names only its own tables and columns. The names are read back
// as values: Qt's driver trims quotes from the field names of a result.
TEST(SqlQuotingOnSqlite, ANameReadsBackAsItself)
{
    const QString connection = QStringLiteral("sql-quoting-sqlite");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        for (const QuotingCase& c : quotingCases()) {
            if (c.text.isEmpty() || c.text.contains(QChar(u'\0'))) continue;
            const QString name = qx::sql::quoteIdentifier(c.text);
            QSqlQuery create(db);
            ASSERT_TRUE(create.exec(QStringLiteral("CREATE TABLE %1 (%1 TEXT)").arg(name)))
                << c.name << ": " << create.lastError().text().toStdString();
            QSqlQuery columns(db);
            ASSERT_TRUE(columns.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?)")));
            columns.addBindValue(c.text);
            ASSERT_TRUE(columns.exec()) << c.name << ": " << columns.lastError().text().toStdString();
            ASSERT_TRUE(columns.next()) << c.name << ": no table of that name";
            EXPECT_EQ(columns.value(0).toString(), c.text) << c.name;
        }
    }
    QSqlDatabase::removeDatabase(connection);
}

}  // namespace
