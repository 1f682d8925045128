/*
 * Splits field group texts into per-dataset groups and tests whether a name stands as a whole word
 * in such a list. FieldSpecFieldsOf parses the text again on each call through ParseFieldSpec.
 * ContainsWholeWord works on the raw text and treats the group separators and whitespace as word
 * boundaries.
 */
#include "data/FieldGroups.h"

namespace {

bool isDelimiter(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char(' ') || c == QLatin1Char('\t') ||
           c == QLatin1Char(',') || c == QLatin1Char(':') || c == QLatin1Char(';');
}

}  // namespace

QList<FieldSpecGroup> ParseFieldSpec(const QString& spec)
{
    QList<FieldSpecGroup> groups;
    // Example: "cdsMain:MB001, MB002;;cdsBody1:X" gives two groups, cdsMain with MB001 and MB002,
    // and cdsBody1 with X; the split drops the empty part between ";;".
    for (const QString& part : spec.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype colon = part.indexOf(QLatin1Char(':'));
        if (colon < 0) continue;
        FieldSpecGroup group;
        group.dataSetName = part.left(colon).trimmed();
        if (group.dataSetName.isEmpty()) continue;
        for (const QString& name : part.mid(colon + 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (!name.trimmed().isEmpty()) group.fieldNames << name.trimmed();
        groups << group;
    }
    return groups;
}

QStringList FieldSpecFieldsOf(const QString& spec, const QString& dataSetName)
{
    QStringList names;
    for (const FieldSpecGroup& group : ParseFieldSpec(spec))
        if (group.dataSetName.compare(dataSetName, Qt::CaseInsensitive) == 0) names << group.fieldNames;
    return names;
}

bool ContainsWholeWord(const QString& list, const QString& name)
{
    const QString word = name.trimmed();
    if (word.isEmpty()) return false;
    qsizetype from = 0;
    while (true) {
        const qsizetype at = list.indexOf(word, from, Qt::CaseInsensitive);
        if (at < 0) return false;
        const qsizetype end = at + word.size();
        const bool startsWord = at == 0 || isDelimiter(list.at(at - 1));
        const bool endsWord = end == list.size() || isDelimiter(list.at(end));
        if (startsWord && endsWord) return true;
        // The search resumes one character past the hit, so later occurrences are still tried: in
        // "MB0011,MB001" the hit at 0 fails on the trailing "1", and the hit at 7 matches.
        from = at + 1;
    }
}
