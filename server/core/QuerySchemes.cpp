/*
 * Stores, deletes and renames query schemes in the DOCUS table, where a scheme is keyed by its
 * name, its creator and its program. Each public function first normalises the key, then checks
 * the name and the owner, then runs its statement. It returns an empty string on success and a
 * message for the user otherwise, so that database errors never leave it as exceptions. A
 * duplicate-key error is reported as an existing scheme, covering a row added between the
 * existence check and the write.
 */
#include "core/QuerySchemes.h"

#include "core/ValueCodec.h"
#include "schema/Migrations.h"

#include <QDateTime>

namespace qx::server {

namespace {
QString q(const char* name)
{
    return quoteIdentifier(QString::fromLatin1(name));
}

const QString& table()
{
    // The quoted table name is built once and reused by every statement.
    static const QString name = quoteIdentifier(QStringLiteral("DOCUS"));
    return name;
}

QString keyCondition()
{
    return QStringLiteral("%1 = ? AND %2 = ? AND %3 = ?").arg(q("NCONDITION"), q("CREATOR"), q("PROGRAMME"));
}

SchemeKey normalised(const SchemeKey& key)
{
    // The name is only right-trimmed, so leading blanks stay part of it. The user is fully
    // trimmed, and the program is trimmed and upper-cased.
    return {rightTrimmed(key.name), key.user.trimmed(), key.program.trimmed().toUpper()};
}

QString ownerProblem(const LoginState& login, const SchemeKey& key)
{
    // Only the logged-in user may change their own schemes, compared exactly. The program code
    // must be 1 to 10 bytes in the database's encoding.
    if (key.user != login.user)
        return QStringLiteral("Query schemes of user \"%1\" cannot be changed by user \"%2\".")
            .arg(key.user, login.user);
    if (key.program.isEmpty() || databaseByteLength(key.program) > 10)
        return QStringLiteral("\"%1\" is no program code.").arg(key.program);
    return {};
}

bool schemeExists(Database& db, const SchemeKey& key)
{
    // The query selects a constant, so any row gives a valid QVariant and no row gives an invalid
    // one.
    return db
        .selectValue(QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(table(), keyCondition()),
                     {key.name, key.user, key.program})
        .isValid();
}
}  // namespace

QString schemeNameProblem(const QString& name)
{
    if (name.trimmed().isEmpty()) return QStringLiteral("The query scheme needs a name.");
    // The name is limited both in characters and to 40 bytes in the database's encoding, so a name
    // with multi-byte characters can fail the second limit first.
    if (name.size() > kMaxSchemeNameLength || databaseByteLength(name) > 40)
        return QStringLiteral("The query scheme name \"%1\" is longer than %2 characters.")
            .arg(name)
            .arg(kMaxSchemeNameLength);
    return {};
}

QString compactTimestamp(const QString& text)
{
    QString digits;
    for (QChar c : text)
        if (c.isDigit()) digits += c;
    // "YYYY/MM/DD hh:nn:ss:zzz" (date format 1) carries the 17 digits we store.
    if (digits.size() == 17 && QDateTime::fromString(digits, QStringLiteral("yyyyMMddhhmmsszzz")).isValid())
        return digits;
    return compactNow();
}

QString insertScheme(Database& db, const LoginState& login, const SchemeKey& rawKey, const SchemeContent& content,
                     bool replace)
{
    const SchemeKey key = normalised(rawKey);
    if (QString p = schemeNameProblem(key.name); !p.isEmpty()) return p;
    if (QString p = ownerProblem(login, key); !p.isEmpty()) return p;
    try {
        if (schemeExists(db, key)) {
            // Replacing updates the content, the active page, the modifier and the date, and
            // increments FLAG. The creator, the creation date, the company and the group are kept
            // as they were.
            if (!replace) return QStringLiteral("A query scheme named \"%1\" already exists.").arg(key.name);
            db.runAffected(
                QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ?, %4 = ?, %5 = ?, %6 = %6 + 1 WHERE %7")
                    .arg(table(), q("VCONDITION"), q("ActivePage"), q("MODIFIER"), q("MODI_DATE"), q("FLAG"),
                         keyCondition()),
                {content.content, content.activePage, login.user, compactNow(), key.name, key.user, key.program});
            return {};
        }
        // A new scheme takes its company and group from the login and starts with FLAG 1.
        db.runAffected(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7, %8, %9, %10) "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1)")
                           .arg(table(), q("NCONDITION"), q("CREATOR"), q("PROGRAMME"), q("CREATE_DATE"),
                                q("VCONDITION"), q("ActivePage"), q("COMPANY"), q("USR_GROUP"), q("FLAG")),
                       {key.name, key.user, key.program, compactTimestamp(content.timestamp), content.content,
                        content.activePage, login.company, login.userGroup});
        return {};
    } catch (const DatabaseError& e) {
        if (e.kind() == DatabaseError::Kind::DuplicateKey)
            return QStringLiteral("A query scheme named \"%1\" already exists.").arg(key.name);
        return QStringLiteral("The query scheme \"%1\" could not be stored: %2").arg(key.name, e.message());
    }
}

QString deleteScheme(Database& db, const LoginState& login, const SchemeKey& rawKey)
{
    const SchemeKey key = normalised(rawKey);
    if (QString p = ownerProblem(login, key); !p.isEmpty()) return p;
    try {
        const int n = db.runAffected(QStringLiteral("DELETE FROM %1 WHERE %2").arg(table(), keyCondition()),
                                     {key.name, key.user, key.program});
        // Zero affected rows means no scheme matched the normalised key.
        if (n == 0) return QStringLiteral("There is no query scheme named \"%1\".").arg(key.name);
        return {};
    } catch (const DatabaseError& e) {
        return QStringLiteral("The query scheme \"%1\" could not be deleted: %2").arg(key.name, e.message());
    }
}

QString renameScheme(Database& db, const LoginState& login, const SchemeKey& rawFrom, const SchemeKey& rawTo)
{
    const SchemeKey from = normalised(rawFrom);
    const SchemeKey to = normalised(rawTo);
    if (QString p = ownerProblem(login, from); !p.isEmpty()) return p;
    // Only the name may change, and an unchanged name succeeds without touching the database once
    // the checks have passed.
    if (to.user != from.user || to.program != from.program)
        return QStringLiteral("A query scheme keeps its user and program when it is renamed.");
    if (QString p = schemeNameProblem(to.name); !p.isEmpty()) return p;
    if (to.name == from.name) return {};
    try {
        // The target name is checked before the update. Its duplicate-key error is mapped to the
        // same message in case another connection takes the name in between.
        if (schemeExists(db, to)) return QStringLiteral("A query scheme named \"%1\" already exists.").arg(to.name);
        const int n =
            db.runAffected(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ?, %4 = ?, %5 = %5 + 1 WHERE %6")
                               .arg(table(), q("NCONDITION"), q("MODIFIER"), q("MODI_DATE"), q("FLAG"), keyCondition()),
                           {to.name, login.user, compactNow(), from.name, from.user, from.program});
        if (n == 0) return QStringLiteral("There is no query scheme named \"%1\".").arg(from.name);
        return {};
    } catch (const DatabaseError& e) {
        if (e.kind() == DatabaseError::Kind::DuplicateKey)
            return QStringLiteral("A query scheme named \"%1\" already exists.").arg(to.name);
        return QStringLiteral("The query scheme \"%1\" could not be renamed: %2").arg(from.name, e.message());
    }
}

}  // namespace qx::server
