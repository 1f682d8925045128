#pragma once
// Checks a parsed text against the catalog and decides what the renderer
// needs: the stored spelling and owning table of every column, the static
// type of every value, whether "+" concatenates, and the type and value of
// every bound literal. Raises SqlGrammarError.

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
    void resolveStatement(ChangeStatement& statement);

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
};

}  // namespace qx::sql
