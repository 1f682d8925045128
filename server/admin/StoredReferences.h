#pragma once
// What the stored definitions of the administration name must exist: the
// company, the program (a row of the program master ADMMB), the tables and
// their fields. Refused when storing; named by the database check when a row
// stored past the tool (by hand, or before the rule) names something missing.

#include "core/Database.h"

namespace qx::server::admin {

void requireCompany(Database& db, const QString& company);
void requireProgram(Database& db, const QString& program);

// Why a related-field name of a computed field ("TABLE.FIELD_": the field
// followed by one character) names nothing; empty when it names a field.
QString relatedNameProblem(const QString& name);

// Every stored rights text, colour condition and formula that names a user,
// company, program, table or field that is not there.
QStringList danglingReferences(Database& db);

}  // namespace qx::server::admin
