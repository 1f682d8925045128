// Mutated client texts against the grammar: every text is either refused
// with SqlGrammarError or rendered with exactly one parameter per marker,
// in both dialects, and nothing else ever happens (no crash, no other
// exception, no literal pasted into the SQL).

#include "Mutator.h"
#include "server/sql/GrammarTestSupport.h"

using namespace qx::sql;
using namespace sqltest;

namespace {

const QList<QByteArray> kSamples = {
    "MB001 = '5A' AND MB002 LIKE '51%'",
    "KPVMB.MB019 + 'x' = 'a' OR NOT (FLAG > 1 AND MB010 BETWEEN 1 AND 2.5)",
    "EXISTS (SELECT * FROM ADMMR r WHERE r.MR001 = KPVMB.MB001 AND SUBSTRING(r.MR007, 1, 2) IN ('a', 'b'))",
    "MB003 IN (SELECT MR002 FROM $$ADMMR WHERE MR011 >= -3) AND ISNULL(MB005, '') <> ''",
    "MB001 DESC, LEN(MB019) ASC, MB010 * 2",
    "SELECT DISTINCT TOP 5 MR001, COUNT(*) AS n FROM ADMMR LEFT JOIN KPVMB k ON k.MB001 = MR001 ORDER BY 1",
    "UPDATE KPVMB SET MB019 = 'x', FLAG = FLAG + 1 WHERE MB001 = '5A'",
    "INSERT INTO KPVMB (MB001, MB002) VALUES ('5A', '9'), ('5B', '8')",
    "DELETE FROM KPVMB WHERE (SELECT COUNT(*) FROM ADMMR) > 2",
};

const QList<QByteArray> kWords = {
    "SELECT ", " FROM ", " WHERE ", " AND ", " OR ", "NOT ", "(",  ")",    "'",      "''",           ",",
    ".",       "*",      "+",       "||",    "-",    "=",    "<>", " IN ", " LIKE ", " IS NULL",     "EXISTS ",
    "$$",      "db..",   "TOP 3 ",  "?",     ":a",   "--",   "/*", ";",    "1e999",  "\xe4\xb8\xad", "KPVMB",
    "ADMMR",   "MB001",  "MR011",   "JOIN ", " ON ",
};

Entry entryOf(const QByteArray& text)
{
    const QByteArray head = text.trimmed().left(6).toUpper();
    if (head.startsWith("SELECT")) return Entry::Select;
    if (head.startsWith("UPDATE") || head.startsWith("INSERT") || head.startsWith("DELETE")) return Entry::Statement;
    return text.contains(" ASC") || text.contains(" DESC") ? Entry::Order : Entry::Condition;
}

TEST(GrammarFuzz, EveryTextIsRefusedOrRenderedWithBoundParameters)
{
    fuzz::Mutator mutator(kSamples, kWords, fuzz::seed());
    int rendered = 0;
    const int runs = fuzz::iterations(20000);
    for (int i = 0; i < runs; ++i) {
        const QByteArray input = mutator.next();
        const QString text = QString::fromUtf8(input);
        for (Dialect dialect : {Dialect::SQLite, Dialect::PostgreSQL}) {
            try {
                const BoundSql bound = render(entryOf(input), text, dialect);
                ASSERT_EQ(bound.sql.count(u'?'), bound.params.size())
                    << "seed " << fuzz::seed() << " run " << i << ": " << input.toHex().constData();
                ++rendered;
            } catch (const SqlGrammarError&) {
                // Refused: the expected answer to most mutations.
            } catch (const std::exception& e) {
                FAIL() << "seed " << fuzz::seed() << " run " << i << " threw " << e.what() << ": "
                       << input.toHex().constData();
            }
        }
    }
    // Mutations that keep a text valid are rendered too, or the run tested
    // only the refusals.
    EXPECT_GT(rendered, 0);
}

}  // namespace
