#pragma once
// The colour instructions of "pvdColor": for every row of the main table, one
// text per coloured component, evaluated by the server from the program's
// colour conditions (ADMNH, XML under <colormanager><head>).
//
// A component's text is that of its first condition the row meets:
// "bkcolor=<n>;colorx=<n>;msg=<text>" (parts without a value left out; ";"
// inside the message becomes ","), or empty when none is met. A condition
// outside the SQL grammar is left out; "$$" (the company database prefix) is
// dropped, as the company's tables are this database's.

#include "core/Database.h"
#include "core/ProviderLayout.h"

namespace qx::server {

struct ColourCondition {
    QString condition;
    QString colorx;
    QString bkcolor;
    QString msg;
};

struct ColouredComponent {
    QString name;
    QList<ColourCondition> conditions;
};

// The enabled components of the "head" section; nothing for a text that is
// no colour-manager XML.
QList<ColouredComponent> parseColourConditions(const QString& xml);
QString colourInstruction(const ColourCondition& condition);

// One computed text field per component, for rows of `table`.
QList<ComputedField> colourFields(Database& db, const QString& company, const QString& program, const TableDef& table);

}  // namespace qx::server
