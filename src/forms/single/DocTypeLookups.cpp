/*
 * Answers document-type and link look-ups by building SQL text and running it through the injected
 * query function. A system-value callback decides which table holds the types and whether settings
 * are available. Server errors are caught in one place, Rows, and become an empty result, so every
 * look-up then reports nothing found. Name and Settings return a 12-element array, while
 * LinkValues builds a delimited string.
 */
#include "forms/single/DocTypeLookups.h"

#include "platform/core/SqlLiteral.h"

#include <exception>

using qx::QuotedSqlText;
using qx::Variant;

namespace {

Variant answerOf(const QString& first, const QString& second)
{
    // Every element starts as an empty text, and then the first two are filled.
    QList<Variant> elements(12, Variant(QString()));
    elements[0] = Variant(first);
    elements[1] = Variant(second);
    return Variant::array(elements);
}

Variant nothingFound()
{
    return answerOf(QStringLiteral("N"), QString());
}

// The document type and its second key, or the row for every second key.
QString typeCondition(const char* typeColumn, const char* secondColumn, const QString& DocType, const QString& Second)
{
    // %3 appears twice and arg fills every occurrence, so both tests use the second-key column.
    // Both values go through QuotedSqlText.
    return QStringLiteral(" WHERE %1=%2 AND (%3=%4 OR %3='****') ")
        .arg(QLatin1String(typeColumn), QuotedSqlText(DocType), QLatin1String(secondColumn), QuotedSqlText(Second));
}

}  // namespace

TDocTypeLookups::TDocTypeLookups(Query query, SysValue sysValue, QString companyDatabase)
    : m_query(std::move(query)), m_sysValue(std::move(sysValue)), m_companyDatabase(std::move(companyDatabase))
{}

bool TDocTypeLookups::FormsSystemKeepsTypes() const
{
    // The value is trimmed, so a padded "Y" still counts.
    return m_sysValue(QStringLiteral("SYS174")).trimmed() == QLatin1String("Y");
}

QList<QList<Variant>> TDocTypeLookups::Rows(const QString& Statement, const QString& Fields) const
{
    try {
        return m_query(Statement, Fields);
    } catch (const std::exception&) {
        // The look-ups answer "nothing found" when the server fails.
        return {};
    }
}

Variant TDocTypeLookups::Name(const QString& DocType, const QString& Second) const
{
    const bool forms = FormsSystemKeepsTypes();
    const QString statement = forms ? QStringLiteral(" SELECT MC001,MC002,MC006 \r FROM $$EFSMC AS EFSMC    \r") +
                                          typeCondition("MC001", "MC002", DocType, Second)
                                    : QStringLiteral(" SELECT MQ001,MQ002,MQ003 \r FROM $$ADMMQ AS ADMMQ   \r") +
                                          typeCondition("MQ001", "MQ002", DocType, Second);
    const QList<QList<Variant>> rows = Rows(statement, forms ? QStringLiteral("MC006") : QStringLiteral("MQ003"));
    // The Fields list names a single column, so the name is the first column of the first row.
    if (rows.isEmpty() || rows.first().isEmpty()) return nothingFound();
    return answerOf(QStringLiteral("0"), rows.first().first().toString());
}

Variant TDocTypeLookups::Settings(const QString& DocType, const QString& Second) const
{
    // When SYS060 is not "Y", no query is run at all.
    if (m_sysValue(QStringLiteral("SYS060")).trimmed() != QLatin1String("Y")) return nothingFound();
    const bool forms = FormsSystemKeepsTypes();
    // TOP 1 with the second key in descending order returns one row even when both the exact key
    // and "****" match.
    const QString statement =
        forms ? QStringLiteral(" SELECT top  1  MC006,MC009 \r FROM  $$EFSMC  \r") +
                    typeCondition("MC001", "MC002", DocType, Second) + QStringLiteral("\r ORDER  BY  MC002 DESC  ")
              : QStringLiteral(" SELECT top  1  MQ003,MQ004 \r FROM  $$ADMMQ  \r") +
                    typeCondition("MQ001", "MQ002", DocType, Second) + QStringLiteral("\r ORDER  BY  MQ002 DESC  ");
    const QList<QList<Variant>> rows =
        Rows(statement, forms ? QStringLiteral("MC006,MC009") : QStringLiteral("MQ003,MQ004"));
    if (rows.isEmpty() || rows.first().size() < 2) return nothingFound();
    // Unlike Name, the first element here is the first setting rather than "0".
    return answerOf(rows.first().at(0).toString(), rows.first().at(1).toString());
}

QString TDocTypeLookups::LinkValues(const QString& Program, const QString& Kind, const QString& Where) const
{
    // Each definition row gives the table (MR005), the name (MR004) and the value expression
    // (MR007).
    const QString definitions = QStringLiteral("  SELECT  MR005,MR004,MR007 \r  FROM $$ADMMR \r  WHERE  MR001=") +
                                QuotedSqlText(Program) + QStringLiteral(" AND MR002=") + QuotedSqlText(Kind);
    QString list;
    for (const QList<Variant>& definition : Rows(definitions, QStringLiteral("MR005,MR004,MR007"))) {
        if (definition.size() < 3) continue;
        const QString table = definition[0].toString().trimmed();
        const QString name = definition[1].toString().trimmed();
        const QString expression = definition[2].toString().trimmed();
        // The expression, the table and Where are added to the statement as they are, without
        // quoting.
        QString statement = QStringLiteral("SELECT ") + expression + QStringLiteral(" FROM ") + m_companyDatabase +
                            QStringLiteral("..") + table;
        if (!Where.trimmed().isEmpty()) statement += QStringLiteral(" WHERE ") + Where;
        const QList<QList<Variant>> values = Rows(statement, expression);
        // A definition with no row, or whose query failed, is left out of the list. An empty
        // result means no definition gave a value.
        if (values.isEmpty() || values.first().isEmpty()) continue;
        const Variant& value = values.first().first();
        // Only the first value of the first row is used. For example, name "QTY" with the number 5
        // gives ",QTYN,5;".
        list += QLatin1Char(',') + name + (value.isText() ? QStringLiteral("C,") : QStringLiteral("N,")) +
                value.toString() + QLatin1Char(';');
    }
    return list;
}
