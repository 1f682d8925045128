/*
 * Checks a Connect request against the user, company and rights tables, and assembles the
 * name=value text the client receives as system data. checkLogin refuses at the first failing
 * check, in this order: the authenticated user, an active user row, an active company row, the
 * third login string, then the program rights from programRights. Only an accepted login writes
 * into LoginState. systemData then reads that state (company, program, group and rights) to add
 * the company's settings and the program's values around the login values. programValue and
 * programMainTable read the program's values on their own.
 */
#include "core/LoginService.h"

#include "schema/Migrations.h"

namespace qx::server {

namespace {
// Quotes a column or table name given as a Latin-1 literal, for building the statements below.
QString q(const char* name)
{
    return quoteIdentifier(QString::fromLatin1(name));
}

QString oneLine(QString value)
{
    // CRLF is replaced first so that a pair becomes a single blank: "a\r\nb" gives "a b", not "a
    // b".
    value.replace(QLatin1String("\r\n"), QLatin1String(" "));
    value.replace('\r', ' ');
    value.replace('\n', ' ');
    return value;
}
}  // namespace

QString connectRefusalReason(ConnectResult result)
{
    // Every enumerator has a text. Any other number reaches the fallback, so 9 gives "refused
    // (9)".
    switch (result) {
    case kLoginAccepted: return QStringLiteral("accepted");
    case kUnknownUser: return QStringLiteral("unknown or inactive user");
    case kUnknownCompany: return QStringLiteral("unknown or inactive company");
    case kNoAccess: return QStringLiteral("no rights in the company for the program");
    case kWrongCompanyDatabase: return QStringLiteral("another company database named");
    case kNotAuthenticatedUser: return QStringLiteral("not the user who logged in");
    }
    return QStringLiteral("refused (%1)").arg(int(result));
}

ConnectResult checkLogin(Database& db, const LoginRequest& request, const QString& authenticatedUser, LoginState& state)
{
    const QString user = request.user.trimmed();
    const QString company = request.company.trimmed();
    // This is checked before any query, against the trimmed user name, with a case-sensitive
    // comparison.
    if (!authenticatedUser.isEmpty() && user != authenticatedUser) return kNotAuthenticatedUser;

    // Only an active user matches, one whose flag column holds 'Y'. The row's three columns become
    // userName, userGroup and groupList below.
    const QList<QVariantList> users =
        db.selectRows(QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 = ? AND %6 = 'Y'")
                          .arg(q("MA002"), q("MA003"), q("MA006"), q("QRXMA"), q("MA001"), q("MA005")),
                      {user});
    // An empty user name is refused here even when the query found a row.
    if (user.isEmpty() || users.isEmpty()) return kUnknownUser;

    const QList<QVariantList> companies = db.selectRows(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 = 'Y'")
                                                            .arg(q("MB003"), q("QRXMB"), q("MB001"), q("MB004")),
                                                        {company});
    if (company.isEmpty() || companies.isEmpty()) return kUnknownCompany;

    // The company row's only column is its database name, which the third login string must match.
    const QString database = companies.first()[0].toString();
    const QString third = request.thirdLogin.trimmed();
    // The third string may be empty, or may equal the company's database name or its code,
    // ignoring case. For company "C01" with database "DB01", both "db01" and "c01" pass, while "X"
    // gives kWrongCompanyDatabase.
    if (!third.isEmpty() && third.compare(database, Qt::CaseInsensitive) != 0 &&
        third.compare(company, Qt::CaseInsensitive) != 0)
        return kWrongCompanyDatabase;

    // The program is upper-cased before the rights lookup and is stored that way in the state.
    const QString program = request.program.trimmed().toUpper();
    const QVariantList rights = programRights(db, user, company, program);
    if (rights.isEmpty()) return kNoAccess;

    // The state is reset first so that no field of an earlier login survives. A refused login
    // returns before this point and leaves the state as it was.
    state = LoginState{};
    state.connected = true;
    state.program = program;
    state.user = user;
    state.company = company;
    // With no third string given, the company's database name is recorded instead.
    state.thirdLogin = third.isEmpty() ? database : third;
    state.userName = users.first()[0].toString();
    state.userGroup = users.first()[1].toString();
    state.groupList = users.first()[2].toString();
    state.powerData = rights[0].toString();
    state.exPower = rights[1].toString();
    state.baseLimited = rights[2].toString();
    return kLoginAccepted;
}

QVariantList programRights(Database& db, const QString& user, const QString& company, const QString& program)
{
    // A row for the program itself wins over the row for every program ("*").
    const QList<QVariantList> rows =
        db.selectRows(QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 = ? AND %6 = ? AND (%7 = ? OR %7 = '*') "
                                     "ORDER BY CASE WHEN %7 = '*' THEN 1 ELSE 0 END")
                          .arg(q("MC004"), q("MC005"), q("MC006"), q("QRXMC"), q("MC001"), q("MC002"), q("MC003")),
                      {user, company, program});
    // value(0) is an empty list when the user has no row, which checkLogin turns into kNoAccess.
    return rows.value(0);
}

QString programValue(Database& db, const QString& program, const QString& name)
{
    const QVariant v = db.selectValue(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 = ?").arg(q("MP003"), q("QRXMP"), q("MP001"), q("MP002")),
        {program, name});
    // No row gives an invalid QVariant, and that gives an empty string.
    return v.isValid() ? v.toString() : QString();
}

const TableDef& programMainTable(Database& db, const QString& program)
{
    const TableDef* table = currentSchema().table(programValue(db, program, QStringLiteral("M11_TABLE")).trimmed());
    // M11_TABLE is trimmed and must name a company-data table of the current schema; otherwise the
    // KPVMB table is returned. This relies on the schema defining KPVMB.
    return table && table->companyData ? *table : *currentSchema().table(QStringLiteral("KPVMB"));
}

QString systemData(Database& db, const LoginState& state)
{
    QStringList lines;
    const QList<QVariantList> settings = db.selectRows(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ? ORDER BY %1")
                                                           .arg(q("MS001"), q("MS002"), q("QRXMS"), q("COMPANY")),
                                                       {state.company});
    // Names go out as stored, and only the values are folded onto one line.
    for (const QVariantList& row : settings) lines << row[0].toString() + '=' + oneLine(row[1].toString());
    lines << QStringLiteral("USER_GROUP=") + oneLine(state.userGroup)
          << QStringLiteral("GROUP_LIST=") + oneLine(state.groupList)
          << QStringLiteral("POWER_DATA=") + oneLine(state.powerData)
          << QStringLiteral("EX_POWER=") + oneLine(state.exPower)
          << QStringLiteral("BaseLimited=") + oneLine(state.baseLimited);
    const QList<QVariantList> values = db.selectRows(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ? ORDER BY %1")
                                                         .arg(q("MP002"), q("MP003"), q("QRXMP"), q("MP001")),
                                                     {state.program});
    for (const QVariantList& row : values) lines << row[0].toString() + '=' + oneLine(row[1].toString());
    // The company settings come first, sorted by name, then the five login values, then the
    // program's values sorted by name, all joined by CRLF.
    return lines.join(QStringLiteral("\r\n"));
}

}  // namespace qx::server
