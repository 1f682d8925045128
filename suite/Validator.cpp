/*
 * Answers the Validator's dispatch calls with selects run through the session. CheckValue and
 * QueryData look up a named query by table and kind, fill it with the key values and write the
 * first row or all rows into the fifth argument. QueryMaxSeq builds a MAX select from the key
 * worked out by sequenceKey. ProductID and VersionType are stored integers, and LastError holds
 * the message of the last failed CheckValue or QueryData.
 */
#include "suite/Validator.h"

#include "suite/NamedQueries.h"
#include "suite/ProgIds.h"
#include "suite/ResultRows.h"
#include "suite/SequenceKey.h"
#include "suite/SqlText.h"

namespace qx::suite {

Validator::Validator(std::shared_ptr<SuiteSession> session)
    : DispatchObject(QString::fromLatin1(kValidatorProgId)), m_session(std::move(session))
{
    addMethod(QStringLiteral("CheckValue"),
              [this](VariantList& a) { return answer(a, false, QStringLiteral("CheckValue")); });
    addMethod(QStringLiteral("QueryData"),
              [this](VariantList& a) { return answer(a, true, QStringLiteral("QueryData")); });
    addMethod(QStringLiteral("QueryMaxSeq"), [this](VariantList& a) { return queryMaxSeq(a); });
    addProperty(
        QStringLiteral("ProductID"), [this](const VariantList&) { return Variant(m_productId); },
        [this](const Variant& v) { m_productId = v.toInt(); });
    addProperty(
        QStringLiteral("VersionType"), [this](const VariantList&) { return Variant(m_versionType); },
        [this](const Variant& v) { m_versionType = v.toInt(); });
    addProperty(QStringLiteral("LastError"), [this](const VariantList&) { return Variant(m_lastError); });
}

Variant Validator::answer(VariantList& args, bool allRows, const QString& member)
{
    // The argument count is checked outside the try, so too few arguments raise instead of setting
    // LastError; the third argument is never read.
    requireArgs(member, args, 5);
    m_lastError.clear();
    try {
        const QString table = variantText(args[0]);
        const QString kind = variantText(args[1]);
        const NamedQuery* query = findValidatorQuery(table, kind);
        if (!query) throw DispatchError(QStringLiteral("There is no query %1 %2").arg(table, kind));
        const QString select = fillQueryText(query->select, variantTexts(args[3]));
        const QList<Row> rows = answerRows(m_session->select(select, query->columns));
        // With no row the answer is false, and the fifth argument is left as the caller passed it.
        if (rows.isEmpty()) return Variant(false);
        // The fifth argument is the out value: one row for CheckValue, the table of all rows for
        // QueryData.
        args[4] = allRows ? tableValue(rows) : rowValue(rows.first());
        return Variant(true);
    } catch (const std::exception& e) {
        m_lastError = QString::fromUtf8(e.what());
        return Variant(false);
    }
}

Variant Validator::queryMaxSeq(const VariantList& args)
{
    // Unlike answer, QueryMaxSeq catches nothing, so its errors reach the caller and LastError is
    // left as it was.
    requireArgs(QStringLiteral("QueryMaxSeq"), args, 2);
    const QString table = variantText(args[0]).trimmed();
    if (!isPlainIdentifier(table)) throw DispatchError(QStringLiteral("QueryMaxSeq: \"%1\" names no table").arg(table));
    const QString fieldsText = variantText(args[1]);
    // Without key values sequenceKey gives no conditions, and only the prefix filters the rows.
    const QStringList values = args.size() > 2 ? variantTexts(args[2]) : QStringList();
    // Only a single field to number leaves the key fields to the table.
    const QStringList tableKey =
        fieldNames(fieldsText).size() == 1
            ? fieldNames(variantText(m_session->call(QStringLiteral("KeyFields"), {Variant(table)})))
            : QStringList();
    const SequenceKey key = sequenceKey(fieldsText, tableKey, values);

    QStringList conditions;
    QStringList literals = key.values;
    for (int i = 0; i < key.conditions.size(); ++i)
        conditions << QStringLiteral("%1 = {%2}").arg(key.conditions[i]).arg(i);
    // The numbered field is matched against the prefix, which is the last literal. For conditions
    // MA001 and MA002 with values A and B, numbering MA003 under prefix P, the filter is "MA001 =
    // {0} AND MA002 = {1} AND MA003 LIKE {2%}" with literals [A, B, P].
    conditions << QStringLiteral("%1 LIKE {%2%}").arg(key.numbered).arg(key.conditions.size());
    // Without a fourth argument the prefix is empty, so the LIKE pattern is "%" alone.
    literals << (args.size() > 3 ? variantText(args[3]) : QString());
    const QString select = fillQueryText(QStringLiteral("SELECT MAX(%1) FROM $$%2 %2 WHERE %3")
                                             .arg(key.numbered, table, conditions.join(QStringLiteral(" AND "))),
                                         literals);
    const QList<Row> rows = answerRows(m_session->select(select, QString()));
    // An empty result gives an empty text; otherwise the answer is the first column of the first
    // row, as text.
    if (rows.isEmpty() || rows.first().isEmpty()) return Variant(QString());
    return Variant(varToStr(rows.first().first()));
}

}  // namespace qx::suite
