#pragma once
// The saved query schemes of a user and program (table DOCUS): storing,
// deleting and renaming them. Each operation answers an empty text on
// success and an error text otherwise; a scheme always belongs to the
// logged-in user.

#include "core/Database.h"
#include "core/LoginState.h"

namespace qx::server {

// Longest scheme name, in characters (the naming dialog allows as many).
inline constexpr int kMaxSchemeNameLength = 20;

struct SchemeKey {
    QString name;
    QString user;
    QString program;
};

struct SchemeContent {
    QString timestamp;  // as the client formats "now"; stored as a compact date-time
    QString content;
    int activePage = 0;
};

QString insertScheme(Database& db, const LoginState& login, const SchemeKey& key, const SchemeContent& content,
                     bool replace);
QString deleteScheme(Database& db, const LoginState& login, const SchemeKey& key);
QString renameScheme(Database& db, const LoginState& login, const SchemeKey& from, const SchemeKey& to);

// "" when the scheme name can be stored, else why not.
QString schemeNameProblem(const QString& name);
// The compact date-time of a client's timestamp text; the server's clock when
// the text holds no date and time.
QString compactTimestamp(const QString& text);

}  // namespace qx::server
