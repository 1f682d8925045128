// The texts the screens send, as the server renders them for each engine.

#include "GrammarTestSupport.h"

using namespace sqltest;
using qx::sql::Dialect;

namespace {

// One screen text together with what the renderer must produce for it on each engine. Each entry
// is a test parameter, so all three AcceptedText tests run once per entry of acceptedTexts.
struct Accepted {
    // Becomes the test name through the INSTANTIATE lambda. It must therefore be unique and made
    // only of letters, digits or underscores, as gtest requires of parameter names.
    const char* name;
    // Chooses the grammar the text is parsed with: a WHERE body, an ORDER BY list or a whole
    // SELECT.
    Entry entry;
    // The text exactly as sent, with leading blanks, CR/LF breaks and a trailing ';' kept. The
    // expected renderings show that none of these survive into the SQL.
    QString text;
    // The expected SQLite text, where each literal is replaced by a bare '?'. It is compared
    // exactly, spacing and quoting included.
    QString sqlite;
    // Going by the cases, the marker follows the kind of bound value: ?t for texts, ?i for whole
    // numbers, ?n for decimals such as 2.5 or -2.5, and ?4 for the start and length of SUBSTRING.
    QString postgres;           // ?t ?i ?n ?4: see postgresCasts
    // Bound values as sameParams compares them. Whole numbers are written as qlonglong (1LL) and
    // decimals as double, so the bound type is checked along with the value.
    QVariantList params;        // as bound on PostgreSQL
    // Left empty when it equals params, since RendersForSQLite then falls back to params. Patterns
    // differ because SQLite gets GLOB, so '%x%' binds as '*x*' there.
    QVariantList sqliteParams;  // when they differ (LIKE patterns become GLOB patterns)
    // Result column names reported for a Select, in select order. The list is empty for conditions
    // and orders. An unnamed expression such as max(...) gets an empty name, while count(*) AS N
    // gets "N".
    QStringList columns = {};
};

// The quoted qualifier every KPVMB column carries once rendered. Unqualified, lower-case,
// "$$"-prefixed and database-qualified references to the table all render to it.
const QString K = QStringLiteral("\"KPVMB\".");

// The condition cases show the rules. Each literal becomes a parameter: trailing blanks are
// dropped ('A1  ' binds "A1") and doubled quotes are undone ('x''y' binds x'y). A quoted number in
// an IN on an integer column binds as a number ('13' becomes 13). '+' joins texts with || but adds
// numbers, and mixed precedence gets explicit parentheses. SQL Server functions map to portable
// ones: LEN becomes length(rtrim), ISNULL becomes coalesce, and SUBSTRING becomes substr or
// substring from/for. A LIKE on a numeric column compares its text, and a blank condition renders
// empty.
std::vector<Accepted> acceptedTexts()
{
    // The order and select cases show further rules. ASC or DESC is written in every case, and
    // PostgreSQL adds NULLS FIRST to ascending and NULLS LAST to descending keys. TOP n becomes
    // LIMIT with n bound as the last parameter. SELECT * is spelled out from the catalog's
    // columns, and every column gets its table or alias as qualifier. A table given an alias is
    // referred to only by that alias, as K2 and KPVMC show.
    return {
        // ---- query form: grid rows ------------------------------------------------
        {"GridRowsJoinedByAnd",
         Entry::Condition,
         " (KPVMB.MB002 = 'A1' ) AND (KPVMB.MB019 like 'b%' ) ",
         "(" + K + "\"MB002\" = ?) AND (" + K + "\"MB019\" GLOB ?)",
         "(" + K + "\"MB002\" = ?t) AND (" + K + "\"MB019\" LIKE ?t ESCAPE '')",
         {"A1", "b%"},
         {"A1", "b*"}},
        {"GridRowsJoinedByOrWithQuoteAndTrailingBlanks",
         Entry::Condition,
         " (KPVMB.MB002 = 'A1  ')  OR (KPVMB.MB003 <> 'x''y' ) ",
         "(" + K + "\"MB002\" = ?) OR (" + K + "\"MB003\" <> ?)",
         "(" + K + "\"MB002\" = ?t) OR (" + K + "\"MB003\" <> ?t)",
         {"A1", "x'y"},
         {}},
        {"InListOfTexts",
         Entry::Condition,
         " (KPVMB.MB002 IN ('a','b')) ",
         "(" + K + "\"MB002\" IN (?, ?))",
         "(" + K + "\"MB002\" IN (?t, ?t))",
         {"a", "b"},
         {}},
        {"InListOfNumbersOnAnIntegerColumn",
         Entry::Condition,
         "KPVMB.FLAG IN (12, '13')",
         K + "\"FLAG\" IN (?, ?)",
         K + "\"FLAG\" IN (?i, ?i)",
         {12LL, 13LL},
         {}},
        {"NumberUnquotedAgainstRealColumn",
         Entry::Condition,
         " (KPVMB.MB010 >= 7 ) ",
         "(" + K + "\"MB010\" >= ?)",
         "(" + K + "\"MB010\" >= ?i)",
         {7LL},
         {}},
        {"NumberWithWildcardComparesItsText",
         Entry::Condition,
         " (KPVMB.MB010 like '12%' ) ",
         "(" + K + "\"MB010\" GLOB ?)",
         "(CAST(" + K + "\"MB010\" AS text) LIKE ?t ESCAPE '')",
         {"12%"},
         {"12*"}},
        {"SubstringOfCreationDate",
         Entry::Condition,
         "(SUBSTRING(KPVMB.CREATE_DATE ,1,8 ) >= '20040507')",
         "(substr(" + K + "\"CREATE_DATE\", ?, ?) >= ?)",
         "(substring(" + K + "\"CREATE_DATE\" from ?4 for ?4) >= ?t)",
         {1LL, 8LL, "20040507"},
         {}},
        {"FreeTextLinesWithConnective",
         Entry::Condition,
         "(KPVMB.MB002 = 'A')\r\n  OR (KPVMB.MB019 like '%x%')",
         "(" + K + "\"MB002\" = ?) OR (" + K + "\"MB019\" GLOB ?)",
         "(" + K + "\"MB002\" = ?t) OR (" + K + "\"MB019\" LIKE ?t ESCAPE '')",
         {"A", "%x%"},
         {"A", "*x*"}},
        {"DetailRowCountSubQuery",
         Entry::Condition,
         "(KPVMB.MB002 = 'A') and  ( select count(*) FROM IUKbyk37..KPVMC KPVMC where  "
         "(KPVMB.MB002=KPVMC.MC001) and  ( KPVMC.MC003 like 'z%' ) ) > 0 ",
         "(" + K + "\"MB002\" = ?) AND (SELECT count(*) FROM \"KPVMC\" AS \"KPVMC\" WHERE (" + K +
             "\"MB002\" = \"KPVMC\".\"MC001\") AND (\"KPVMC\".\"MC003\" GLOB ?)) > ?",
         "(" + K + "\"MB002\" = ?t) AND (SELECT count(*) FROM \"KPVMC\" AS \"KPVMC\" WHERE (" + K +
             "\"MB002\" = \"KPVMC\".\"MC001\") AND (\"KPVMC\".\"MC003\" LIKE ?t ESCAPE '')) > ?i",
         {"A", "z%", 0LL},
         {"A", "z*", 0LL}},
        {"ColourConditionWithDatabaseQualifierAndRange",
         Entry::Condition,
         "IUKbyk37..KPVMB.MB005 = 'Y' and MB010 between 1 and 2.5",
         K + "\"MB005\" = ? AND " + K + "\"MB010\" BETWEEN ? AND ?",
         K + "\"MB005\" = ?t AND " + K + "\"MB010\" BETWEEN ?i AND ?n",
         {"Y", 1LL, 2.5},
         {}},
        {"CompanyTableQualifierAndLowerCaseNames",
         Entry::Condition,
         "$$KPVMB.MB002 = 'A' or kpvmb.mb003 = 'B'",
         K + "\"MB002\" = ? OR " + K + "\"MB003\" = ?",
         K + "\"MB002\" = ?t OR " + K + "\"MB003\" = ?t",
         {"A", "B"},
         {}},
        {"AlwaysTrue", Entry::Condition, " 1=1 ", "? = ?", "?i = ?i", {1LL, 1LL}, {}},
        {"NegationsAndNullTests",
         Entry::Condition,
         "NOT (MB019 IS NULL) AND MB018 NOT LIKE '%9%' AND MB002 NOT IN ('X') AND MB022 IS NOT NULL",
         "NOT (" + K + "\"MB019\" IS NULL) AND " + K + "\"MB018\" NOT GLOB ? AND " + K + "\"MB002\" NOT IN (?) AND " +
             K + "\"MB022\" IS NOT NULL",
         "NOT (" + K + "\"MB019\" IS NULL) AND " + K + "\"MB018\" NOT LIKE ?t ESCAPE '' AND " + K +
             "\"MB002\" NOT IN (?t) AND " + K + "\"MB022\" IS NOT NULL",
         {"%9%", "X"},
         {"*9*", "X"}},
        {"LinkConditionJoiningSubstringsWithPlus",
         Entry::Condition,
         "SUBSTRING(MB006,1,3)+'-'+SUBSTRING(MB007,1,2)='123-45'",
         "substr(" + K + "\"MB006\", ?, ?) || ? || substr(" + K + "\"MB007\", ?, ?) = ?",
         "substring(" + K + "\"MB006\" from ?4 for ?4) || ?t || substring(" + K + "\"MB007\" from ?4 for ?4) = ?t",
         {1LL, 3LL, "-", 1LL, 2LL, "123-45"},
         {}},
        {"LinkConditionJoiningColumnsWithBars",
         Entry::Condition,
         "MB006||'-'||MB007='a-b'",
         K + "\"MB006\" || ? || " + K + "\"MB007\" = ?",
         K + "\"MB006\" || ?t || " + K + "\"MB007\" = ?t",
         {"-", "a-b"},
         {}},
        {"PlusOfNumbersAdds",
         Entry::Condition,
         "MB010 + FLAG * 2 > 10",
         K + "\"MB010\" + (" + K + "\"FLAG\" * ?) > ?",
         K + "\"MB010\" + (" + K + "\"FLAG\" * ?i) > ?i",
         {2LL, 10LL},
         {}},
        {"JoiningAfterAddingKeepsTheOrder",
         Entry::Condition,
         "FLAG + 1 || 'a' = '2a'",
         "(" + K + "\"FLAG\" + ?) || ? = ?",
         "(" + K + "\"FLAG\" + ?i) || ?t = ?t",
         {1LL, "a", "2a"},
         {}},
        {"TextFunctions",
         Entry::Condition,
         "UPPER(LTRIM(MB019)) = 'ABC' AND LEN(MB018) < 3 AND ISNULL(MB019, '') <> '' AND LOWER(RTRIM(MB002)) = 'a'",
         "upper(ltrim(" + K + "\"MB019\")) = ? AND length(rtrim(" + K + "\"MB018\")) < ? AND coalesce(" + K +
             "\"MB019\", ?) <> ? AND lower(rtrim(" + K + "\"MB002\")) = ?",
         "upper(ltrim(" + K + "\"MB019\")) = ?t AND length(rtrim(" + K + "\"MB018\")) < ?i AND coalesce(" + K +
             "\"MB019\", ?t) <> ?t AND lower(rtrim(" + K + "\"MB002\")) = ?t",
         {"ABC", 3LL, "", "", "a"},
         {}},
        {"NegativeNumberIsOneParameter",
         Entry::Condition,
         "MB010 > - 2.5 AND FLAG <> -1",
         K + "\"MB010\" > ? AND " + K + "\"FLAG\" <> ?",
         K + "\"MB010\" > ?n AND " + K + "\"FLAG\" <> ?i",
         {-2.5, -1LL},
         {}},
        {"InSubQueryAndExists",
         Entry::Condition,
         "MB002 IN (SELECT MQ001 FROM $$ADMMQ WHERE MQ002 = '1') OR EXISTS (SELECT * FROM ADMMB WHERE ADMMB.MB001 = "
         "KPVMB.MB002)",
         K +
             "\"MB002\" IN (SELECT \"ADMMQ\".\"MQ001\" FROM \"ADMMQ\" WHERE \"ADMMQ\".\"MQ002\" = ?) OR EXISTS (SELECT "
             "\"ADMMB\".\"MB001\", \"ADMMB\".\"MB002\", \"ADMMB\".\"MB011\", \"ADMMB\".\"MB012\", \"ADMMB\".\"MB013\" "
             "FROM \"ADMMB\" WHERE \"ADMMB\".\"MB001\" = " +
             K + "\"MB002\")",
         K +
             "\"MB002\" IN (SELECT \"ADMMQ\".\"MQ001\" FROM \"ADMMQ\" WHERE \"ADMMQ\".\"MQ002\" = ?t) OR EXISTS "
             "(SELECT "
             "\"ADMMB\".\"MB001\", \"ADMMB\".\"MB002\", \"ADMMB\".\"MB011\", \"ADMMB\".\"MB012\", \"ADMMB\".\"MB013\" "
             "FROM \"ADMMB\" WHERE \"ADMMB\".\"MB001\" = " +
             K + "\"MB002\")",
         {"1"},
         {}},
        {"AliasedTableIsKnownByItsAliasOnly",
         Entry::Condition,
         "MB002 IN (SELECT MB002 FROM KPVMB K2 WHERE K2.FLAG > KPVMB.FLAG)",
         K + "\"MB002\" IN (SELECT \"K2\".\"MB002\" FROM \"KPVMB\" AS \"K2\" WHERE \"K2\".\"FLAG\" > " + K +
             "\"FLAG\")",
         K + "\"MB002\" IN (SELECT \"K2\".\"MB002\" FROM \"KPVMB\" AS \"K2\" WHERE \"K2\".\"FLAG\" > " + K +
             "\"FLAG\")",
         {},
         {}},
        {"EmptyConditionMeansNoFilter", Entry::Condition, "  \r\n ", "", "", {}, {}},

        // ---- orders ---------------------------------------------------------------
        {"OrderFromQueryForm",
         Entry::Order,
         "KPVMB.MB001 asc,KPVMB.MB002 desc",
         K + "\"MB001\" ASC, " + K + "\"MB002\" DESC",
         K + "\"MB001\" ASC NULLS FIRST, " + K + "\"MB002\" DESC NULLS LAST",
         {},
         {}},
        {"OrderOfKeyFields",
         Entry::Order,
         "MB002,MB003",
         K + "\"MB002\" ASC, " + K + "\"MB003\" ASC",
         K + "\"MB002\" ASC NULLS FIRST, " + K + "\"MB003\" ASC NULLS FIRST",
         {},
         {}},
        {"EmptyOrder", Entry::Order, "", "", "", {}, {}},

        // ---- selects of the screens ---------------------------------------------
        {"CurrencyDecimalsTopOne",
         Entry::Select,
         "select top 1 MF001,MF003,MF004,MF005,MF006 from $$CMSMF CMSMF where MF001='NTD'",
         "SELECT \"CMSMF\".\"MF001\", \"CMSMF\".\"MF003\", \"CMSMF\".\"MF004\", \"CMSMF\".\"MF005\", "
         "\"CMSMF\".\"MF006\" FROM \"CMSMF\" AS \"CMSMF\" WHERE \"CMSMF\".\"MF001\" = ? LIMIT ?",
         "SELECT \"CMSMF\".\"MF001\", \"CMSMF\".\"MF003\", \"CMSMF\".\"MF004\", \"CMSMF\".\"MF005\", "
         "\"CMSMF\".\"MF006\" FROM \"CMSMF\" AS \"CMSMF\" WHERE \"CMSMF\".\"MF001\" = ?t LIMIT ?i",
         {"NTD", 1LL},
         {},
         {"MF001", "MF003", "MF004", "MF005", "MF006"}},
        {"VoucherFormats",
         Entry::Select,
         "select NT001,NT002 from WARRANT where UPPER(NT001) like '%KPVI42%' order by NT002",
         "SELECT \"WARRANT\".\"NT001\", \"WARRANT\".\"NT002\" FROM \"WARRANT\" WHERE upper(\"WARRANT\".\"NT001\") "
         "GLOB ? ORDER BY \"WARRANT\".\"NT002\" ASC",
         "SELECT \"WARRANT\".\"NT001\", \"WARRANT\".\"NT002\" FROM \"WARRANT\" WHERE upper(\"WARRANT\".\"NT001\") "
         "LIKE ?t ESCAPE '' ORDER BY \"WARRANT\".\"NT002\" ASC NULLS FIRST",
         {"%KPVI42%"},
         {"*KPVI42*"},
         {"NT001", "NT002"}},
        {"DocumentTypeName",
         Entry::Select,
         " SELECT MQ001,MQ002,MQ003 \r FROM $$ADMMQ AS ADMMQ   \r WHERE MQ001='A1' AND (MQ002='B2' OR MQ002='****') ",
         "SELECT \"ADMMQ\".\"MQ001\", \"ADMMQ\".\"MQ002\", \"ADMMQ\".\"MQ003\" FROM \"ADMMQ\" AS \"ADMMQ\" WHERE "
         "\"ADMMQ\".\"MQ001\" = ? AND (\"ADMMQ\".\"MQ002\" = ? OR \"ADMMQ\".\"MQ002\" = ?)",
         "SELECT \"ADMMQ\".\"MQ001\", \"ADMMQ\".\"MQ002\", \"ADMMQ\".\"MQ003\" FROM \"ADMMQ\" AS \"ADMMQ\" WHERE "
         "\"ADMMQ\".\"MQ001\" = ?t AND (\"ADMMQ\".\"MQ002\" = ?t OR \"ADMMQ\".\"MQ002\" = ?t)",
         {"A1", "B2", "****"},
         {},
         {"MQ001", "MQ002", "MQ003"}},
        {"DocumentTypeSettingsTopOneOrdered",
         Entry::Select,
         " SELECT top  1  MQ003,MQ004 \r FROM  $$ADMMQ  \r WHERE MQ001='A1' AND (MQ002='B2' OR MQ002='****') \r"
         " ORDER  BY  MQ002 DESC  ",
         "SELECT \"ADMMQ\".\"MQ003\", \"ADMMQ\".\"MQ004\" FROM \"ADMMQ\" WHERE \"ADMMQ\".\"MQ001\" = ? AND "
         "(\"ADMMQ\".\"MQ002\" = ? OR \"ADMMQ\".\"MQ002\" = ?) ORDER BY \"ADMMQ\".\"MQ002\" DESC LIMIT ?",
         "SELECT \"ADMMQ\".\"MQ003\", \"ADMMQ\".\"MQ004\" FROM \"ADMMQ\" WHERE \"ADMMQ\".\"MQ001\" = ?t AND "
         "(\"ADMMQ\".\"MQ002\" = ?t OR \"ADMMQ\".\"MQ002\" = ?t) ORDER BY \"ADMMQ\".\"MQ002\" DESC NULLS LAST LIMIT ?i",
         {"A1", "B2", "****", 1LL},
         {},
         {"MQ003", "MQ004"}},
        {"LinkDefinitionsStarSpelledOut",
         Entry::Select,
         "SELECT * FROM ADMMR AS ADMMR  WHERE MR001='KPVI42' and (MR004='MB006' or MR005='MB006')  order by MR011",
         "SELECT \"ADMMR\".\"MR001\", \"ADMMR\".\"MR002\", \"ADMMR\".\"MR003\", \"ADMMR\".\"MR004\", "
         "\"ADMMR\".\"MR005\", "
         "\"ADMMR\".\"MR006\", \"ADMMR\".\"MR007\", \"ADMMR\".\"MR008\", \"ADMMR\".\"MR009\", \"ADMMR\".\"MR010\", "
         "\"ADMMR\".\"MR011\" FROM \"ADMMR\" AS \"ADMMR\" WHERE \"ADMMR\".\"MR001\" = ? AND (\"ADMMR\".\"MR004\" = ? "
         "OR "
         "\"ADMMR\".\"MR005\" = ?) ORDER BY \"ADMMR\".\"MR011\" ASC",
         "SELECT \"ADMMR\".\"MR001\", \"ADMMR\".\"MR002\", \"ADMMR\".\"MR003\", \"ADMMR\".\"MR004\", "
         "\"ADMMR\".\"MR005\", "
         "\"ADMMR\".\"MR006\", \"ADMMR\".\"MR007\", \"ADMMR\".\"MR008\", \"ADMMR\".\"MR009\", \"ADMMR\".\"MR010\", "
         "\"ADMMR\".\"MR011\" FROM \"ADMMR\" AS \"ADMMR\" WHERE \"ADMMR\".\"MR001\" = ?t AND (\"ADMMR\".\"MR004\" = ?t "
         "OR "
         "\"ADMMR\".\"MR005\" = ?t) ORDER BY \"ADMMR\".\"MR011\" ASC NULLS FIRST",
         {"KPVI42", "MB006", "MB006"},
         {},
         {"MR001", "MR002", "MR003", "MR004", "MR005", "MR006", "MR007", "MR008", "MR009", "MR010", "MR011"}},
        {"UserDefinedFieldDefinitionsJoin",
         Entry::Select,
         " SELECT TL006,TL013,TL012 FROM $$ADMTK ADMTK  LEFT JOIN $$ADMTL ADMTL ON TK001 = TL001 AND TL010 = 'Y'  "
         "WHERE  TL012 <> ''  AND TK003 = 'Y' AND TL005 = 'Z01' AND TL003 = 'KPVI42' ORDER BY TL011 ",
         "SELECT \"ADMTL\".\"TL006\", \"ADMTL\".\"TL013\", \"ADMTL\".\"TL012\" FROM \"ADMTK\" AS \"ADMTK\" LEFT JOIN "
         "\"ADMTL\" AS \"ADMTL\" ON \"ADMTK\".\"TK001\" = \"ADMTL\".\"TL001\" AND \"ADMTL\".\"TL010\" = ? WHERE "
         "\"ADMTL\".\"TL012\" <> ? AND \"ADMTK\".\"TK003\" = ? AND \"ADMTL\".\"TL005\" = ? AND \"ADMTL\".\"TL003\" = ? "
         "ORDER BY \"ADMTL\".\"TL011\" ASC",
         "SELECT \"ADMTL\".\"TL006\", \"ADMTL\".\"TL013\", \"ADMTL\".\"TL012\" FROM \"ADMTK\" AS \"ADMTK\" LEFT JOIN "
         "\"ADMTL\" AS \"ADMTL\" ON \"ADMTK\".\"TK001\" = \"ADMTL\".\"TL001\" AND \"ADMTL\".\"TL010\" = ?t WHERE "
         "\"ADMTL\".\"TL012\" <> ?t AND \"ADMTK\".\"TK003\" = ?t AND \"ADMTL\".\"TL005\" = ?t AND \"ADMTL\".\"TL003\" "
         "= ?t "
         "ORDER BY \"ADMTL\".\"TL011\" ASC NULLS FIRST",
         {"Y", "", "Y", "Z01", "KPVI42"},
         {},
         {"TL006", "TL013", "TL012"}},
        {"SubsystemParameter",
         Entry::Select,
         "SELECT MA006 FROM $$KPVMA KPVMA",
         "SELECT \"KPVMA\".\"MA006\" FROM \"KPVMA\" AS \"KPVMA\"",
         "SELECT \"KPVMA\".\"MA006\" FROM \"KPVMA\" AS \"KPVMA\"",
         {},
         {},
         {"MA006"}},
        {"ProgramName",
         Entry::Select,
         "SELECT MB002,MB011,MB012,MB013 FROM ADMMB WHERE MB001='KPVI42'",
         "SELECT \"ADMMB\".\"MB002\", \"ADMMB\".\"MB011\", \"ADMMB\".\"MB012\", \"ADMMB\".\"MB013\" FROM \"ADMMB\" "
         "WHERE \"ADMMB\".\"MB001\" = ?",
         "SELECT \"ADMMB\".\"MB002\", \"ADMMB\".\"MB011\", \"ADMMB\".\"MB012\", \"ADMMB\".\"MB013\" FROM \"ADMMB\" "
         "WHERE \"ADMMB\".\"MB001\" = ?t",
         {"KPVI42"},
         {},
         {"MB002", "MB011", "MB012", "MB013"}},
        {"ColourSettings",
         Entry::Select,
         "SELECT NH003 FROM $$ADMNH WHERE NH001 = 'KPVI42'",
         "SELECT \"ADMNH\".\"NH003\" FROM \"ADMNH\" WHERE \"ADMNH\".\"NH001\" = ?",
         "SELECT \"ADMNH\".\"NH003\" FROM \"ADMNH\" WHERE \"ADMNH\".\"NH001\" = ?t",
         {"KPVI42"},
         {},
         {"NH003"}},
        {"AttachmentKeysDistinct",
         Entry::Select,
         " SELECT DISTINCT KeyValues FROM ATTACH WHERE Parent = 'KPVI42' AND CompanyID = 'IUKbyk37'",
         "SELECT DISTINCT \"ATTACH\".\"KeyValues\" FROM \"ATTACH\" WHERE \"ATTACH\".\"Parent\" = ? AND "
         "\"ATTACH\".\"CompanyID\" = ?",
         "SELECT DISTINCT \"ATTACH\".\"KeyValues\" FROM \"ATTACH\" WHERE \"ATTACH\".\"Parent\" = ?t AND "
         "\"ATTACH\".\"CompanyID\" = ?t",
         {"KPVI42", "IUKbyk37"},
         {},
         {"KeyValues"}},
        {"NumberFormatsOfTable",
         Entry::Select,
         "SELECT FD002, FD003, FD004 FROM NUMFD WHERE FD001 = 'KPVMB' ORDER BY FD002;",
         "SELECT \"NUMFD\".\"FD002\", \"NUMFD\".\"FD003\", \"NUMFD\".\"FD004\" FROM \"NUMFD\" WHERE "
         "\"NUMFD\".\"FD001\" = ? "
         "ORDER BY \"NUMFD\".\"FD002\" ASC",
         "SELECT \"NUMFD\".\"FD002\", \"NUMFD\".\"FD003\", \"NUMFD\".\"FD004\" FROM \"NUMFD\" WHERE "
         "\"NUMFD\".\"FD001\" = ?t "
         "ORDER BY \"NUMFD\".\"FD002\" ASC NULLS FIRST",
         {"KPVMB"},
         {},
         {"FD002", "FD003", "FD004"}},
        {"CountWithAliasAndInnerJoin",
         Entry::Select,
         "SELECT count(*) AS N, MAX(K.FLAG) FROM KPVMB K INNER JOIN ADMMB A ON A.MB001 = K.MB002",
         "SELECT count(*) AS \"N\", max(\"K\".\"FLAG\") FROM \"KPVMB\" AS \"K\" INNER JOIN \"ADMMB\" AS \"A\" ON "
         "\"A\".\"MB001\" = \"K\".\"MB002\"",
         "SELECT count(*) AS \"N\", max(\"K\".\"FLAG\") FROM \"KPVMB\" AS \"K\" INNER JOIN \"ADMMB\" AS \"A\" ON "
         "\"A\".\"MB001\" = \"K\".\"MB002\"",
         {},
         {},
         {"N", ""}},
    };
}

// gtest prints a parameter through a PrintTo found by argument-dependent lookup. Showing only the
// first 80 characters of the text keeps failure output short, and the case is already named by its
// test name.
void PrintTo(const Accepted& c, std::ostream* out)
{
    *out << c.text.left(80).toStdString();
}

// An empty fixture: the parameter carries all the data, and each TEST_P body reads it with
// GetParam.
class AcceptedText : public ::testing::TestWithParam<Accepted> {};

TEST_P(AcceptedText, RendersForSQLite)
{
    const Accepted& c = GetParam();
    // render, from the grammar test support, parses the text as the entry asks and returns a
    // BoundSql holding the SQL, the parameters and the column names.
    const qx::sql::BoundSql bound = render(c.entry, c.text, Dialect::SQLite);
    EXPECT_EQ(bound.sql, c.sqlite);
    // sqliteParams is used only when it is non-empty. For example, GridRowsJoinedByAnd binds
    // {"A1", "b*"} here but {"A1", "b%"} on PostgreSQL.
    EXPECT_TRUE(sameParams(c.sqliteParams.isEmpty() ? c.params : c.sqliteParams, bound.params));
    EXPECT_EQ(bound.columns, c.columns);
}

TEST_P(AcceptedText, RendersForPostgreSQL)
{
    const Accepted& c = GetParam();
    const qx::sql::BoundSql bound = render(c.entry, c.text, Dialect::PostgreSQL);
    // The expected text goes through postgresCasts before the comparison, so the cases name
    // parameter kinds by marker instead of spelling out each PostgreSQL form.
    EXPECT_EQ(bound.sql, postgresCasts(c.postgres));
    // PostgreSQL is always checked against params as listed, with LIKE patterns keeping their '%'.
    EXPECT_TRUE(sameParams(c.params, bound.params));
    EXPECT_EQ(bound.columns, c.columns);
}

TEST_P(AcceptedText, HasOnePlaceholderPerParameter)
{
    const Accepted& c = GetParam();
    // Both dialects are checked, so a placeholder cannot appear in one rendering and be missing
    // from the other.
    for (Dialect dialect : {Dialect::SQLite, Dialect::PostgreSQL}) {
        const qx::sql::BoundSql bound = render(c.entry, c.text, dialect);
        // One '?' per bound value holds because every literal leaves the SQL text as a parameter.
        // For example, " 1=1 " renders as "? = ?" with two values bound.
        EXPECT_EQ(bound.sql.count(QLatin1Char('?')), bound.params.size());
        // No "--" may appear in either rendering, so no rendered text contains a sequence either
        // engine would read as a line comment.
        EXPECT_FALSE(bound.sql.contains(QLatin1String("--")));
    }
}

// Creates one instance of each TEST_P per entry of acceptedTexts, under the prefix Screens.
INSTANTIATE_TEST_SUITE_P(Screens, AcceptedText, ::testing::ValuesIn(acceptedTexts()),
                         [](const ::testing::TestParamInfo<Accepted>& testCase) {
                             // The name field becomes the test's suffix, e.g.
                             // Screens/AcceptedText.RendersForSQLite/AlwaysTrue.
                             return std::string(testCase.param.name);
                         });

}  // namespace
