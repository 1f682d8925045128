/*
 * Helpers that the admin commands share: they check codes and names before anything is written,
 * insert a row stamped with its company, the operator, the day and FLAG 1, test whether a key is
 * stored, and read whole tables ordered by their first column. Failed checks throw AdminRefusal,
 * whose message the admin program prints and answers with exit code 2.
 */
#include "admin/AdminWrites.h"

#include "admin/AdminCommands.h"
#include "schema/Migrations.h"

#include <QDate>
#include <QRegularExpression>

#include <algorithm>

namespace qx::server::admin {

// The text is kept as UTF-8 bytes through toStdString, and message() decodes it with fromUtf8, so
// non-ASCII characters in a refused name reach the administrator unchanged.
AdminRefusal::AdminRefusal(const QString& message) : std::runtime_error(message.toStdString()) {}

// The empty check comes before the pattern test so an empty value gets the same message as a wrong
// one. With maxLength 10, "ACME_1" passes, while "AC ME" (a space) and an 11-character code are
// refused.
void requireCode(const QString& what, const QString& value, int maxLength)
{
    // The pattern is compiled once per process; ^ and $ anchor it, so one bad character anywhere
    // refuses the whole value.
    static const QRegularExpression shape(QStringLiteral("^[A-Za-z0-9_]+$"));
    if (value.isEmpty() || value.size() > maxLength || !shape.match(value).hasMatch())
        throw AdminRefusal(QStringLiteral("The %1 \"%2\" is not usable: 1 to %3 letters, digits or _.")
                               .arg(what, value)
                               .arg(maxLength));
}

// A name may hold spaces and any printable character, but "   " is refused because it trims to
// nothing, and a tab or line break is refused as a control character. The length is counted on the
// untrimmed value in UTF-16 units.
void requireName(const QString& what, const QString& value, int maxLength)
{
    const bool control =
        std::any_of(value.begin(), value.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
    if (value.trimmed().isEmpty() || value.size() > maxLength || control)
        throw AdminRefusal(QStringLiteral("The %1 \"%2\" is not usable: 1 to %3 characters on one line.")
                               .arg(what, value)
                               .arg(maxLength));
}

// The operator is the login in the USER variable, or "admin" when it is not set, cut to its first
// 10 characters to fit the creator column.
QString operatorName()
{
    const QString user = qEnvironmentVariable("USER", QStringLiteral("admin"));
    return user.left(10);
}

// Eight digits, year first, the form the CREATE_DATE column is written with.
QString today()
{
    return QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
}

// Adds COMPANY, CREATOR, CREATE_DATE and FLAG to the caller's columns, so callers pass only the
// table's own fields. Names are quoted and every value is bound as a ? parameter, never pasted
// into the SQL text.
void insert(Database& db, const QString& table, Values values, const QString& company)
{
    values << std::pair<QString, QVariant>{QStringLiteral("COMPANY"), company}
           << std::pair<QString, QVariant>{QStringLiteral("CREATOR"), operatorName()}
           << std::pair<QString, QVariant>{QStringLiteral("CREATE_DATE"), today()}
           << std::pair<QString, QVariant>{QStringLiteral("FLAG"), 1.0};
    QStringList columns, marks;
    QVariantList params;
    for (const auto& [name, value] : values) {
        columns << quoteIdentifier(name);
        marks << QStringLiteral("?");
        params << value;
    }
    db.runAffected(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                       .arg(quoteIdentifier(table), columns.join(", "), marks.join(", ")),
                   params);
}

// True when one or more rows hold the key; the table and column names are quoted and the key is
// bound.
bool exists(Database& db, const QString& table, const QString& keyColumn, const QString& key)
{
    return db.selectValue(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?")
                              .arg(quoteIdentifier(table), quoteIdentifier(keyColumn)),
                          {key})
               .toInt() > 0;
}

// Refuses a database whose schema is not current before reading. The first column is also the sort
// key, so columns must not be empty.
QList<QVariantList> rowsByKey(Database& db, const char* table, const QStringList& columns)
{
    db.requireCurrentSchema();
    QStringList quoted;
    for (const QString& column : columns) quoted << quoteIdentifier(column);
    return db.selectRows(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                             .arg(quoted.join(", "), quoteIdentifier(QString::fromLatin1(table)), quoted.first()));
}

}  // namespace qx::server::admin
