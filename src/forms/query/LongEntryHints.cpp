/*
 * Shows a hint with an entry's whole text only when that text does not fit the visible part of its
 * place. Watch maps each view's viewport to its view and filters that viewport's events.
 * eventFilter turns each tooltip request into a HintAt check, and an entry that fits hides any
 * hint still showing.
 */
#include "forms/query/LongEntryHints.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QToolTip>

void TLongEntryHints::Watch(QAbstractItemView* view)
{
    // Keyed by the viewport because tooltip events are sent to the viewport, not to the view
    // itself.
    m_views.insert(view->viewport(), view);
    view->viewport()->installEventFilter(this);
}

QString TLongEntryHints::HintAt(const QAbstractItemView& view, const QPoint& pos)
{
    const QModelIndex index = view.indexAt(pos);
    if (!index.isValid()) return {};
    QString text = index.data(Qt::DisplayRole).toString();
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    // The part of the entry's place the user sees.
    const QRect place = view.visualRect(index).intersected(view.viewport()->rect());
    // A 200-pixel text with a 16-pixel icon needs 200 + 22 + 6 = 228 pixels, so a 220-pixel
    // visible place shows the hint.
    const int iconWidth = index.data(Qt::DecorationRole).isNull() ? 0 : view.iconSize().width() + 6;
    const int needed = view.fontMetrics().horizontalAdvance(text) + iconWidth + 6;
    return needed > place.width() ? text : QString();
}

bool TLongEntryHints::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ToolTip) return false;
    QAbstractItemView* view = m_views.value(watched);
    // The QPointer reads null once the view is destroyed, and an object that was never watched
    // also gives null.
    if (!view) return false;
    const auto* help = static_cast<QHelpEvent*>(event);
    const QString hint = HintAt(*view, help->pos());
    if (hint.isEmpty()) {
        QToolTip::hideText();
    } else {
        const QRect place = view->visualRect(view->indexAt(help->pos()));
        QToolTip::showText(view->viewport()->mapToGlobal(place.topLeft()), hint, view->viewport(), place);
    }
    // Every tooltip event of a watched viewport is consumed here, so the view's own tooltip
    // handling never runs for it.
    return true;
}
