/*
 * Administrative commands on companies (QRXMB), users (QRXMA) and rights (QRXMC). Each write first
 * checks its arguments and throws AdminRefusal before it touches the database. It then runs its
 * existence checks and its insert or update inside one inTransaction call. The list functions read
 * rows through rowsByKey and map fields by their position in the requested column list. listRights
 * also filters and sorts in memory, and lets a program's own rights hide the "*" rights of the
 * same user and company.
 */
#include "admin/AdminCommands.h"

#include "admin/AdminWrites.h"
#include "admin/CompanyTemplate.h"
#include "admin/StoredReferences.h"

#include "platform/wire/PasswordHash.h"
#include "schema/Migrations.h"

#include <QRegularExpression>

#include <algorithm>
#include <tuple>

namespace qx::server::admin {

namespace {

// Why a rights text cannot be stored; empty when its shape is right.
QString rightsShapeProblem(const QString& rights)
{
    // Record rights Y/N; own records: twelve positions, 7 and 8 (the amount
    // groups) also R for read-only; records of the group and of others:
    // seven positions each.
    static const QRegularExpression shape(QStringLiteral("^[YN],[YN],[YN],[YN]{6}[YNR]{2}[YN]{4},[YN]{7},[YN]{7}$"));
    // The pattern is anchored at both ends, so any extra text fails. For example,
    // Y,Y,N,YYYYYYRRYYYY,YYYYYYY,YYYYYYY matches, with R in positions 7 and 8 of the twelve. An
    // empty text, or an R in position 1, does not match.
    if (shape.match(rights).hasMatch()) return {};
    return QStringLiteral(
               "The rights text \"%1\" has not the shape Y,Y,N,YYYYYYYYYYYY,YYYYYYY,YYYYYYY: three fields "
               "Y or N, then 12 positions Y or N (7 and 8 also R), then twice 7 positions Y or N.")
        .arg(rights);
}

}  // namespace

// Returns the count from copyCompanyTemplate, or 0 when no template company is given. The code,
// name and database name are all checked before the transaction opens.
int addCompany(Database& db, const CompanyRow& company, const QString& templateCompany)
{
    int copied = 0;
    requireCode(QStringLiteral("company code"), company.code, 10);
    requireName(QStringLiteral("company name"), company.name, 60);
    // An empty database name falls back to the code: code C01 with no database gives MB003 = C01.
    // That value must then pass the 20-character code check.
    const QString database = company.database.isEmpty() ? company.code : company.database;
    requireCode(QStringLiteral("company database name"), database, 20);
    inTransaction(db, [&] {
        if (exists(db, QStringLiteral("QRXMB"), QStringLiteral("MB001"), company.code))
            throw AdminRefusal(QStringLiteral("The company %1 exists already.").arg(company.code));
        insert(db, QStringLiteral("QRXMB"),
               {{QStringLiteral("MB001"), company.code},
                {QStringLiteral("MB002"), company.name.trimmed()},
                {QStringLiteral("MB003"), database},
                {QStringLiteral("MB004"), company.active ? QStringLiteral("Y") : QStringLiteral("N")}},
               company.code);
        // This return leaves only the lambda, so copied stays 0.
        if (templateCompany.isEmpty()) return;
        // The template company is checked after the new row is inserted, so a missing template is
        // refused inside the transaction that holds that insert.
        requireCompany(db, templateCompany);
        copied = copyCompanyTemplate(db, templateCompany, company.code);
    });
    return copied;
}

QList<CompanyRow> listCompanies(Database& db)
{
    QList<CompanyRow> companies;
    // Fields arrive in the order of the column list. active is true only for an exact Y in MB004.
    for (const QVariantList& row : rowsByKey(db, "QRXMB", {"MB001", "MB002", "MB003", "MB004"}))
        companies.append({row[0].toString(), row[1].toString(), row[2].toString(), row[3].toString() == "Y"});
    return companies;
}

void addUser(Database& db, const NewUser& user)
{
    requireCode(QStringLiteral("user ID"), user.id, 10);
    requireName(QStringLiteral("user name"), user.name, 30);
    requireCode(QStringLiteral("user group"), user.group, 10);
    // The password is checked and hashed before the transaction opens. A positive
    // passwordIterations sets the iteration count; otherwise hashPassword's own default applies.
    if (const QString problem = passwordProblem(user.id, user.password, user.minimumPasswordLength); !problem.isEmpty())
        throw AdminRefusal(problem);
    const QString hash = user.passwordIterations > 0 ? auth::hashPassword(user.password, user.passwordIterations)
                                                     : auth::hashPassword(user.password);
    inTransaction(db, [&] {
        if (exists(db, QStringLiteral("QRXMA"), QStringLiteral("MA001"), user.id))
            throw AdminRefusal(QStringLiteral("The user %1 exists already.").arg(user.id));
        // A new user starts active (MA005 = Y). MA006 holds the user's group in single quotes, so
        // group G1 gives 'G1'.
        insert(db, QStringLiteral("QRXMA"),
               {{QStringLiteral("MA001"), user.id},
                {QStringLiteral("MA002"), user.name.trimmed()},
                {QStringLiteral("MA003"), user.group},
                {QStringLiteral("MA004"), hash},
                {QStringLiteral("MA005"), QStringLiteral("Y")},
                // The groups whose records count as the user's: its own.
                {QStringLiteral("MA006"), QStringLiteral("'%1'").arg(user.group)}},
               QString());
    });
}

QList<UserRow> listUsers(Database& db)
{
    QList<UserRow> users;
    for (const QVariantList& row : rowsByKey(db, "QRXMA", {"MA001", "MA002", "MA003", "MA005"}))
        users.append({row[0].toString(), row[1].toString(), row[2].toString(), row[3].toString() == "Y"});
    return users;
}

void setUserActive(Database& db, const QString& id, bool active)
{
    requireCode(QStringLiteral("user ID"), id, 10);
    // There is no separate existence check: an update that affects no row means the user ID is
    // unknown. The same update records operatorName() and today() as modifier and date.
    inTransaction(db, [&] {
        const int changed =
            db.runAffected(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ?, %4 = ? WHERE %5 = ?")
                               .arg(quoteIdentifier("QRXMA"), quoteIdentifier("MA005"), quoteIdentifier("MODIFIER"),
                                    quoteIdentifier("MODI_DATE"), quoteIdentifier("MA001")),
                           {active ? "Y" : "N", operatorName(), today(), id});
        if (changed == 0) throw AdminRefusal(QStringLiteral("There is no user %1.").arg(id));
    });
}

void setRights(Database& db, const QString& user, const QString& company, const QString& program, const QString& rights)
{
    requireCode(QStringLiteral("user ID"), user, 10);
    requireCode(QStringLiteral("company code"), company, 10);
    // A program of "*" skips the code check here and requireProgram below.
    if (program != QLatin1String("*")) requireCode(QStringLiteral("program code (or *)"), program, 10);
    if (const QString problem = rightsShapeProblem(rights); !problem.isEmpty()) throw AdminRefusal(problem);
    inTransaction(db, [&] {
        if (!exists(db, QStringLiteral("QRXMA"), QStringLiteral("MA001"), user))
            throw AdminRefusal(QStringLiteral("There is no user %1.").arg(user));
        requireCompany(db, company);
        if (program != QLatin1String("*")) requireProgram(db, program);
        // The existing user, company and program row is updated first. Only when no row is
        // affected is a new one inserted, with MC005 empty and MC006 set to N.
        const int changed =
            db.runAffected(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ?, %4 = ? WHERE %5 = ? AND %6 = ? AND %7 = ?")
                               .arg(quoteIdentifier("QRXMC"), quoteIdentifier("MC004"), quoteIdentifier("MODIFIER"),
                                    quoteIdentifier("MODI_DATE"), quoteIdentifier("MC001"), quoteIdentifier("MC002"),
                                    quoteIdentifier("MC003")),
                           {rights, operatorName(), today(), user, company, program});
        if (changed > 0) return;
        insert(db, QStringLiteral("QRXMC"),
               {{QStringLiteral("MC001"), user},
                {QStringLiteral("MC002"), company},
                {QStringLiteral("MC003"), program},
                {QStringLiteral("MC004"), rights},
                {QStringLiteral("MC005"), QString()},
                {QStringLiteral("MC006"), QStringLiteral("N")}},
               company);
    });
}

// An empty argument means no filter. A named user or company must exist, but the program is not
// checked. A "*" row matches any program filter.
QList<RightsRow> listRights(Database& db, const QString& user, const QString& company, const QString& program)
{
    if (!user.isEmpty() && !exists(db, QStringLiteral("QRXMA"), QStringLiteral("MA001"), user))
        throw AdminRefusal(QStringLiteral("There is no user %1.").arg(user));
    if (!company.isEmpty()) requireCompany(db, company);
    QList<RightsRow> found;
    for (const QVariantList& row : rowsByKey(db, "QRXMC", {"MC001", "MC002", "MC003", "MC004"})) {
        const RightsRow r{row[0].toString(), row[1].toString(), row[2].toString(), row[3].toString()};
        if ((user.isEmpty() || r.user == user) && (company.isEmpty() || r.company == company) &&
            (program.isEmpty() || r.program == program || r.program == QLatin1String("*")))
            found << r;
    }
    // Rows are sorted by user, then company, then program.
    std::sort(found.begin(), found.end(), [](const RightsRow& a, const RightsRow& b) {
        return std::tie(a.user, a.company, a.program) < std::tie(b.user, b.company, b.program);
    });
    // Without a program filter, every matching row is returned, "*" rows included.
    if (program.isEmpty()) return found;
    // The program's own text hides the "*" one of the same user and company.
    QList<RightsRow> inForce;
    for (const RightsRow& r : found) {
        // Take rows (U1,C1,*), (U1,C1,P1) and (U2,C1,*) with program P1: the U1 "*" row is dropped
        // and the other two stay.
        const bool hidden =
            r.program == QLatin1String("*") && std::any_of(found.begin(), found.end(), [&](const RightsRow& o) {
                return o.user == r.user && o.company == r.company && o.program == program;
            });
        if (!hidden) inForce << r;
    }
    return inForce;
}

}  // namespace qx::server::admin
