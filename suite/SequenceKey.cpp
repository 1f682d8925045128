/*
 * Turns the field text, the table's key fields and the caller's values of a QueryMaxSeq call into
 * a SequenceKey. sequenceKey splits the field text with fieldNames. A list of several names goes
 * to namedKey, and a single name is looked up in the table key by indexOfField. Texts that do not
 * fit together raise DispatchError.
 */
#include "suite/SequenceKey.h"

#include "suite/SqlText.h"

#include "platform/core/Dispatch.h"

namespace qx::suite {

QStringList fieldNames(const QString& text)
{
    QStringList names;
    // Empty pieces and pieces of blanks, as in "MA001, ,MA002", are skipped; any other piece must
    // pass isPlainIdentifier or the whole call raises.
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts)) {
        const QString name = part.trimmed();
        if (name.isEmpty()) continue;
        if (!isPlainIdentifier(name)) throw DispatchError(QStringLiteral("QueryMaxSeq: \"%1\" is no field").arg(name));
        names << name;
    }
    return names;
}

namespace {

SequenceKey namedKey(QStringList fields, const QStringList& values)
{
    SequenceKey key;
    // Values beyond the number of condition fields are dropped: "MA006,MA001" with values [A, B]
    // numbers MA001 under MA006 = A.
    key.numbered = fields.takeLast();
    if (values.size() < fields.size())
        throw DispatchError(
            QStringLiteral("QueryMaxSeq: %1 key values for %2 key fields").arg(values.size()).arg(fields.size()));
    key.conditions = fields;
    key.values = values.mid(0, fields.size());
    return key;
}

int indexOfField(const QStringList& fields, const QString& name)
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

}  // namespace

SequenceKey sequenceKey(const QString& fieldsText, const QStringList& tableKeyFields, const QStringList& values)
{
    const QStringList fields = fieldNames(fieldsText);
    if (fields.isEmpty()) throw DispatchError(QStringLiteral("QueryMaxSeq: no field to number"));
    if (fields.size() > 1) return namedKey(fields, values);

    SequenceKey key;
    key.numbered = fields.first();
    QStringList others = tableKeyFields;
    QStringList given = values;
    const int numberedAt = indexOfField(others, key.numbered);
    if (numberedAt >= 0) {
        others.removeAt(numberedAt);
        // With key [MA001, MA002, MA003], numbering MA003 and values [A, B, X], X is dropped and
        // the conditions are MA001 = A and MA002 = B. With values [A] only MA001 = A is left,
        // because a value is dropped only when the count matches the whole key.
        if (given.size() == tableKeyFields.size()) given.removeAt(numberedAt);
    }
    if (given.size() > others.size())
        throw DispatchError(QStringLiteral("QueryMaxSeq: %1 key values, but the key of the table has %2 other fields")
                                .arg(given.size())
                                .arg(others.size()));
    key.conditions = others.mid(0, given.size());
    key.values = given;
    return key;
}

}  // namespace qx::suite
