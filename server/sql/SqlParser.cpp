/*
 * Recursive-descent parser that turns a token list from tokenize() into a condition, an ORDER BY
 * list, a SELECT, or a DELETE, UPDATE or INSERT statement. Precedence runs from OR through AND,
 * NOT, predicates, additive and multiplicative chains down to signs and primaries, with AND/OR and
 * arithmetic chains kept flat rather than nested. Expressions parse the same way everywhere, and
 * requireCondition or requireValue then checks whether a condition or a value was needed where it
 * stands. A depth counter bounds recursion through the Nesting guard, and each entry point must
 * consume every token up to End.
 */
#include "sql/SqlParser.h"

#include "sql/SqlGrammar.h"
#include "sql/SqlGrammarError.h"
#include "sql/SqlLexer.h"

#include <cmath>

namespace qx::sql {

namespace {

// Words that never name a table, column or alias.
bool isReserved(const QString& word)
{
    // Matching is case-insensitive, so select or Select is reserved too; a reserved word cannot be
    // a name or an alias, and only NULL can be a primary.
    static const char* const reserved[] = {
        "SELECT",  "FROM",      "WHERE",   "AND",      "OR",      "NOT",    "LIKE",   "IN",       "IS",     "NULL",
        "BETWEEN", "EXISTS",    "ORDER",   "BY",       "ASC",     "DESC",   "TOP",    "DISTINCT", "AS",     "LEFT",
        "RIGHT",   "INNER",     "OUTER",   "FULL",     "CROSS",   "JOIN",   "ON",     "GROUP",    "HAVING", "UNION",
        "EXCEPT",  "INTERSECT", "DELETE",  "UPDATE",   "SET",     "INSERT", "INTO",   "VALUES",   "EXEC",   "EXECUTE",
        "DROP",    "CREATE",    "ALTER",   "TRUNCATE", "GRANT",   "REVOKE", "ESCAPE", "CASE",     "WHEN",   "THEN",
        "ELSE",    "END",       "PERCENT", "WITH",     "DECLARE", "CAST",   "CONVERT"};
    for (const char* r : reserved)
        if (word.compare(QLatin1String(r), Qt::CaseInsensitive) == 0) return true;
    return false;
}

bool isComparison(const Token& t)
{
    if (t.type != TokenType::Symbol) return false;
    static const char* const ops[] = {"=", "<>", "!=", "<", ">", "<=", ">="};
    for (const char* op : ops)
        if (t.text == QLatin1String(op)) return true;
    return false;
}

class Parser {
public:
    explicit Parser(const QList<Token>& tokens) : m_tokens(tokens) {}

    ExprPtr condition()
    {
        // A text holding only End yields no condition at all (nullptr) rather than an error.
        if (atEnd()) return nullptr;
        ExprPtr e = orExpr();
        // The whole text must be a condition, not a value.
        requireCondition(*e);
        expectEnd();
        return e;
    }

    std::vector<OrderItem> orderBy()
    {
        std::vector<OrderItem> items;
        // An empty text gives an empty ordering list.
        if (!atEnd()) items = orderItems();
        expectEnd();
        return items;
    }

    std::unique_ptr<Select> topLevelSelect()
    {
        auto select = selectBody();
        // One final ";" is allowed; the lexer has already refused anything after it.
        acceptTerminator();
        expectEnd();
        return select;
    }

    ChangeStatement changeStatement()
    {
        ChangeStatement statement;
        const Token& first = peek();
        if (first.isWord("DELETE")) {
            statement = deleteStatement();
        } else if (first.isWord("UPDATE")) {
            statement = updateStatement();
        } else if (first.isWord("INSERT")) {
            statement = insertStatement();
        } else {
            // fail() throws, so statement is never returned unset.
            fail(QStringLiteral("Expected DELETE, UPDATE or INSERT but found %1 at position %2")
                     .arg(describeToken(first))
                     .arg(first.position),
                 first.position);
        }
        acceptTerminator();
        expectEnd();
        return statement;
    }

private:
    // ---- tokens -------------------------------------------------------------
    const Token& peek(int ahead = 0) const
    {
        // Indexes past the list are clamped to the last token, End, so lookahead near the end
        // keeps seeing End.
        const int i = std::min<int>(m_index + ahead, int(m_tokens.size()) - 1);
        return m_tokens.at(i);
    }
    bool atEnd() const { return peek().type == TokenType::End; }
    // m_index still advances past the end, but the returned token is clamped as in peek().
    const Token& take() { return m_tokens.at(std::min<int>(m_index++, int(m_tokens.size()) - 1)); }

    bool acceptSymbol(const char* s)
    {
        if (!peek().isSymbol(s)) return false;
        ++m_index;
        return true;
    }
    bool acceptWord(const char* w)
    {
        if (!peek().isWord(w)) return false;
        ++m_index;
        return true;
    }

    [[noreturn]] static void fail(const QString& message, int position) { throw SqlGrammarError(message, position); }

    [[noreturn]] void unexpected() const
    {
        const Token& t = peek();
        if (t.type == TokenType::End)
            fail(QStringLiteral("Unexpected end of text at position %1").arg(t.position), t.position);
        fail(QStringLiteral("Unexpected %1 at position %2").arg(describeToken(t)).arg(t.position), t.position);
    }

    [[noreturn]] void expected(const QString& what) const
    {
        const Token& t = peek();
        fail(QStringLiteral("Expected %1 but found %2 at position %3").arg(what, describeToken(t)).arg(t.position),
             t.position);
    }

    void expectSymbol(const char* s)
    {
        if (!acceptSymbol(s)) expected(QStringLiteral("'%1'").arg(QLatin1String(s)));
    }
    void expectWord(const char* w)
    {
        if (!acceptWord(w)) expected(QLatin1String(w));
    }

    void expectEnd() const
    {
        if (atEnd()) return;
        // A leftover ')' gets a parenthesis message: in "a = 1)" the ')' at position 6 is
        // reported.
        if (peek().isSymbol(")"))
            fail(QStringLiteral("Unbalanced parenthesis: ')' at position %1").arg(peek().position), peek().position);
        unexpected();
    }

    void acceptTerminator() { acceptSymbol(";"); }

    // A name: a word that is no keyword.
    QString name(const QString& what)
    {
        const Token& t = peek();
        // A reserved word is refused as a name: "FROM t AS WHERE" expects a table alias and finds
        // WHERE.
        if (t.type != TokenType::Word || isReserved(t.text)) expected(what);
        ++m_index;
        return t.text;
    }

    // ---- nesting ------------------------------------------------------------
    class Nesting {
    public:
        Nesting(Parser& p, int position) : m_parser(p)
        {
            // Each guarded construct (NOT, EXISTS, IN, a sign before a non-number, parentheses, a
            // function call) adds one level while it parses; flat chains add none. Past the limit
            // the constructor throws, which ends the whole parse, so the raised depth is never
            // read again.
            if (++m_parser.m_depth > kMaxNestingDepth)
                fail(QStringLiteral("Nesting deeper than %1 levels at position %2").arg(kMaxNestingDepth).arg(position),
                     position);
        }
        // Restores the depth when the guarded construct returns or unwinds.
        ~Nesting() { --m_parser.m_depth; }

    private:
        Parser& m_parser;
    };

    static void requireCondition(const Expr& e)
    {
        if (!isCondition(e)) fail(QStringLiteral("Expected a condition at position %1").arg(e.position), e.position);
    }
    static void requireValue(const Expr& e)
    {
        if (isCondition(e)) fail(QStringLiteral("Expected a value at position %1").arg(e.position), e.position);
    }

    // ---- conditions ---------------------------------------------------------
    ExprPtr orExpr() { return logicalChain(ExprKind::Or, "OR", &Parser::andExpr); }
    ExprPtr andExpr() { return logicalChain(ExprKind::And, "AND", &Parser::notExpr); }

    ExprPtr logicalChain(ExprKind kind, const char* keyword, ExprPtr (Parser::*operand)())
    {
        ExprPtr first = (this->*operand)();
        // A lone operand is returned unwrapped and unchecked; the caller decides whether it needed
        // a condition.
        if (!peek().isWord(keyword)) return first;
        requireCondition(*first);
        // The chain is flat: "a=1 OR b=2 OR c=3" gives one Or node with three operands.
        auto chain = std::make_unique<Expr>(kind, first->position);
        chain->operands.push_back(std::move(first));
        while (acceptWord(keyword)) {
            ExprPtr next = (this->*operand)();
            requireCondition(*next);
            chain->operands.push_back(std::move(next));
        }
        return chain;
    }

    ExprPtr notExpr()
    {
        if (!peek().isWord("NOT")) return predicate();
        const int position = take().position;
        // Recursing below lets NOT NOT x stack, each NOT costing one nesting level.
        Nesting nesting(*this, position);
        ExprPtr operand = notExpr();
        requireCondition(*operand);
        auto e = std::make_unique<Expr>(ExprKind::Not, position);
        e->operands.push_back(std::move(operand));
        return e;
    }

    ExprPtr predicate()
    {
        if (peek().isWord("EXISTS")) return exists();
        ExprPtr left = additive();
        // When the left side already is a condition, an operator that needs a value on its left is
        // refused at that side's position instead of being applied.
        if (isCondition(*left)) {
            if (isComparison(peek()) || peek().isWord("LIKE") || peek().isWord("IN") || peek().isWord("IS") ||
                peek().isWord("BETWEEN"))
                requireValue(*left);
            return left;
        }
        const Token& t = peek();
        if (isComparison(t)) return comparison(std::move(left));
        bool negated = false;
        // Two-token lookahead: NOT is taken here only when LIKE, IN or BETWEEN follows; any other
        // NOT is left for the caller.
        if (t.isWord("NOT") && (peek(1).isWord("LIKE") || peek(1).isWord("IN") || peek(1).isWord("BETWEEN"))) {
            take();
            negated = true;
        }
        if (acceptWord("LIKE")) return binaryPredicate(ExprKind::Like, std::move(left), negated);
        if (acceptWord("IN")) return inPredicate(std::move(left), negated);
        if (acceptWord("BETWEEN")) return between(std::move(left), negated);
        if (acceptWord("IS")) return isNull(std::move(left));
        // A value with no predicate after it is returned as is; where a condition is needed,
        // requireCondition higher up decides.
        return left;
    }

    ExprPtr exists()
    {
        const int position = take().position;
        expectSymbol("(");
        Nesting nesting(*this, position);
        auto e = std::make_unique<Expr>(ExprKind::Exists, position);
        // EXISTS takes only a subquery: "EXISTS (1)" is refused as expecting SELECT.
        if (!peek().isWord("SELECT")) expected(QStringLiteral("SELECT"));
        e->subquery = selectBody();
        expectSymbol(")");
        return e;
    }

    ExprPtr comparison(ExprPtr left)
    {
        auto e = std::make_unique<Expr>(ExprKind::Compare, left->position);
        // The operator is kept as written, so "<>" and "!=" stay distinct in op.
        e->op = take().text;
        ExprPtr right = value();
        e->operands.push_back(std::move(left));
        e->operands.push_back(std::move(right));
        return e;
    }

    ExprPtr binaryPredicate(ExprKind kind, ExprPtr left, bool negated)
    {
        auto e = std::make_unique<Expr>(kind, left->position);
        e->negated = negated;
        e->operands.push_back(std::move(left));
        e->operands.push_back(value());
        return e;
    }

    ExprPtr inPredicate(ExprPtr left, bool negated)
    {
        // Nesting counts from the position of the '('.
        const int position = peek().position;
        expectSymbol("(");
        Nesting nesting(*this, position);
        if (peek().isWord("SELECT")) {
            auto e = std::make_unique<Expr>(ExprKind::InSelect, left->position);
            e->negated = negated;
            e->operands.push_back(std::move(left));
            e->subquery = selectBody();
            expectSymbol(")");
            return e;
        }
        // A list holds the tested value first, then at least one item: "x IN (1, 2)" gives
        // operands x, 1, 2, while "x IN ()" fails at ')'.
        auto e = std::make_unique<Expr>(ExprKind::InList, left->position);
        e->negated = negated;
        e->operands.push_back(std::move(left));
        do {
            e->operands.push_back(value());
        } while (acceptSymbol(","));
        expectSymbol(")");
        return e;
    }

    ExprPtr between(ExprPtr left, bool negated)
    {
        auto e = std::make_unique<Expr>(ExprKind::Between, left->position);
        e->negated = negated;
        e->operands.push_back(std::move(left));
        e->operands.push_back(value());
        // value() never reads AND, so the first AND after the low bound belongs to BETWEEN: "x
        // BETWEEN 1 AND 2 AND y = 3" is a Between inside an And chain.
        expectWord("AND");
        e->operands.push_back(value());
        return e;
    }

    ExprPtr isNull(ExprPtr left)
    {
        auto e = std::make_unique<Expr>(ExprKind::IsNull, left->position);
        // Only IS NULL and IS NOT NULL are read; "x IS 5" is refused as expecting NULL.
        e->negated = acceptWord("NOT");
        expectWord("NULL");
        e->operands.push_back(std::move(left));
        return e;
    }

    // ---- values -------------------------------------------------------------
    ExprPtr value()
    {
        ExprPtr e = additive();
        requireValue(*e);
        return e;
    }

    // "||" shares the level of + and -, below * / %, so "a || b * c" is a || (b * c).
    ExprPtr additive() { return arithmeticChain({"+", "-", "||"}, &Parser::multiplicative); }
    ExprPtr multiplicative() { return arithmeticChain({"*", "/", "%"}, &Parser::unary); }

    ExprPtr arithmeticChain(std::initializer_list<const char*> operators, ExprPtr (Parser::*operand)())
    {
        auto isOperator = [&](const Token& t) {
            for (const char* op : operators)
                if (t.isSymbol(op)) return true;
            return false;
        };
        ExprPtr first = (this->*operand)();
        if (!isOperator(peek())) return first;
        requireValue(*first);
        // Operators go to ops and operands to operands, one more operand than operator: "a + b -
        // c" gives operands a, b, c and ops +, -.
        auto chain = std::make_unique<Expr>(ExprKind::Chain, first->position);
        chain->operands.push_back(std::move(first));
        while (isOperator(peek())) {
            chain->ops.push_back(take().text);
            ExprPtr next = (this->*operand)();
            requireValue(*next);
            chain->operands.push_back(std::move(next));
        }
        return chain;
    }

    ExprPtr unary()
    {
        const Token& t = peek();
        if (!t.isSymbol("-") && !t.isSymbol("+")) return primary();
        const bool minus = t.isSymbol("-");
        const int position = take().position;
        // A sign right before a number folds into the literal, which takes the sign's position:
        // "-5" is the literal -5, "+5" the literal 5.
        if (peek().type == TokenType::Number) {
            ExprPtr number = numberLiteral(take());
            number->position = position;
            if (minus) negateLiteral(*number);
            return number;
        }
        // Other signs nest: "- -5" is a Negate around the literal -5, and a plus before a
        // non-number returns the operand itself.
        Nesting nesting(*this, position);
        ExprPtr operand = unary();
        requireValue(*operand);
        if (!minus) return operand;
        auto e = std::make_unique<Expr>(ExprKind::Negate, position);
        e->operands.push_back(std::move(operand));
        return e;
    }

    static void negateLiteral(Expr& number)
    {
        // The magnitude was parsed by numberLiteral before the sign is applied, so
        // "-9223372036854775808" is refused as out of range.
        number.literalText.prepend(QLatin1Char('-'));
        if (number.literalType == ValueType::Integer)
            number.bindValue = -number.bindValue.toLongLong();
        else
            number.bindValue = -number.bindValue.toDouble();
    }

    ExprPtr primary()
    {
        const Token& t = peek();
        switch (t.type) {
        case TokenType::Number: return numberLiteral(take());
        case TokenType::String: return textLiteral(take());
        case TokenType::CompanyTable: return companyColumn();
        case TokenType::Word: return wordPrimary();
        case TokenType::Symbol:
            if (t.isSymbol("(")) return parenthesised();
            // unexpected() throws, so control never falls into the End case.
            unexpected();
        case TokenType::End: break;
        }
        unexpected();
    }

    ExprPtr numberLiteral(const Token& t)
    {
        auto e = std::make_unique<Expr>(ExprKind::Literal, t.position);
        e->literalText = t.text;
        bool ok = false;
        // Without a dot or an exponent the number is Integer, otherwise Real: "10" is Integer 10,
        // "1e2" Real 100.
        const bool whole =
            !t.text.contains(QLatin1Char('.')) && !t.text.contains(QLatin1Char('e'), Qt::CaseInsensitive);
        if (whole) {
            const qlonglong v = t.text.toLongLong(&ok);
            e->literalType = ValueType::Integer;
            e->bindValue = v;
        } else {
            const double v = t.text.toDouble(&ok);
            ok = ok && std::isfinite(v);
            e->literalType = ValueType::Real;
            e->bindValue = v;
        }
        // Overflow is refused either way: 99999999999999999999 fails toLongLong, and 1e400 is not
        // finite.
        if (!ok)
            fail(QStringLiteral("Number out of range '%1' at position %2").arg(t.text).arg(t.position), t.position);
        return e;
    }

    static ExprPtr textLiteral(const Token& t)
    {
        auto e = std::make_unique<Expr>(ExprKind::Literal, t.position);
        e->literalType = ValueType::Text;
        e->literalText = t.text;
        // The value is the unquoted text, with doubled quotes already merged by the lexer.
        e->bindValue = t.text;
        return e;
    }

    ExprPtr parenthesised()
    {
        const int position = take().position;
        Nesting nesting(*this, position);
        // A parenthesised SELECT is a scalar subquery; anything else is a Group around a full
        // expression, condition or value.
        if (peek().isWord("SELECT")) {
            auto e = std::make_unique<Expr>(ExprKind::Subquery, position);
            e->subquery = selectBody();
            expectSymbol(")");
            return e;
        }
        auto e = std::make_unique<Expr>(ExprKind::Group, position);
        e->operands.push_back(orExpr());
        if (!peek().isSymbol(")")) {
            // An unclosed '(' at the end reports the '(' itself rather than the end of text.
            if (atEnd())
                fail(QStringLiteral("Unbalanced parenthesis: '(' at position %1 is not closed").arg(position),
                     position);
            expected(QStringLiteral("')'"));
        }
        take();
        return e;
    }

    ExprPtr wordPrimary()
    {
        const Token& t = peek();
        if (t.isWord("NULL")) return std::make_unique<Expr>(ExprKind::Null, take().position);
        // NULL is the only reserved word that is a value; any other is refused here.
        if (isReserved(t.text)) unexpected();
        // A name directly followed by '(' is a function call, which must be known to findFunction.
        if (peek(1).isSymbol("(")) return functionCall();
        return columnReference();
    }

    // COL, Q.COL, DB..TABLE.COL
    ExprPtr columnReference()
    {
        const Token& first = take();
        auto e = std::make_unique<Expr>(ExprKind::Column, first.position);
        // In DB..TABLE.COL the database name is dropped and TABLE becomes the qualifier; in Q.COL,
        // Q is the qualifier.
        if (acceptSymbol("..")) {
            e->column.qualifier = name(QStringLiteral("a table name"));
            expectSymbol(".");
            e->column.name = name(QStringLiteral("a column name"));
        } else if (acceptSymbol(".")) {
            e->column.qualifier = first.text;
            e->column.name = name(QStringLiteral("a column name"));
        } else {
            e->column.name = first.text;
        }
        return e;
    }

    // $$TABLE.COL
    ExprPtr companyColumn()
    {
        const Token& table = take();
        auto e = std::make_unique<Expr>(ExprKind::Column, table.position);
        // The qualifier is the table name without $$, and a company table must be followed by
        // .COL.
        e->column.qualifier = table.text;
        expectSymbol(".");
        e->column.name = name(QStringLiteral("a column name"));
        return e;
    }

    ExprPtr functionCall()
    {
        const Token& nameToken = take();
        const FunctionInfo* info = findFunction(nameToken.text);
        if (!info)
            fail(QStringLiteral("Unknown function '%1' at position %2").arg(nameToken.text).arg(nameToken.position),
                 nameToken.position);
        const int open = take().position;  // "("
        Nesting nesting(*this, open);
        auto e = std::make_unique<Expr>(ExprKind::Function, nameToken.position);
        e->function = info;
        // COUNT(*) gets a single Star operand, which counts as one argument in the check below.
        if (info->id == FunctionId::Count && peek().isSymbol("*")) {
            e->operands.push_back(std::make_unique<Expr>(ExprKind::Star, take().position));
        } else {
            // DISTINCT is read only for aggregates; for other functions it is a reserved word and
            // the argument fails.
            if (info->aggregate) e->distinct = acceptWord("DISTINCT");
            if (!peek().isSymbol(")")) {
                do {
                    e->operands.push_back(value());
                } while (acceptSymbol(","));
            }
        }
        expectSymbol(")");
        const int count = int(e->operands.size());
        // A negative maxArgs sets no upper bound; the count is checked only after ')', and the
        // error points at the function name.
        if (count < info->minArgs || (info->maxArgs >= 0 && count > info->maxArgs))
            fail(QStringLiteral("Wrong number of arguments (%1) for %2 at position %3")
                     .arg(count)
                     .arg(QLatin1String(info->name))
                     .arg(nameToken.position),
                 nameToken.position);
        return e;
    }

    // ---- select -------------------------------------------------------------
    std::unique_ptr<Select> selectBody()
    {
        // Clauses are read in a fixed order: DISTINCT, TOP n, items, FROM, joins, WHERE, ORDER BY;
        // anything else, such as GROUP BY, is left over and refused by the caller.
        expectWord("SELECT");
        auto select = std::make_unique<Select>();
        select->distinct = acceptWord("DISTINCT");
        if (acceptWord("TOP")) select->top = topCount();
        selectItems(*select);
        expectWord("FROM");
        select->from = tableReference(true);
        joins(*select);
        if (acceptWord("WHERE")) {
            select->where = orExpr();
            requireCondition(*select->where);
        }
        if (acceptWord("ORDER")) {
            expectWord("BY");
            select->orderBy = orderItems();
        }
        return select;
    }

    qint64 topCount()
    {
        const Token& t = peek();
        bool ok = false;
        // The count must be an unsigned integer literal: TOP 1.5, TOP (5) and TOP -1 are refused,
        // while TOP 0 is accepted.
        const qint64 n = t.type == TokenType::Number ? t.text.toLongLong(&ok) : 0;
        if (!ok) expected(QStringLiteral("a row count"));
        take();
        return n;
    }

    void selectItems(Select& select)
    {
        // A star stands alone: in "SELECT *, a" the comma is left and FROM is then expected.
        if (peek().isSymbol("*")) {
            SelectItem star;
            star.position = take().position;
            select.items.push_back(std::move(star));
            return;
        }
        do {
            SelectItem item;
            item.position = peek().position;
            item.expr = value();
            if (acceptWord("AS"))
                item.alias = name(QStringLiteral("a column alias"));
            else if (peek().type == TokenType::Word && !isReserved(peek().text))
                item.alias = take().text;
            select.items.push_back(std::move(item));
        } while (acceptSymbol(","));
    }

    // TABLE, DB..TABLE, $$TABLE, each optionally with [AS] alias.
    TableRef tableReference(bool allowAlias)
    {
        TableRef ref;
        const Token& t = peek();
        ref.position = t.position;
        // A company table name is stored without $$, and DB..TABLE keeps only TABLE.
        if (t.type == TokenType::CompanyTable) {
            ref.name = take().text;
        } else {
            ref.name = name(QStringLiteral("a table name"));
            if (acceptSymbol("..")) ref.name = name(QStringLiteral("a table name"));
        }
        // Change statements pass false, so in "DELETE FROM t x WHERE" the x is left over and WHERE
        // is reported missing.
        if (!allowAlias) return ref;
        if (acceptWord("AS"))
            ref.alias = name(QStringLiteral("a table alias"));
        else if (peek().type == TokenType::Word && !isReserved(peek().text))
            ref.alias = take().text;
        return ref;
    }

    void joins(Select& select)
    {
        for (;;) {
            Join join;
            // LEFT [OUTER] JOIN, INNER JOIN and plain JOIN are read, plain JOIN keeping Join's
            // default kind; any other word ends the list, so RIGHT or FULL JOIN is left over and
            // refused later.
            if (acceptWord("LEFT")) {
                acceptWord("OUTER");
                join.kind = JoinKind::Left;
            } else if (acceptWord("INNER")) {
                join.kind = JoinKind::Inner;
            } else if (!peek().isWord("JOIN")) {
                return;
            }
            expectWord("JOIN");
            join.table = tableReference(true);
            // Every join needs an ON condition.
            expectWord("ON");
            join.on = orExpr();
            requireCondition(*join.on);
            select.joins.push_back(std::move(join));
        }
    }

    std::vector<OrderItem> orderItems()
    {
        std::vector<OrderItem> items;
        do {
            OrderItem item;
            item.expr = value();
            // Ordering by a constant is refused, which also covers ORDER BY 1 and ORDER BY -1,
            // since signs fold into literals.
            if (item.expr->kind == ExprKind::Literal || item.expr->kind == ExprKind::Null)
                fail(QStringLiteral("Ordering by a constant is not allowed at position %1").arg(item.expr->position),
                     item.expr->position);
            if (acceptWord("DESC"))
                item.descending = true;
            else
                acceptWord("ASC");
            items.push_back(std::move(item));
        } while (acceptSymbol(","));
        return items;
    }

    // ---- change statements --------------------------------------------------
    ChangeStatement deleteStatement()
    {
        ChangeStatement s;
        s.kind = StatementKind::Delete;
        take();
        // FROM is optional after DELETE.
        acceptWord("FROM");
        s.table = tableReference(false);
        s.where = requiredWhere();
        return s;
    }

    ChangeStatement updateStatement()
    {
        ChangeStatement s;
        s.kind = StatementKind::Update;
        take();
        s.table = tableReference(false);
        expectWord("SET");
        do {
            Assignment a;
            a.position = peek().position;
            const QString first = name(QStringLiteral("a column name"));
            // A column may carry one qualifier: SET t.a = 1 is allowed, while in SET x.y.z = 1 the
            // second dot fails as expecting '='.
            if (acceptSymbol(".")) {
                a.column.qualifier = first;
                a.column.name = name(QStringLiteral("a column name"));
            } else {
                a.column.name = first;
            }
            expectSymbol("=");
            a.value = value();
            s.assignments.push_back(std::move(a));
        } while (acceptSymbol(","));
        s.where = requiredWhere();
        return s;
    }

    ChangeStatement insertStatement()
    {
        ChangeStatement s;
        s.kind = StatementKind::Insert;
        take();
        expectWord("INTO");
        s.table = tableReference(false);
        expectSymbol("(");
        do {
            // columnPositions runs parallel to columns, one entry per listed column; names here
            // take no qualifier.
            s.columnPositions.push_back(peek().position);
            ColumnRef column;
            column.name = name(QStringLiteral("a column name"));
            s.columns.push_back(column);
        } while (acceptSymbol(","));
        expectSymbol(")");
        expectWord("VALUES");
        do {
            const int position = peek().position;
            expectSymbol("(");
            std::vector<ExprPtr> row;
            do {
                row.push_back(value());
            } while (acceptSymbol(","));
            expectSymbol(")");
            // Each row must match the column list: three columns with (1, 2) fail as "2 values for
            // 3 columns" at that row's '('.
            if (row.size() != s.columns.size())
                fail(QStringLiteral("%1 values for %2 columns at position %3")
                         .arg(row.size())
                         .arg(s.columns.size())
                         .arg(position),
                     position);
            s.rows.push_back(std::move(row));
        } while (acceptSymbol(","));
        return s;
    }

    // Changes without a condition would touch every row of the table.
    ExprPtr requiredWhere()
    {
        // WHERE is mandatory for DELETE and UPDATE; INSERT never calls this.
        if (!acceptWord("WHERE")) expected(QStringLiteral("WHERE"));
        ExprPtr where = orExpr();
        requireCondition(*where);
        return where;
    }

    // The parser reads the caller's list by reference and never changes it.
    const QList<Token>& m_tokens;
    // Index of the next token; it may run past the end, since reads are clamped.
    int m_index = 0;
    // Current nesting level, raised and lowered only by Nesting.
    int m_depth = 0;
};

}  // namespace

ExprPtr parseCondition(const QList<Token>& tokens)
{
    // Each entry builds a fresh Parser, so index and depth start at zero for every call.
    return Parser(tokens).condition();
}
std::vector<OrderItem> parseOrderBy(const QList<Token>& tokens)
{
    return Parser(tokens).orderBy();
}
std::unique_ptr<Select> parseSelect(const QList<Token>& tokens)
{
    return Parser(tokens).topLevelSelect();
}
ChangeStatement parseChangeStatement(const QList<Token>& tokens)
{
    return Parser(tokens).changeStatement();
}

}  // namespace qx::sql
