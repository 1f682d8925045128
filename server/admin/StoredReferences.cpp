/*
 * Checks that names stored in the administration tables point at rows and fields that exist.
 * requireCompany and requireProgram refuse a single code when it is stored, and relatedNameProblem
 * checks a "TABLE.FIELD_" name against the current schema. danglingReferences loads the user,
 * company and program keys once into KnownNames and passes them to three scanners, for rights,
 * colour conditions and formulas. It joins their problem lines in that order.
 */
#include "admin/StoredReferences.h"

#include "admin/AdminCommands.h"
#include "admin/AdminWrites.h"
#include "core/LoginService.h"
#include "core/UdfFormulas.h"
#include "schema/Migrations.h"

#include <QSet>

namespace qx::server::admin {

namespace {

// Collects the first selected column of every row of the table as a set of strings, for membership
// tests.
QSet<QString> keysOf(Database& db, const char* table, const char* column)
{
    QSet<QString> keys;
    for (const QVariantList& row : rowsByKey(db, table, {QString::fromLatin1(column)})) keys.insert(row[0].toString());
    return keys;
}

struct KnownNames {
    QSet<QString> users;
    QSet<QString> companies;
    QSet<QString> programs;
};

QStringList danglingRights(Database& db, const KnownNames& known)
{
    QStringList problems;
    // The three columns are read as user, company and program, in the order the message names
    // them.
    for (const QVariantList& row : rowsByKey(db, "QRXMC", {"MC001", "MC002", "MC003"})) {
        const QString what = QStringLiteral("rights of %1 in company %2 for %3")
                                 .arg(row[0].toString(), row[1].toString(), row[2].toString());
        if (!known.users.contains(row[0].toString())) problems << what + QStringLiteral(": there is no such user");
        if (!known.companies.contains(row[1].toString()))
            problems << what + QStringLiteral(": there is no such company");
        // A program of "*" is not looked up among the programs.
        if (row[2].toString() != QLatin1String("*") && !known.programs.contains(row[2].toString()))
            problems << what + QStringLiteral(": there is no such program");
    }
    return problems;
}

QStringList danglingColours(Database& db, const KnownNames& known)
{
    QStringList problems;
    for (const QVariantList& row : rowsByKey(db, "ADMNH", {"NH001", "COMPANY"})) {
        const QString what =
            QStringLiteral("colour conditions of %1 in company %2").arg(row[0].toString(), row[1].toString());
        if (!known.companies.contains(row[1].toString()))
            problems << what + QStringLiteral(": there is no such company");
        if (!known.programs.contains(row[0].toString()))
            problems << what + QStringLiteral(": there is no such program");
    }
    return problems;
}

QStringList danglingFormulas(Database& db, const KnownNames& known)
{
    QStringList problems;
    // The columns are read as program, field, formula text and company, matching row[0] to row[3]
    // below.
    for (const QVariantList& row : rowsByKey(db, "ADMTL", {"TL003", "TL006", "TL012", "COMPANY"})) {
        const QString program = row[0].toString();
        const QString what = QStringLiteral("user-defined field formula of %1 field %2 in company %3")
                                 .arg(program, row[1].toString(), row[3].toString());
        if (!known.companies.contains(row[3].toString()))
            problems << what + QStringLiteral(": there is no such company");
        // The field is looked up only when the program exists, because programMainTable is asked
        // only for a known program.
        if (!known.programs.contains(program)) {
            problems << what + QStringLiteral(": there is no such program");
        } else if (!programMainTable(db, program).column(row[1].toString())) {
            problems << what +
                            QStringLiteral(": the field is not a column of %1").arg(programMainTable(db, program).name);
        }
        // Each related name the formula text names is checked on its own and may add its own
        // problem line.
        for (const QString& name : udfRelatedNames(row[2].toString()))
            if (const QString problem = relatedNameProblem(name); !problem.isEmpty())
                problems << what + QStringLiteral(": ") + problem;
    }
    return problems;
}

}  // namespace

void requireCompany(Database& db, const QString& company)
{
    if (!exists(db, QStringLiteral("QRXMB"), QStringLiteral("MB001"), company))
        throw AdminRefusal(QStringLiteral("There is no company %1.").arg(company));
}

void requireProgram(Database& db, const QString& program)
{
    if (!exists(db, QStringLiteral("ADMMB"), QStringLiteral("MB001"), program))
        throw AdminRefusal(QStringLiteral("There is no program %1 (the programs are the rows of ADMMB).").arg(program));
}

QString relatedNameProblem(const QString& name)
{
    const QStringList parts = name.split(u'.');
    // "ACTMA.MA001X" splits into ACTMA and MA001X, and chopping drops the final character to give
    // MA001. "ACTMA.M" has too short a field part, and "A.B.C" has three parts; both are refused.
    if (parts.size() != 2 || parts[1].size() < 2)
        return QStringLiteral("The related field \"%1\" is not of the form TABLE.FIELD_.").arg(name);
    const TableDef* table = currentSchema().table(parts[0]);
    if (!table)
        return QStringLiteral("The related field \"%1\" names the table %2, which does not exist.").arg(name, parts[0]);
    const QString field = parts[1].chopped(1);
    const ColumnDef* column = table->column(field);
    // A secret column counts as missing, so its name is never confirmed.
    if (!column || column->secret)
        return QStringLiteral("The related field \"%1\" names the field %2, which %3 does not have.")
            .arg(name, field, table->name);
    return {};
}

QStringList danglingReferences(Database& db)
{
    // The order follows KnownNames: users from QRXMA.MA001, companies from QRXMB.MB001, programs
    // from ADMMB.MB001.
    const KnownNames known{keysOf(db, "QRXMA", "MA001"), keysOf(db, "QRXMB", "MB001"), keysOf(db, "ADMMB", "MB001")};
    return danglingRights(db, known) + danglingColours(db, known) + danglingFormulas(db, known);
}

}  // namespace qx::server::admin
