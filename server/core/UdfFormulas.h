#pragma once
// Formulas of computed user-defined fields (ADMTL.TL013). A formula is a
// select whose first column of the first row is the field's value; {0},
// {1} ... stand for the values of its related fields (TL012, ";"-separated,
// in order), {n%} for a value followed by "%" and {n+} for the values from
// the n-th on. The values are written into the text as quoted literals when
// it is computed, and the text goes through the SQL grammar like every
// select a client sends, limited to the company's rows.

#include "core/Database.h"
#include "core/RefusedRule.h"
#include "sql/SqlGrammar.h"

namespace qx::server {

struct UdfDefinition {
    QString group;     // TL001 (ADMTK.TK001)
    QString sequence;  // TL002
    QString program;   // TL003
    QString description;
    QString kind;   // TL005, "Z01" for the screens
    QString field;  // TL006: the field that receives the value
    bool enabled = true;
    int order = 0;    // TL011
    QString related;  // TL012
    QString formula;  // TL013
};

// Related values a formula may use: {0} to {999}.
inline constexpr int kMaxUdfValues = 1000;

// How many related values a formula uses (the highest {n} plus one); raises
// SqlGrammarError for a placeholder beyond kMaxUdfValues.
int udfValuesNeeded(const QString& formula);
// The formula with the values written in as quoted literals; the caller
// gives at least udfValuesNeeded of them.
QString fillUdfFormula(const QString& formula, const QStringList& values);

// The related names of a definition, in order.
QStringList udfRelatedNames(const QString& related);

// Why the grammar refuses a formula with `relatedCount` related values for
// the company's rows; empty when it accepts it.
QString udfFormulaProblem(const QString& formula, int relatedCount, const QString& company, qx::sql::Dialect dialect);

// "KPVI42 field UDF01 (0001)": how the administrator finds a definition.
QString udfDefinitionName(const UdfDefinition& definition);

// The definitions of one program of a company (every program when empty),
// in the order the screen computes them.
QList<UdfDefinition> udfDefinitions(Database& db, const QString& company, const QString& program);

// The definition of the program whose formula this is; empty when none.
QString udfNameOfFormula(Database& db, const QString& company, const QString& program, const QString& formula);

// The stored definitions of the company that the grammar refuses.
QList<RefusedRule> refusedUdfFormulas(Database& db, const QString& company, const QString& program = {});

}  // namespace qx::server
