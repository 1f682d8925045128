#pragma once
// What srvis01s-admin keeps of a program's display rules in a company: its
// colour conditions (ADMNH, one XML text per program) and the formulas of
// its computed user-defined fields (ADMTK / ADMTL). Every condition and
// formula goes through the server's SQL grammar before anything is stored:
// a refused one is named in the refusal and nothing is written.

#include "core/ColourConditions.h"
#include "core/Database.h"
#include "core/UdfFormulas.h"

#include <optional>

namespace qx::server::admin {

struct ProgramColours {
    QString name;  // NH002
    QString xml;   // NH003
    QList<ColouredComponent> components;
    QList<RefusedRule> refused;  // conditions the grammar refuses now
};

// The programs of a company that have colour conditions.
QStringList colouredPrograms(Database& db, const QString& company);
std::optional<ProgramColours> programColours(Database& db, const QString& company, const QString& program);
// Stores the XML (replacing the one stored before) when it is colour-manager
// XML whose every condition the grammar accepts for the program's main table.
void setProgramColours(Database& db, const QString& company, const QString& program, const QString& name,
                       const QString& xml);
void removeProgramColours(Database& db, const QString& company, const QString& program);

struct NewUdfDefinition {
    QString program;
    QString field;  // a column of the program's main table
    QString formula;
    QString related;  // ";"-separated TABLE.FIELD_ names
    int order = 0;    // 0: after the program's others
    QString description;
};

// The program's definitions in a company (every program's when empty), and
// those the grammar refuses now.
struct ProgramUdfs {
    QList<UdfDefinition> definitions;
    QList<RefusedRule> refused;
};
ProgramUdfs programUdfs(Database& db, const QString& company, const QString& program);

// Adds the definition, or replaces the formula of the program's definition
// for the same field.
void setUdfDefinition(Database& db, const QString& company, const NewUdfDefinition& definition);
void removeUdfDefinition(Database& db, const QString& company, const QString& program, const QString& field);

// Every stored condition and formula of every company that the grammar
// refuses, named, for the database check.
QStringList refusedDisplayRules(Database& db);

}  // namespace qx::server::admin
