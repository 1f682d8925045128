/*
 * Validates and writes the administration's rows for companies (QRXMB), users (QRXMA) and
 * per-program rights (QRXMC), and lists companies and users. Each command checks its text
 * arguments first and throws AdminRefusal before touching the database. It then runs its existence
 * checks and writes inside one transaction, so a refusal thrown there rolls everything back.
 * insert adds the audit columns COMPANY, CREATOR, CREATE_DATE and FLAG to each new row, and
 * updates stamp MODIFIER and MODI_DATE with the same operator name and date.
 */
#include "demo/AdminCommands.h"

#include "platform/wire/PasswordHash.h"
#include "schema/Migrations.h"

#include <QDate>
#include <QRegularExpression>

namespace qx::server::admin {

// The QString message is converted to UTF-8 for std::runtime_error, so callers read it back
// through what().
AdminRefusal::AdminRefusal(const QString& message) : std::runtime_error(message.toStdString()) {}

namespace {

using Values = QList<std::pair<QString, QVariant>>;

// Codes are keys other tables and the login refer to: letters, digits and
// "_", as long as the column holds.
void requireCode(const QString& what, const QString& value, int maxLength)
{
    // The pattern is anchored at both ends, so one unsupported character anywhere refuses the
    // value: "ACME_01" passes, while "ACME-01" is refused for its hyphen.
    static const QRegularExpression shape(QStringLiteral("^[A-Za-z0-9_]+$"));
    if (value.isEmpty() || value.size() > maxLength || !shape.match(value).hasMatch())
        throw AdminRefusal(QStringLiteral("The %1 \"%2\" is not usable: 1 to %3 letters, digits or _.")
                               .arg(what, value)
                               .arg(maxLength));
}

void requireName(const QString& what, const QString& value, int maxLength)
{
    // Control characters such as a newline or tab refuse the name, which keeps names on one line.
    const bool control =
        std::any_of(value.begin(), value.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
    // trimmed() refuses names made only of spaces, but the length limit counts the untrimmed
    // value; callers store the trimmed text.
    if (value.trimmed().isEmpty() || value.size() > maxLength || control)
        throw AdminRefusal(QStringLiteral("The %1 \"%2\" is not usable: 1 to %3 characters on one line.")
                               .arg(what, value)
                               .arg(maxLength));
}

// Audit fields of rows the administration writes: who ran the command.
QString operatorName()
{
    // Falls back to "admin" when USER is unset and keeps only the first ten characters.
    const QString user = qEnvironmentVariable("USER", QStringLiteral("admin"));
    return user.left(10);
}

QString today()
{
    // Dates are stored as eight-digit text: year, month and day without separators.
    return QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
}

void insert(Database& db, const QString& table, Values values, const QString& company)
{
    // Callers pass only their own columns; the four audit columns are appended here to every
    // inserted row.
    values << std::pair<QString, QVariant>{QStringLiteral("COMPANY"), company}
           << std::pair<QString, QVariant>{QStringLiteral("CREATOR"), operatorName()}
           << std::pair<QString, QVariant>{QStringLiteral("CREATE_DATE"), today()}
           << std::pair<QString, QVariant>{QStringLiteral("FLAG"), 1.0};
    QStringList columns, marks;
    QVariantList params;
    for (const auto& [name, value] : values) {
        // Only the quoted identifiers go into the statement text, and every value is bound to a ?
        // placeholder in the same order.
        columns << quoteIdentifier(name);
        marks << QStringLiteral("?");
        params << value;
    }
    db.runAffected(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                       .arg(quoteIdentifier(table), columns.join(", "), marks.join(", ")),
                   params);
}

bool exists(Database& db, const QString& table, const QString& keyColumn, const QString& key)
{
    // True when at least one row carries this key.
    return db.selectValue(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?")
                              .arg(quoteIdentifier(table), quoteIdentifier(keyColumn)),
                          {key})
               .toInt() > 0;
}

// The columns of every row of a system table, in the order of its key (the
// first column).
QList<QVariantList> rowsByKey(Database& db, const char* table, const QStringList& columns)
{
    db.requireCurrentSchema();
    QStringList quoted;
    for (const QString& column : columns) quoted << quoteIdentifier(column);
    // Rows are sorted by the first listed column, so callers list the key column first.
    return db.selectRows(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                             .arg(quoted.join(", "), quoteIdentifier(QString::fromLatin1(table)), quoted.first()));
}

// Runs the writes of one command in a transaction.
template <typename Writes>
void inTransaction(Database& db, Writes writes)
{
    // The schema is checked before begin, so a database at another version refuses the command
    // without leaving a transaction open.
    db.requireCurrentSchema();
    db.begin();
    try {
        writes();
        db.commit();
    } catch (...) {
        // Any exception, including an AdminRefusal thrown by the writes, undoes all of the
        // command's writes and is rethrown to the caller.
        db.rollback();
        throw;
    }
}

// Why a rights text cannot be stored; empty when its shape is right.
QString rightsShapeProblem(const QString& rights)
{
    // Record rights Y/N; own records: twelve positions, 7 and 8 (the amount
    // groups) also R for read-only; records of the group and of others:
    // seven positions each.
    static const QRegularExpression shape(QStringLiteral("^[YN],[YN],[YN],[YN]{6}[YNR]{2}[YN]{4},[YN]{7},[YN]{7}$"));
    // Example: "Y,Y,N,YYYYYYRRYYYY,YYYYYYY,YYYYYYY" matches, because R appears only at positions 7
    // and 8 of the twelve-position field.
    if (shape.match(rights).hasMatch()) return {};
    return QStringLiteral(
               "The rights text \"%1\" has not the shape Y,Y,N,YYYYYYYYYYYY,YYYYYYY,YYYYYYY: three fields "
               "Y or N, then 12 positions Y or N (7 and 8 also R), then twice 7 positions Y or N.")
        .arg(rights);
}

}  // namespace

void addCompany(Database& db, const CompanyRow& company)
{
    requireCode(QStringLiteral("company code"), company.code, 10);
    requireName(QStringLiteral("company name"), company.name, 60);
    // An empty database name falls back to the company code, which is then checked again against
    // the 20-character limit.
    const QString database = company.database.isEmpty() ? company.code : company.database;
    requireCode(QStringLiteral("company database name"), database, 20);
    inTransaction(db, [&] {
        // The duplicate check and the insert share one transaction, so a refusal leaves nothing
        // written.
        if (exists(db, QStringLiteral("QRXMB"), QStringLiteral("MB001"), company.code))
            throw AdminRefusal(QStringLiteral("The company %1 exists already.").arg(company.code));
        // The company's own code fills its COMPANY audit column.
        insert(db, QStringLiteral("QRXMB"),
               {{QStringLiteral("MB001"), company.code},
                {QStringLiteral("MB002"), company.name.trimmed()},
                {QStringLiteral("MB003"), database},
                {QStringLiteral("MB004"), company.active ? QStringLiteral("Y") : QStringLiteral("N")}},
               company.code);
    });
}

QList<CompanyRow> listCompanies(Database& db)
{
    QList<CompanyRow> companies;
    for (const QVariantList& row : rowsByKey(db, "QRXMB", {"MB001", "MB002", "MB003", "MB004"}))
        companies.append({row[0].toString(), row[1].toString(), row[2].toString(), row[3].toString() == "Y"});
    return companies;
}

void addUser(Database& db, const NewUser& user)
{
    requireCode(QStringLiteral("user ID"), user.id, 10);
    requireName(QStringLiteral("user name"), user.name, 30);
    requireCode(QStringLiteral("user group"), user.group, 10);
    // Checked before hashing, so an empty password never reaches the hash.
    if (user.password.isEmpty()) throw AdminRefusal(QStringLiteral("An empty password is not accepted."));
    // A positive iteration count replaces the hash's default; zero or less uses the default of
    // auth::hashPassword.
    const QString hash = user.passwordIterations > 0 ? auth::hashPassword(user.password, user.passwordIterations)
                                                     : auth::hashPassword(user.password);
    inTransaction(db, [&] {
        if (exists(db, QStringLiteral("QRXMA"), QStringLiteral("MA001"), user.id))
            throw AdminRefusal(QStringLiteral("The user %1 exists already.").arg(user.id));
        // Users are stored with an empty COMPANY value, and MA006 wraps the group in single
        // quotes, so group SALES is stored as 'SALES'.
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
    inTransaction(db, [&] {
        const int changed =
            db.runAffected(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ?, %4 = ? WHERE %5 = ?")
                               .arg(quoteIdentifier("QRXMA"), quoteIdentifier("MA005"), quoteIdentifier("MODIFIER"),
                                    quoteIdentifier("MODI_DATE"), quoteIdentifier("MA001")),
                           {active ? "Y" : "N", operatorName(), today(), id});
        // No updated row means no such user; the throw rolls the transaction back and reports it.
        if (changed == 0) throw AdminRefusal(QStringLiteral("There is no user %1.").arg(id));
    });
}

void setRights(Database& db, const QString& user, const QString& company, const QString& program, const QString& rights)
{
    requireCode(QStringLiteral("user ID"), user, 10);
    requireCode(QStringLiteral("company code"), company, 10);
    // The single * bypasses the code check; any other program value must be a valid code.
    if (program != QLatin1String("*")) requireCode(QStringLiteral("program code (or *)"), program, 10);
    // The rights text is checked before the transaction, so a malformed text never opens one.
    if (const QString problem = rightsShapeProblem(rights); !problem.isEmpty()) throw AdminRefusal(problem);
    inTransaction(db, [&] {
        if (!exists(db, QStringLiteral("QRXMA"), QStringLiteral("MA001"), user))
            throw AdminRefusal(QStringLiteral("There is no user %1.").arg(user));
        if (!exists(db, QStringLiteral("QRXMB"), QStringLiteral("MB001"), company))
            throw AdminRefusal(QStringLiteral("There is no company %1.").arg(company));
        // An existing row for this user, company and program is updated first, and a new one is
        // inserted only when none matched, so a repeated call replaces the rights rather than
        // duplicating them.
        const int changed =
            db.runAffected(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ?, %4 = ? WHERE %5 = ? AND %6 = ? AND %7 = ?")
                               .arg(quoteIdentifier("QRXMC"), quoteIdentifier("MC004"), quoteIdentifier("MODIFIER"),
                                    quoteIdentifier("MODI_DATE"), quoteIdentifier("MC001"), quoteIdentifier("MC002"),
                                    quoteIdentifier("MC003")),
                           {rights, operatorName(), today(), user, company, program});
        if (changed > 0) return;
        // A new rights row starts with MC005 empty and MC006 set to N, and takes the company as
        // its COMPANY audit value.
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

}  // namespace qx::server::admin
