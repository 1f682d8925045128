/*
 * Fixes the type and value a literal is bound with, from the type of the value it meets.
 * bindLiteral chooses one of three paths: bind as text (optionally without trailing spaces), read
 * a text as a number, or keep a number's own type; it then copies the bound type into type.
 */
#include "sql/SqlLiteralBinding.h"

#include "sql/SqlGrammarError.h"

#include <cmath>

namespace qx::sql {

namespace {

void bindAsText(Expr& literal, bool trim)
{
    QString text = literal.literalText;
    // Only text literals lose trailing spaces; a number bound as text keeps its spelling, e.g.
    // 12.50 stays "12.50".
    if (literal.literalType == ValueType::Text && trim) text = withoutTrailingBlanks(text);
    literal.bindType = ValueType::Text;
    literal.bindValue = text;
}

// A text literal met by a number: read as SQL Server reads it, blanks around ignored.
void bindTextAsNumber(Expr& literal)
{
    const QString text = literal.literalText.trimmed();
    bool ok = false;
    // An integer reading is tried first, so ' 42 ' binds Integer 42 and only texts like '4.2' or
    // '1e3' fall through to Real.
    const qlonglong whole = text.toLongLong(&ok);
    if (ok) {
        literal.bindType = ValueType::Integer;
        literal.bindValue = whole;
        return;
    }
    const double real = text.toDouble(&ok);
    // Text that reads as no finite number is refused; the message quotes at most 40 characters of
    // it.
    if (!ok || !std::isfinite(real))
        throw SqlGrammarError(QStringLiteral("The text '%1' is not a number at position %2")
                                  .arg(literal.literalText.left(40))
                                  .arg(literal.position),
                              literal.position);
    literal.bindType = ValueType::Real;
    literal.bindValue = real;
}

}  // namespace

QString withoutTrailingBlanks(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' ')) --end;
    return text.left(end);
}

void bindLiteral(Expr& literal, ValueType target, bool trimTrailingBlanks)
{
    if (literal.kind != ExprKind::Literal) return;
    // A Text target is checked first, so even a number literal facing text is bound as its text.
    if (target == ValueType::Text) {
        bindAsText(literal, trimTrailingBlanks);
    } else if (isNumeric(target) && literal.literalType == ValueType::Text) {
        bindTextAsNumber(literal);
    } else if (literal.literalType == ValueType::Text) {
        bindAsText(literal, trimTrailingBlanks);
    } else {
        // Numbers keep their own type against numbers (and unknowns): an
        // integer column compared with 12.5 is compared as a decimal.
        literal.bindType = literal.literalType;
        // The value is re-read from literalText, which carries the minus a unary sign put in
        // front, so -5 binds as -5.
        literal.bindValue = literal.literalType == ValueType::Integer ? QVariant(literal.literalText.toLongLong())
                                                                      : QVariant(literal.literalText.toDouble());
    }
    literal.type = literal.bindType;
}

}  // namespace qx::sql
