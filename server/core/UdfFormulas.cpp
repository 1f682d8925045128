/*
 * Checks, fills and names the formulas of user-defined fields, which are SQL texts with numbered
 * placeholders. udfValuesNeeded finds how many values a formula uses, and fillUdfFormula writes
 * them in. Both raise SqlGrammarError for a placeholder outside 0 to kMaxUdfValues - 1.
 * udfFormulaProblem fills a formula with empty texts and renders it against the company's catalog
 * to find problems without running it. refusedUdfFormulas applies that check to every definition
 * that udfDefinitions reads from ADMTL.
 */
#include "core/UdfFormulas.h"

#include "core/GrammarDialect.h"
#include "platform/core/SqlTemplate.h"
#include "schema/Migrations.h"
#include "schema/SchemaCatalog.h"
#include "sql/SqlQuoting.h"

namespace qx::server {

namespace {

QString q(const char* name)
{
    return quoteIdentifier(QString::fromLatin1(name));
}

// Raises for a placeholder beyond the values a formula may use.
void requireRelatedValue(const qx::SqlPlaceholder& placeholder)
{
    // The accepted range is 0 to kMaxUdfValues - 1, so a negative index is refused too. The digits
    // are cut to 20 characters for the message.
    if (placeholder.index >= 0 && placeholder.index < kMaxUdfValues) return;
    throw qx::sql::SqlGrammarError(
        QStringLiteral("The placeholder {%1} is beyond the %2 related values a formula may use")
            .arg(placeholder.digits.left(20))
            .arg(kMaxUdfValues),
        int(placeholder.position));
}

}  // namespace

int udfValuesNeeded(const QString& formula)
{
    int needed = 0;
    for (const qx::SqlPlaceholder& placeholder : qx::SqlPlaceholders(formula)) {
        requireRelatedValue(placeholder);
        // The highest index decides, not the count of placeholders: {0} and {3} need 4 values, and
        // {1} used twice still needs 2.
        needed = qMax(needed, int(placeholder.index) + 1);
    }
    return needed;
}

QString fillUdfFormula(const QString& formula, const QStringList& values)
{
    // The same check is passed to FillSqlTemplate, so filling raises the same error that counting
    // would.
    return qx::FillSqlTemplate(formula, values, requireRelatedValue);
}

QStringList udfRelatedNames(const QString& related)
{
    QStringList names;
    // Names are separated by ';'. Blank names are dropped and the rest trimmed, so "A; ;B;" gives
    // [A, B].
    for (const QString& name : related.split(u';', Qt::SkipEmptyParts))
        if (!name.trimmed().isEmpty()) names << name.trimmed();
    return names;
}

QString udfFormulaProblem(const QString& formula, int relatedCount, const QString& company, qx::sql::Dialect dialect)
{
    if (formula.trimmed().isEmpty()) return QStringLiteral("The formula is empty.");
    try {
        const int needed = udfValuesNeeded(formula);
        // Placeholders are zero-based, so the message names the highest one used, needed - 1.
        if (needed > relatedCount)
            return QStringLiteral("The formula uses {%1} but the definition names %2 related field(s).")
                .arg(needed - 1)
                .arg(relatedCount);
        // Empty texts stand for the values: the grammar reads the text as it will be computed.
        const QString text = fillUdfFormula(formula, QStringList(needed, QString()));
        // The catalog has the company but no user.
        const qx::sql::BoundSql bound = qx::sql::renderSelect(text, clientCatalog({company, QString()}), dialect);
        if (bound.columns.isEmpty()) return QStringLiteral("The formula selects no column.");
    } catch (const qx::sql::SqlGrammarError& e) {
        return e.message();
    }
    // An empty text means no problem was found.
    return {};
}

QString udfDefinitionName(const UdfDefinition& definition)
{
    return QStringLiteral("%1 field %2 (%3)").arg(definition.program, definition.field, definition.sequence);
}

QList<UdfDefinition> udfDefinitions(Database& db, const QString& company, const QString& program)
{
    QString where = QStringLiteral("%1 = ?").arg(q("COMPANY"));
    QVariantList params{company};
    // Without a program, every definition of the company is read.
    if (!program.isEmpty()) {
        where += QStringLiteral(" AND %1 = ?").arg(q("TL003"));
        params << program;
    }
    const QList<QVariantList> rows = db.selectRows(
        QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9, %10 FROM %11 WHERE %12 ORDER BY %3, %8, %2")
            .arg(q("TL001"), q("TL002"), q("TL003"), q("TL004"), q("TL005"), q("TL006"), q("TL010"), q("TL011"),
                 q("TL012"))
            .arg(q("TL013"), q("ADMTL"), where),
        params);
    QList<UdfDefinition> definitions;
    // Fields are taken by position from the select above. The seventh, TL010, is true only when it
    // is exactly "Y".
    for (const QVariantList& r : rows)
        definitions << UdfDefinition{r[0].toString(),
                                     r[1].toString(),
                                     r[2].toString(),
                                     r[3].toString(),
                                     r[4].toString(),
                                     r[5].toString(),
                                     r[6].toString() == QLatin1String("Y"),
                                     r[7].toInt(),
                                     r[8].toString(),
                                     r[9].toString()};
    return definitions;
}

QString udfNameOfFormula(Database& db, const QString& company, const QString& program, const QString& formula)
{
    // The first definition in the select's order whose formula text is exactly equal gives the
    // name.
    for (const UdfDefinition& d : udfDefinitions(db, company, program))
        if (d.formula == formula) return udfDefinitionName(d);
    return {};
}

QList<RefusedRule> refusedUdfFormulas(Database& db, const QString& company, const QString& program)
{
    const qx::sql::Dialect dialect = grammarDialectOf(db);
    QList<RefusedRule> refused;
    for (const UdfDefinition& d : udfDefinitions(db, company, program)) {
        // The related count comes from the parsed names, so a definition naming two fields passes
        // a formula using {0} and {1} but not one using {2}.
        const QString problem = udfFormulaProblem(d.formula, int(udfRelatedNames(d.related).size()), company, dialect);
        if (!problem.isEmpty()) refused << RefusedRule{udfDefinitionName(d), problem};
    }
    return refused;
}

}  // namespace qx::server
