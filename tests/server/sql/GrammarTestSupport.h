#pragma once
// Shared helpers of the grammar tests: which entry point a text goes through,
// and a readable form of the PostgreSQL parameter casts.

#include "TestCatalog.h"
#include "sql/SqlGrammar.h"
#include "sql/SqlLexer.h"
#include "sql/SqlParser.h"

#include <gtest/gtest.h>

#include <QMetaType>
#include <QVariant>

#include <ostream>

namespace sqltest {

// A change statement is only read: the server refuses every one a client
// sends, naming its table, so it never renders one.
enum class Entry { Condition, Order, Select, Statement };

// Conditions and orders are rendered for the module's table.
inline qx::sql::BoundSql render(Entry entry, const QString& text, qx::sql::Dialect dialect)
{
    static const TestCatalog catalog;
    const QString table = QStringLiteral("KPVMB");
    switch (entry) {
    case Entry::Condition: return qx::sql::renderCondition(text, table, catalog, dialect);
    case Entry::Order: return qx::sql::renderOrderBy(text, table, catalog, dialect);
    case Entry::Select: return qx::sql::renderSelect(text, catalog, dialect);
    case Entry::Statement: qx::sql::parseChangeStatement(qx::sql::tokenize(text)); return {};
    }
    return {};
}

// Expected PostgreSQL texts write ?t ?i ?n ?4 for the casts of text, bigint,
// numeric and integer parameters.
inline QString postgresCasts(QString sql)
{
    sql.replace(QStringLiteral("?t"), QStringLiteral("CAST(? AS text)"));
    sql.replace(QStringLiteral("?i"), QStringLiteral("CAST(? AS bigint)"));
    sql.replace(QStringLiteral("?n"), QStringLiteral("CAST(? AS numeric)"));
    sql.replace(QStringLiteral("?4"), QStringLiteral("CAST(? AS integer)"));
    return sql;
}

// Parameters must match in type as well as value: 1 and "1" bind differently.
inline ::testing::AssertionResult sameParams(const QVariantList& expected, const QVariantList& actual)
{
    auto show = [](const QVariantList& list) {
        QStringList parts;
        for (const QVariant& v : list)
            parts.append(QStringLiteral("%1:%2").arg(QString::fromLatin1(v.typeName()), v.toString()));
        return parts.join(QStringLiteral(", ")).toStdString();
    };
    bool same = expected.size() == actual.size();
    for (qsizetype i = 0; same && i < expected.size(); ++i)
        same = expected[i].metaType() == actual[i].metaType() && expected[i] == actual[i];
    if (same) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected [" << show(expected) << "] but got [" << show(actual) << "]";
}

}  // namespace sqltest

// Texts print as texts in failure messages, not as lists of characters.
inline void PrintTo(const QString& s, std::ostream* out)
{
    *out << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* out)
{
    *out << '[' << list.join(QStringLiteral(" | ")).toStdString() << ']';
}
