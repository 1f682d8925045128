#include "query/SchemeContent.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

const QChar kBel(7);
const QChar kBs(8);
const QChar kEtx(3);
const QChar kTab(9);
const QLatin1String kCrLf("\r\n");

QString converted(const TSchemeConversion& conversion, const QString& text)
{
    return conversion ? conversion(text) : text;
}

// Removes the text up to the first `separator` from `rest` and returns it;
// false (and nothing removed) when there is no separator.
bool cutBefore(QString& rest, QChar separator, QString& field)
{
    const qsizetype at = rest.indexOf(separator);
    if (at < 0) return false;
    field = rest.left(at);
    rest.remove(0, at + 1);
    return true;
}

// A text that holds one of the content's separators would cut its part
// short on reading and shift everything after it; a blank takes its place.
QString withoutSeparators(QString text, bool keepLineBreaks)
{
    for (QChar& c : text) {
        const bool lineBreak = c == QLatin1Char('\r') || c == QLatin1Char('\n');
        if (c == kBel || c == kBs || c == kEtx || (!keepLineBreaks && lineBreak)) c = QLatin1Char(' ');
    }
    return text;
}

QString oneLine(const QString& text)
{
    return withoutSeparators(text, false);
}

bool isBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

// A row's text is its four cells on lines of their own. Cells are split
// before anything is trimmed, so an empty first cell does not move the
// others up a line.
bool readRow(const QString& text, TConditionRow& row)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n"));
    const QStringList cells = text.split(lineBreak);
    if (cells.size() > 4) return false;
    auto cell = [&](int i) { return i < cells.size() ? cells[i] : QString(); };
    row.Field = cell(0).trimmed();
    row.Operator = cell(1).trimmed();
    row.Value = isBlank(cell(2)) ? QString() : cell(2);
    row.Connective = cell(3).trimmed();
    return true;
}

bool readSortEntries(QString rest, QList<TSortEntry>& entries, const TSchemeConversion& fromDatabase)
{
    while (!isBlank(rest)) {
        QString entry, flag;
        if (!cutBefore(rest, kBs, entry)) return false;
        if (!cutBefore(rest, kTab, flag)) return false;
        entries.append({converted(fromDatabase, entry.trimmed()), flag.trimmed() == QLatin1String("1")});
    }
    return true;
}

}  // namespace

QString WriteGridScheme(const TGridScheme& scheme, const TSchemeConversion& toDatabase)
{
    QString content = oneLine(scheme.TopRow) + kBel;
    for (const TConditionRow& row : scheme.Rows) {
        if (row.Field.isEmpty() && row.Value.isEmpty()) continue;
        content += oneLine(row.Field) + kCrLf + oneLine(row.Operator) + kCrLf + oneLine(row.Value) + kCrLf +
                   oneLine(row.Connective) + kBs;
    }
    return converted(toDatabase, content);
}

QString WriteAdvancedScheme(const TAdvancedScheme& scheme, const TSchemeConversion& toDatabase)
{
    QString content = oneLine(scheme.TopRow) + kBel + withoutSeparators(scheme.Condition, true) + kEtx;
    for (const TSortEntry& entry : scheme.SortEntries)
        content += oneLine(entry.Text) + kBs + (entry.Descending ? QLatin1Char('1') : QLatin1Char('0')) + kTab;
    content += kEtx + (scheme.DetailFilter ? QLatin1Char('1') : QLatin1Char('0')) + kEtx +
               withoutSeparators(scheme.DetailCondition, true);
    return converted(toDatabase, content);
}

bool ReadGridScheme(const QString& content, TGridScheme& scheme, const TSchemeConversion& fromDatabase)
{
    scheme.Rows.clear();
    QString rest = content;
    if (!cutBefore(rest, kBel, scheme.TopRow)) return false;
    while (!isBlank(rest)) {
        QString rowText;
        // The last row may lack its BS: it ends with the content.
        if (!cutBefore(rest, kBs, rowText)) {
            rowText = rest;
            rest.clear();
        }
        TConditionRow row;
        if (!readRow(converted(fromDatabase, rowText), row)) return false;
        scheme.Rows.append(row);
    }
    return true;
}

bool ReadAdvancedScheme(const QString& content, TAdvancedScheme& scheme, const TSchemeConversion& fromDatabase)
{
    scheme.SortEntries.clear();
    QString rest = content;
    QString condition, sortText, detailFlag;
    if (!cutBefore(rest, kBel, scheme.TopRow)) return false;
    if (!cutBefore(rest, kEtx, condition)) return false;
    scheme.Condition = converted(fromDatabase, condition);
    if (!cutBefore(rest, kEtx, sortText)) return false;
    if (!readSortEntries(sortText, scheme.SortEntries, fromDatabase)) return false;
    if (!cutBefore(rest, kEtx, detailFlag)) return false;
    scheme.DetailFilter = detailFlag.trimmed() == QLatin1String("1");
    scheme.DetailCondition = converted(fromDatabase, rest);
    return true;
}
