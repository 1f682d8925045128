/*
 * Shows a plain-text edit's content as a list of lines, split and joined on '\n', where an
 * out-of-range line reads as empty.
 */
#include "module/Memo.h"

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent) {}

QStringList TMemo::Lines() const
{
    const QString text = toPlainText();
    // Empty text yields no lines instead of one empty line.
    return text.isEmpty() ? QStringList{} : text.split(QLatin1Char('\n'));
}

void TMemo::SetLines(const QStringList& lines)
{
    setPlainText(lines.join(QLatin1Char('\n')));
}

QString TMemo::Line(int index) const
{
    return Lines().value(index);
}
