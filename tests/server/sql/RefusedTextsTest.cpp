// Texts outside the grammar: each is refused with a message naming the
// position and the offending token, and nothing is rendered.

#include "GrammarTestSupport.h"

using namespace sqltest;
using qx::sql::Dialect;
using qx::sql::SqlGrammarError;

namespace {

// One text the grammar must refuse, the entry point it goes through, and the exact message and
// 1-based character position of the expected error.
struct Refused {
    const char* name;
    Entry entry;
    QString text;
    QString message;
    int position;
};

// Wraps "1=1" in depth pairs of parentheses, e.g. depth 2 gives "((1=1))".
QString nested(int depth)
{
    return QString(depth, QLatin1Char('(')) + QStringLiteral("1=1") + QString(depth, QLatin1Char(')'));
}

// Each pass adds 15 characters to the 11 of the first term, and the loop stops at the first length
// above kMaxTextLength; with the 65536 of the expected message that takes 4369 passes, giving 11 +
// 65535 = 65546 characters.
QString oversized()
{
    QString text = QStringLiteral("MB002 = 'A'");
    while (text.size() <= qx::sql::kMaxTextLength) text += QStringLiteral(" OR MB002 = 'A'");
    return text;
}

// Positions count characters from 1: in "MB001='A' OR 1=1; DROP TABLE KPVMB" the ';' is character
// 17. A ';' followed by another statement is reported as stacked, while a trailing ';' with
// nothing after it is only unexpected. For TooDeepNot each "NOT " is 4 characters, so the 65th
// starts at 64 * 4 + 1 = 257.
std::vector<Refused> refusedTexts()
{
    return {
        // ---- injection attempts -------------------------------------------------
        {"StackedDrop", Entry::Condition, "MB001='A' OR 1=1; DROP TABLE KPVMB",
         "Stacked statements are not allowed: ';' at position 17", 17},
        {"StackedAfterStatement", Entry::Statement,
         "DELETE FROM ATTACH WHERE Parent = 'x'; DELETE FROM KPVMB WHERE 1=1",
         "Stacked statements are not allowed: ';' at position 38", 38},
        {"SemicolonEndingCondition", Entry::Condition, "MB001 = 'A';", "Unexpected ';' at position 12", 12},
        {"LineCommentAfterQuote", Entry::Condition, "MB001 = 'A' --'", "Comments are not allowed: '--' at position 13",
         13},
        {"BlockComment", Entry::Condition, "MB001 = 'x' /* */", "Comments are not allowed: '/*' at position 13", 13},
        {"QuoteThenComment", Entry::Condition, "MB001 = ''--", "Comments are not allowed: '--' at position 11", 11},
        {"UnionSelect", Entry::Condition, "MB001 = 'A' UNION SELECT MB001 FROM KPVMB",
         "Unexpected 'UNION' at position 13", 13},
        {"UnionAfterSelect", Entry::Select, "SELECT MB001 FROM KPVMB UNION SELECT MB001 FROM ADMMB",
         "Unexpected 'UNION' at position 25", 25},
        {"ExecInCondition", Entry::Condition, "MB001 = 'A' OR EXEC('xp')", "Unexpected 'EXEC' at position 16", 16},
        {"ExecStatement", Entry::Statement, "EXEC xp_cmdshell 'dir'",
         "Expected DELETE, UPDATE or INSERT but found 'EXEC' at position 1", 1},
        {"DropStatement", Entry::Statement, "DROP TABLE KPVMB",
         "Expected DELETE, UPDATE or INSERT but found 'DROP' at position 1", 1},
        {"SelectAsStatement", Entry::Statement, "SELECT * FROM KPVMB",
         "Expected DELETE, UPDATE or INSERT but found 'SELECT' at position 1", 1},
        {"Placeholder", Entry::Condition, "MB001 = ?", "Unexpected character '?' at position 9", 9},
        {"Variable", Entry::Condition, "MB001 = @v", "Unexpected character '@' at position 9", 9},
        {"BracketIdentifier", Entry::Condition, "[MB001] = 'A'", "Unexpected character '[' at position 1", 1},
        {"DoubleQuotedIdentifier", Entry::Condition, "\"MB001\" = 'A'", "Unexpected character '\"' at position 1", 1},
        {"ControlCharacter", Entry::Condition, QStringLiteral("MB001 = 'A'\x07"),
         "Unexpected character U+0007 at position 12", 12},
        {"UnicodeStringPrefix", Entry::Condition, "MB001 = N'A'", "Unexpected ''A'' at position 10", 10},
        {"SingleDollar", Entry::Condition, "$MB001 = 'A'", "Unexpected character '$' at position 1", 1},
        {"UnknownFunction", Entry::Condition, "MB001 = CHAR(39)", "Unknown function 'CHAR' at position 9", 9},
        {"SleepFunction", Entry::Condition, "SLEEP(5) = 0", "Unknown function 'SLEEP' at position 1", 1},
        {"EscapeClause", Entry::Condition, "MB001 LIKE 'a!%' ESCAPE '!'", "Unexpected 'ESCAPE' at position 18", 18},
        {"SubQueryOnUnknownTable", Entry::Condition, "MB002 IN (select X001 from SECRET)",
         "Unknown table 'SECRET' at position 28", 28},
        {"SubQueryOnUnknownColumn", Entry::Condition, "EXISTS (SELECT PASSWORD FROM ADMMB)",
         "Unknown column 'PASSWORD' at position 16", 16},

        // ---- names ----------------------------------------------------------------
        {"UnknownColumn", Entry::Condition, "MB999 = 'A'", "Unknown column 'MB999' at position 1", 1},
        {"UnknownQualifiedColumn", Entry::Condition, "KPVMB.MB999 = 'A'", "Unknown column 'KPVMB.MB999' at position 1",
         1},
        {"UnknownAlias", Entry::Condition, "X.MB001 = 'A'", "Unknown table or alias 'X' at position 1", 1},
        {"UnknownTable", Entry::Select, "SELECT * FROM NOSUCH", "Unknown table 'NOSUCH' at position 15", 15},
        {"AmbiguousColumn", Entry::Select, "SELECT MB002 FROM KPVMB JOIN ADMMB ON KPVMB.MB001 = ADMMB.MB001",
         "Ambiguous column 'MB002' at position 8", 8},
        {"DuplicateAlias", Entry::Select, "SELECT K.MB001 FROM KPVMB K JOIN ADMMB K ON 1=1",
         "Duplicate table alias 'K' at position 34", 34},

        // ---- syntax ---------------------------------------------------------------
        {"UnterminatedString", Entry::Condition, "MB001 = 'abc", "Unterminated string literal starting at position 9",
         9},
        {"UnclosedParenthesis", Entry::Condition, "(MB001 = 'A'",
         "Unbalanced parenthesis: '(' at position 1 is not closed", 1},
        {"ExtraClosingParenthesis", Entry::Condition, "MB001 = 'A')", "Unbalanced parenthesis: ')' at position 12", 12},
        {"UnclosedInList", Entry::Condition, "MB001 IN ('A'", "Expected ')' but found end of text at position 14", 14},
        {"EmptyInList", Entry::Condition, "MB001 IN ()", "Unexpected ')' at position 11", 11},
        {"DanglingAnd", Entry::Condition, "MB001 = 'A' AND", "Unexpected end of text at position 16", 16},
        {"ValueWithoutComparison", Entry::Condition, "MB001", "Expected a condition at position 1", 1},
        {"ConditionComparedAgain", Entry::Condition, "(MB001 = 'A') = 1", "Expected a value at position 1", 1},
        {"ChainedComparison", Entry::Condition, "FLAG = 1 = 1", "Unexpected '=' at position 10", 10},
        {"MalformedNumber", Entry::Condition, "FLAG = 12abc", "Malformed number '12a' at position 8", 8},
        {"HugeNumber", Entry::Condition, "FLAG = 99999999999999999999",
         "Number out of range '99999999999999999999' at position 8", 8},
        {"DeleteWithoutWhere", Entry::Statement, "DELETE FROM ATTACH",
         "Expected WHERE but found end of text at position 19", 19},
        {"UpdateWithoutWhere", Entry::Statement, "UPDATE KPVMB SET MB019 = ''",
         "Expected WHERE but found end of text at position 28", 28},
        {"InsertCountMismatch", Entry::Statement, "INSERT INTO ATTACH (Parent, SeqNo) VALUES ('x')",
         "1 values for 2 columns at position 43", 43},
        {"TopWithoutCount", Entry::Select, "SELECT TOP MB001 FROM KPVMB",
         "Expected a row count but found 'MB001' at position 12", 12},
        {"OrderByConstant", Entry::Order, "1", "Ordering by a constant is not allowed at position 1", 1},
        {"WrongArgumentCount", Entry::Condition, "SUBSTRING(MB001, 1) = 'A'",
         "Wrong number of arguments (2) for SUBSTRING at position 1", 1},
        {"AggregateInWhere", Entry::Condition, "count(*) > 0", "COUNT is not allowed here at position 1", 1},
        {"SubQueryOfTwoColumns", Entry::Condition, "MB002 = (SELECT MB001, MB002 FROM ADMMB)",
         "A sub-query used as a value must select one column at position 9", 9},

        // ---- types ----------------------------------------------------------------
        {"TextThatIsNoNumber", Entry::Condition, "MB010 = 'abc'", "The text 'abc' is not a number at position 9", 9},
        {"TextComparedWithNumberColumn", Entry::Condition, "MB002 = MB010",
         "Cannot compare a text with a number at position 9", 9},
        {"ArithmeticOnText", Entry::Condition, "MB001 + FLAG = 1",
         "Arithmetic on a text is not supported at position 1", 1},
        {"PlusOfUnknowns", Entry::Condition, "NULL + NULL IS NULL",
         "Cannot tell whether '+' adds or joins texts at position 8", 8},

        // ---- limits ---------------------------------------------------------------
        {"TooDeep", Entry::Condition, nested(qx::sql::kMaxNestingDepth + 1),
         "Nesting deeper than 64 levels at position 65", 65},
        {"TooDeepNot", Entry::Condition, QStringLiteral("NOT ").repeated(70) + QStringLiteral("1=1"),
         "Nesting deeper than 64 levels at position 257", 257},
        {"Oversized", Entry::Condition, oversized(), "Text too long: 65546 characters, at most 65536 are accepted",
         qx::sql::kMaxTextLength + 1},
    };
}

// Prints at most 80 characters, so the oversized text does not flood a failure message.
void PrintTo(const Refused& c, std::ostream* out)
{
    *out << c.text.left(80).toStdString();
}

class RefusedText : public ::testing::TestWithParam<Refused> {};

// Each case must be refused the same way for both dialects. Reaching ADD_FAILURE means the text
// was accepted; for a change statement render returns an empty BoundSql, so the accepted SQL
// prints empty.
TEST_P(RefusedText, RaisesWithPositionOnBothEngines)
{
    const Refused& c = GetParam();
    for (Dialect dialect : {Dialect::SQLite, Dialect::PostgreSQL}) {
        try {
            const qx::sql::BoundSql bound = render(c.entry, c.text, dialect);
            ADD_FAILURE() << "accepted as: " << bound.sql.toStdString();
        } catch (const SqlGrammarError& e) {
            EXPECT_EQ(e.message(), c.message);
            EXPECT_EQ(e.position(), c.position);
            // what() must carry the same text as message(), so a caller that catches only
            // std::exception still sees it.
            EXPECT_EQ(std::string(e.what()), c.message.toStdString());
        }
    }
}

// Each case is named from its name field, e.g.
// Grammar/RefusedText.RaisesWithPositionOnBothEngines/StackedDrop, so the names must stay unique
// and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Grammar, RefusedText, ::testing::ValuesIn(refusedTexts()),
                         [](const ::testing::TestParamInfo<Refused>& testCase) {
                             return std::string(testCase.param.name);
                         });

TEST(NestingLimit, DeepestAllowedNestingIsAccepted)
{
    // Exactly kMaxNestingDepth parentheses, one fewer than in TooDeep, must still be accepted.
    const auto bound = render(Entry::Condition, nested(qx::sql::kMaxNestingDepth), Dialect::SQLite);
    // The two 1s of "1=1" are bound as parameters, so an accepted text yields two of them.
    EXPECT_EQ(bound.params.size(), 2);
}

TEST(NestingLimit, LongFlatChainsAreNotNesting)
{
    // Thousands of terms joined by OR nest nothing and must not exhaust the stack.
    QString text = QStringLiteral("FLAG = 0");
    // The terms run from FLAG = 0 to FLAG = 2999, so each of the 3000 numbers becomes one
    // parameter.
    for (int i = 1; i < 3000; ++i) text += QStringLiteral(" OR FLAG = %1").arg(i);
    const auto bound = render(Entry::Condition, text, Dialect::SQLite);
    EXPECT_EQ(bound.params.size(), 3000);
}

TEST(ConditionScope, TableOfTheConditionMustExist)
{
    const TestCatalog catalog;
    try {
        // The table is checked even though the condition is never resolved against it; this error
        // carries no position, so only the message is compared.
        qx::sql::renderCondition(QStringLiteral("A = 1"), QStringLiteral("NOSUCH"), catalog, Dialect::SQLite);
        ADD_FAILURE() << "accepted";
    } catch (const SqlGrammarError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Unknown table 'NOSUCH'"));
    }
}

TEST(ConditionScope, AliasGivenByTheCallerQualifiesColumns)
{
    const TestCatalog catalog;
    // This overload takes table and alias pairs; the table given in lower case still resolves, and
    // the alias T qualifies both the qualified and the bare column.
    const auto bound =
        qx::sql::renderCondition(QStringLiteral("T.MB002 = 'A' AND MB003 = 'B'"),
                                 {{QStringLiteral("kpvmb"), QStringLiteral("T")}}, catalog, Dialect::SQLite);
    // Names come out double-quoted under the alias and both texts become ? parameters.
    EXPECT_EQ(bound.sql, QStringLiteral("\"T\".\"MB002\" = ? AND \"T\".\"MB003\" = ?"));
}

}  // namespace
