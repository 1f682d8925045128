/*
 * Reads and writes CSV text in one pass each. parseCsv walks the text one character at a time with
 * a quoted flag, checking the limits as each field and row ends. csvText joins fields with commas
 * and quotes them through quotedField only where a reader would otherwise misread them.
 */
#include "admin/CsvText.h"

#include "admin/AdminCommands.h"

namespace qx::server::admin {

namespace {

QString quotedField(const QString& field)
{
    // Leading or trailing blanks count too, since a reader may trim them: ` a` is written as `"
    // a"`, and `a"b` as `"a""b"`.
    const bool needsQuotes = field.contains(u',') || field.contains(u'"') || field.contains(u'\n') ||
                             field.contains(u'\r') || field != field.trimmed();
    if (!needsQuotes) return field;
    QString quoted = field;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

}  // namespace

QList<QStringList> parseCsv(const QString& input, const TransferLimits& limits)
{
    const QString text = input.startsWith(QChar(0xFEFF)) ? input.mid(1) : input;
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    int quoteRow = 0;
    const auto endField = [&] {
        row << field;
        field.clear();
        if (row.size() > limits.columns)
            throw AdminRefusal(QStringLiteral("row %1: more than %2 fields").arg(rows.size() + 1).arg(limits.columns));
    };
    const auto endRow = [&] {
        endField();
        rows << row;
        row.clear();
        // rows.size() includes the header, hence the + 1. With 100 rows allowed, the 102nd row
        // ends the parse.
        if (rows.size() > limits.rows + 1)
            throw AdminRefusal(QStringLiteral("more than %1 rows besides the header").arg(limits.rows));
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c != u'"') {
                field += c;
            } else if (i + 1 < text.size() && text[i + 1] == u'"') {
                field += c;
                ++i;
            } else {
                quoted = false;
            }
        } else if (c == u'"' && field.isEmpty()) {
            // A quote opens a quoted field only at the field's start. Elsewhere it is kept as
            // text, and characters after a closing quote are added to the same field.
            quoted = true;
            quoteRow = int(rows.size()) + 1;
        } else if (c == u',') {
            endField();
        } else if (c == u'\n') {
            endRow();
        } else if (c != u'\r' || (i + 1 < text.size() && text[i + 1] != u'\n')) {
            // A CR followed by LF, or a CR at the very end, is dropped; a lone CR elsewhere stays
            // in the field.
            field += c;
        }
    }
    if (quoted) throw AdminRefusal(QStringLiteral("row %1: a quoted field is not closed").arg(quoteRow));
    // Text ending in a line break leaves nothing open here, so no empty row is added. A blank line
    // in the middle yields a row of one empty field.
    if (!field.isEmpty() || !row.isEmpty()) endRow();
    return rows;
}

QString csvText(const QList<QStringList>& rows)
{
    QString text;
    for (const QStringList& row : rows) {
        QStringList fields;
        for (const QString& field : row) fields << quotedField(field);
        text += fields.join(u',') + QStringLiteral("\r\n");
    }
    return text;
}

}  // namespace qx::server::admin
