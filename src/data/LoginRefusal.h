#pragma once
// Why the application server refused a login, as the numbered message that
// tells the user. The numbers are the answers of the server's Connect (0
// accepts the login). The messages are known without a server: a refused
// login may leave the suite's message table out of reach as well.

#include <QString>
#include <QStringList>

struct TLoginRefusal {
    QString msgId;     // an "E" message
    QStringList args;  // for its "%s" places
};

// The message for a Connect answer other than 0, for the login of user in
// company on the company database.
TLoginRefusal LoginRefusalOf(int result, const QString& user, const QString& company, const QString& database);
