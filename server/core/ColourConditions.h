#pragma once
// The colour instructions of "pvdColor": for every row of the main table, one
// text per coloured component, evaluated by the server from the program's
// colour conditions (ADMNH, XML under <colormanager><head>).
//
// A component's text is that of its first condition the row meets:
// "bkcolor=<n>;colorx=<n>;bold=Y;italic=Y;msg=<text>" (parts without a value
// left out; ";" inside the message becomes ","), or empty when none is met.
// A condition is a WHERE body over the main table, read by the SQL grammar
// like every client text ("$$T" is the company's table T). One the grammar
// refuses colours nothing and is told by name in the server log; the
// others still colour.

#include "core/Database.h"
#include "core/ProviderLayout.h"
#include "core/RefusedRule.h"
#include "sql/SqlGrammar.h"

#include <optional>

namespace qx::server {

struct ColourCondition {
    QString condition;
    QString colorx;
    QString bkcolor;
    QString msg;
    bool bold = false;    // attribute bold="Y"
    bool italic = false;  // attribute italic="Y"
};

struct ColouredComponent {
    QString name;
    QList<ColourCondition> conditions;
};

// The enabled components of the "head" section; nothing for a text that is
// no colour-manager XML.
QList<ColouredComponent> parseColourConditions(const QString& xml);
// Why a text cannot be stored as a program's colour XML; empty when it can.
QString colourXmlProblem(const QString& xml);
QString colourInstruction(const ColourCondition& condition);

// How the administrator finds a condition in the XML:
// component "gdHead", condition 2 ("领料单据").
QString colourConditionName(const ColouredComponent& component, int index);

// The condition rendered for rows of `table` as the company sees them;
// nothing (and `refusal` set) when the grammar refuses it.
std::optional<qx::sql::BoundSql> renderColourCondition(const QString& condition, const TableDef& table,
                                                       const QString& company, qx::sql::Dialect dialect,
                                                       QString* refusal);

// The conditions of a colour XML the grammar refuses for `table`.
QList<RefusedRule> refusedColourConditions(const QString& xml, const TableDef& table, const QString& company,
                                           qx::sql::Dialect dialect);

// One computed text field per component, for rows of `table`.
QList<ComputedField> colourFields(Database& db, const QString& company, const QString& program, const TableDef& table);

}  // namespace qx::server
