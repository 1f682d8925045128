/*
 * Turns key presses and control states into page moves, Enter actions and calculator text; the
 * functions hold no state and touch no widgets.
 */
#include "forms/single/SingleKeys.h"

SinglePageKey SinglePageKeyOf(int key, Qt::KeyboardModifiers modifiers, bool inGrid, bool browsePageActive)
{
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    // Ctrl+Shift+Tab is taken both as Backtab and as Tab with Shift held.
    if (ctrl && (key == Qt::Key_Backtab || (key == Qt::Key_Tab && shift) || key == Qt::Key_PageUp))
        return SinglePageKey::PreviousPage;
    if (ctrl && ((key == Qt::Key_Tab && !shift) || key == Qt::Key_PageDown)) return SinglePageKey::NextPage;
    // Enter opens a record only in the grid on the browse page.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && inGrid && browsePageActive) return SinglePageKey::ShowRecord;
    return SinglePageKey::None;
}

SingleEnterAction SingleEnterActionFor(const SingleEnterContext& context)
{
    // The checks run in order of precedence, so a last control that is also a page's last control
    // saves.
    if (context.memo || !context.editing) return SingleEnterAction::NotHandled;
    if (context.lastControl) return SingleEnterAction::Save;
    if (context.pageLastControl) return SingleEnterAction::NextPage;
    if (context.inRadioGroup)
        return context.radioGroupListed ? SingleEnterAction::NextPage : SingleEnterAction::NextControl;
    return SingleEnterAction::EnterAsTab;
}

bool IsCalculatorKey(QChar key)
{
    return key == u'+' || key == u'*' || key == u'/';
}

std::optional<QString> CalculatorFieldText(const QString& answer, const QString& editText, const QString& displayText)
{
    const QString value = answer.trimmed();
    if (value.isEmpty()) return std::nullopt;
    // An answer for a field not shown as a percentage is written trimmed, as it is.
    if (editText == displayText || !displayText.trimmed().endsWith(u'%')) return value;
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok) return value;
    // A percentage field given "0.25" receives "25".
    return QString::number(number * 100, 'g', 15);
}
