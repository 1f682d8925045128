#pragma once
// What srvis01s-admin changes in the system tables: companies (QRXMB), users
// (QRXMA) and their rights per company and program (QRXMC). Every input is
// checked before anything is written, and each command writes in one
// transaction: a refused or failed command leaves the database as it was.

#include "admin/PasswordRules.h"
#include "core/Database.h"

#include <stdexcept>

namespace qx::server::admin {

// Input the command refuses; the message says why, fit for the administrator.
class AdminRefusal : public std::runtime_error {
public:
    explicit AdminRefusal(const QString& message);
    QString message() const { return QString::fromUtf8(what()); }
};

struct CompanyRow {
    QString code;
    QString name;
    QString database;  // the company database name, the login's third string
    bool active = true;
};

struct UserRow {
    QString id;
    QString name;
    QString group;
    bool active = true;
};

struct NewUser {
    QString id;
    QString name;
    QString group;
    QString password;
    int passwordIterations = 0;  // 0: the default work factor
    int minimumPasswordLength = kDefaultMinimumPasswordLength;
};

// Adds the company; with a template company, also the template's settings
// (CompanyTemplate.h). The number of settings rows copied.
int addCompany(Database& db, const CompanyRow& company, const QString& templateCompany = {});
QList<CompanyRow> listCompanies(Database& db);

void addUser(Database& db, const NewUser& user);
QList<UserRow> listUsers(Database& db);
// A disabled user can no longer log in; the user's rows and rights stay.
void setUserActive(Database& db, const QString& id, bool active);

// Stores the rights text of a user in a company for a program ("*": every
// program), replacing the one stored before; a text not of the shape the
// screen reads is refused.
void setRights(Database& db, const QString& user, const QString& company, const QString& program,
               const QString& rights);

struct RightsRow {
    QString user;
    QString company;
    QString program;  // "*": every program without a text of its own
    QString rights;
};

// The stored rights, by user, company and program; an empty filter takes
// every one. With a program, the text in force for it: its own, else "*".
QList<RightsRow> listRights(Database& db, const QString& user, const QString& company, const QString& program);

}  // namespace qx::server::admin
