/*
 * Entry points of the grammar: each render function length-checks and tokenizes the text, parses
 * it, resolves names against the catalog, then renders SQL for the dialect. The one-table
 * overloads wrap their table as a scope entry with no alias. A condition or order that parses to
 * nothing returns an empty BoundSql, meaning no filter. The table bound is one process-wide atomic
 * value.
 */
#include "sql/SqlGrammar.h"

#include "sql/SqlLexer.h"
#include "sql/SqlParser.h"
#include "sql/SqlRenderer.h"
#include "sql/SqlResolver.h"

#include <atomic>

namespace qx::sql {

namespace {

QList<Token> checkedTokens(const QString& text)
{
    // The reported position, kMaxTextLength + 1, is the first character past the limit; a text of
    // exactly 65536 characters is still tokenized.
    if (text.size() > kMaxTextLength)
        throw SqlGrammarError(QStringLiteral("Text too long: %1 characters, at most %2 are accepted")
                                  .arg(text.size())
                                  .arg(kMaxTextLength),
                              kMaxTextLength + 1);
    return tokenize(text);
}

std::vector<TableRef> scopeTables(const QList<TableInScope>& tables)
{
    std::vector<TableRef> refs;
    for (const TableInScope& t : tables) {
        TableRef ref;
        ref.name = t.table;
        ref.alias = t.alias;
        refs.push_back(ref);
    }
    return refs;
}

}  // namespace

namespace {
std::atomic<int> g_maxTablesInText{kDefaultMaxTablesInText};
}

int maxTablesInText()
{
    return g_maxTablesInText.load(std::memory_order_relaxed);
}

void setMaxTablesInText(int tables)
{
    // Values below 1 are raised to 1, so setMaxTablesInText(0) or a negative count still allows
    // one table.
    g_maxTablesInText = qMax(1, tables);
}

BoundSql renderCondition(const QString& conditionText, const QString& table, const Catalog& catalog, Dialect dialect)
{
    return renderCondition(conditionText, QList<TableInScope>{{table, QString()}}, catalog, dialect);
}

BoundSql renderCondition(const QString& conditionText, const QList<TableInScope>& tables, const Catalog& catalog,
                         Dialect dialect)
{
    ExprPtr condition = parseCondition(checkedTokens(conditionText));
    std::vector<TableRef> scope = scopeTables(tables);
    // Tested after parsing, so a malformed text still raises; only one that parses to nothing
    // skips resolving and rendering.
    if (!condition) return {};
    Resolver(catalog).resolveCondition(*condition, scope);
    return renderConditionTree(*condition, dialect);
}

BoundSql renderOrderBy(const QString& orderText, const QString& table, const Catalog& catalog, Dialect dialect)
{
    return renderOrderBy(orderText, QList<TableInScope>{{table, QString()}}, catalog, dialect);
}

BoundSql renderOrderBy(const QString& orderText, const QList<TableInScope>& tables, const Catalog& catalog,
                       Dialect dialect)
{
    std::vector<OrderItem> items = parseOrderBy(checkedTokens(orderText));
    std::vector<TableRef> scope = scopeTables(tables);
    if (items.empty()) return {};
    Resolver(catalog).resolveOrderBy(items, scope);
    return renderOrderTree(items, dialect);
}

BoundSql renderSelect(const QString& selectText, const Catalog& catalog, Dialect dialect)
{
    std::unique_ptr<Select> select = parseSelect(checkedTokens(selectText));
    // Unlike conditions and orders, a select has no empty case and its tree is dereferenced
    // directly.
    Resolver(catalog).resolveSelect(*select);
    return renderSelectTree(*select, dialect);
}

}  // namespace qx::sql
