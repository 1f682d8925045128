/*
 * Turns the definitions query's rows into definitions; for one definition it then gathers the
 * related values, packs them into the server request and reads the computed value from the answer.
 * Related names resolve to fields once, when the rows are read. A name that resolves to nothing is
 * looked up in name=value lines each time values are gathered.
 */
#include "data/UDFFields.h"

#include "data/AnswerRows.h"

// The returned reference points into the list and may dangle after the next Add, so callers use it
// before adding again.
TUDFRelatedField& TUDFRelatedFields::Add(const QString& Name, qx::Field* Field)
{
    m_items.append(TUDFRelatedField{{}, Field, Name});
    return m_items.last();
}

const TUDFRelatedField* TUDFRelatedFields::FindByField(const qx::Field* Field) const
{
    if (!Field) return nullptr;
    for (const TUDFRelatedField& item : m_items)
        if (item.field == Field) return &item;
    return nullptr;
}

TUDFField& TUDFFields::Add(const QString& FieldName, const QString& Formula)
{
    m_items.append(TUDFField{FieldName, Formula, {}});
    return m_items.last();
}

TUDFFields TUDFFields::RelatedTo(const qx::Field* Field) const
{
    TUDFFields related;
    for (const TUDFField& item : m_items)
        if (item.relatedFields.FindByField(Field)) related.m_items.append(item);
    return related;
}

TUDFFields UDFFieldsFromRows(const QList<QStringList>& Rows, const std::function<qx::Field*(const QString&)>& Resolve)
{
    TUDFFields fields;
    for (const QStringList& row : Rows) {
        const QString target = row.value(0).trimmed();
        if (target.isEmpty()) continue;
        TUDFField& field = fields.Add(target, row.value(1));
        // Missing columns read as empty text. For "A.X_; ;B.Y_" the blank item is dropped and two
        // related names remain.
        for (const QString& name : row.value(2).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString trimmed = name.trimmed();
            if (!trimmed.isEmpty()) field.relatedFields.Add(trimmed, Resolve ? Resolve(trimmed) : nullptr);
        }
    }
    return fields;
}

QStringList UDFRelatedValues(const TUDFField& Definition, const QStringList& Values)
{
    QStringList texts;
    for (const TUDFRelatedField& related : Definition.relatedFields) {
        // A resolved field wins even when Values also holds its name.
        if (related.field) {
            texts << related.field->asString();
            continue;
        }
        QString value;
        for (const QString& line : Values) {
            const int equals = int(line.indexOf(QLatin1Char('=')));
            // equals > 0 rules out a line with an empty name. The first matching line wins, and
            // its value keeps any blanks.
            if (equals > 0 && line.left(equals) == related.name) {
                value = line.mid(equals + 1);
                break;
            }
        }
        texts << value;
    }
    return texts;
}

qx::Variant UDFRequest(const QString& Formula, const QString& Database, const QStringList& RelatedValues)
{
    QList<qx::Variant> values;
    for (const QString& value : RelatedValues) values << qx::Variant(value);
    // The five parameters keep fixed positions; the related values travel as one nested array.
    return qx::Variant::array({qx::Variant(Formula), qx::Variant(QString()), qx::Variant(Database),
                               qx::Variant(QStringLiteral("N")), qx::Variant::array(values)});
}

std::optional<qx::Variant> UDFAnswerValue(const qx::Variant& Answer)
{
    const QList<QList<qx::Variant>> rows = AnswerRows(Answer);
    // A first row without cells also gives none.
    if (rows.isEmpty() || rows.first().isEmpty()) return std::nullopt;
    return rows.first().first();
}
