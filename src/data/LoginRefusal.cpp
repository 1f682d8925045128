#include "data/LoginRefusal.h"

TLoginRefusal LoginRefusalOf(int result, const QString& user, const QString& company, const QString& database)
{
    switch (result) {
    case 1: return {QStringLiteral("000017"), {user}};      // no such user, or not active
    case 2: return {QStringLiteral("000018"), {company}};   // no such company, or not active
    case 3: return {QStringLiteral("000004"), {}};          // no rights for the program
    case 4: return {QStringLiteral("000019"), {database}};  // another company's database
    case 5: return {QStringLiteral("000020"), {user}};      // the connection logged in another user
    default: return {QStringLiteral("000021"), {QString::number(result)}};
    }
}
