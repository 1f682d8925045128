#pragma once
// Checks a parsed text against the catalog and decides what the renderer
// needs: the stored spelling and owning table of every column, the static
// type of every value, whether "+" concatenates, and the type and value of
// every bound literal. Every table the text names, at any depth, gets the
// catalog's row scope, so a text reaches only the rows of its login. Raises
// SqlGrammarError.

#include "sql/SqlAst.h"
#include "sql/SqlCatalog.h"

#include <vector>

namespace qx::sql {

class Resolver {
public:
    explicit Resolver(const Catalog& catalog) : m_catalog(catalog) {}

    // A condition or order over tables given by the caller (already named in
    // its FROM); each table is checked and gets its canonical name.
    void resolveCondition(Expr& condition, std::vector<TableRef>& tables);
    void resolveOrderBy(std::vector<OrderItem>& items, std::vector<TableRef>& tables);
    void resolveSelect(Select& select);

private:
    struct Scope {
        std::vector<TableRef*> tables;
        const Scope* outer = nullptr;
    };
    struct Context {
        const Scope* scope;
        bool aggregatesAllowed;
    };

    void resolveTable(TableRef& table);
    // A table the text names: checked, counted against the bound, and its
    // row scope added to `condition` (the WHERE or the join's ON).
    void resolveTextTable(TableRef& table, ExprPtr& condition);
    void addToScope(Scope& scope, TableRef& table);
    void resolveSelectIn(Select& select, const Scope* outer);
    void expandStar(Select& select, const Scope& scope);
    void resolveColumn(Expr& e, const Scope* scope);
    TableRef* findQualifier(const QString& qualifier, const Scope* scope, int position);
    TableRef* findOwner(const QString& column, const Scope* scope, int position);

    void condition(Expr& e, const Context& ctx);
    ValueType value(Expr& e, const Context& ctx);
    ValueType chain(Expr& e, const Context& ctx);
    ValueType function(Expr& e, const Context& ctx);
    ValueType subqueryValue(Select& select, const Context& ctx, int position);
    void comparison(Expr& left, Expr& right, bool trimText);

    const Catalog& m_catalog;
    int m_textTables = 0;
};

}  // namespace qx::sql
