#include "platform/widgets/CaptionRoom.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QStyle>

namespace qx {

namespace {

// Space between the last control of a container and its edge.
constexpr int kInnerMargin = 6;
// What a group's title needs beside its text (frame and indent).
constexpr int kTitleIndent = 16;

QList<QWidget*> placedChildren(QWidget* parent)
{
    QList<QWidget*> children;
    for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow() && !child->isHidden()) children << child;
    return children;
}

int captionWidth(const QWidget* widget, const QString& text)
{
    return widget->fontMetrics().size(Qt::TextSingleLine | Qt::TextShowMnemonic, text).width();
}

// The size the control's caption asks for; its own size when it has none.
QSize wantedSize(QWidget* widget)
{
    QSize wanted = widget->size();
    if (auto* push = qobject_cast<QPushButton*>(widget)) {
        const int margin = push->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, push);
        wanted.setWidth(qMax(wanted.width(), captionWidth(push, push->text()) + 2 * margin));
    } else if (qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLabel*>(widget)) {
        const auto* label = qobject_cast<QLabel*>(widget);
        if (label && label->wordWrap()) return wanted;
        wanted = wanted.expandedTo(widget->sizeHint());
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        wanted.setWidth(qMax(wanted.width(), captionWidth(group, group->title()) + kTitleIndent));
    }
    if (widget->layout()) return wanted;
    for (const QWidget* child : placedChildren(widget)) {
        wanted.setWidth(qMax(wanted.width(), child->geometry().right() + 1 + kInnerMargin));
        wanted.setHeight(qMax(wanted.height(), child->geometry().bottom() + 1 + kInnerMargin));
    }
    return wanted;
}

// Siblings that start at or past `edge` on the axis and overlap `band` on
// the other move by `by`.
void pushRight(const QList<QWidget*>& siblings, const QWidget* grown, int edge, int by)
{
    for (QWidget* s : siblings)
        if (s != grown && s->x() >= edge && s->y() <= grown->geometry().bottom() &&
            s->geometry().bottom() >= grown->y())
            s->move(s->x() + by, s->y());
}

void pushDown(const QList<QWidget*>& siblings, const QWidget* grown, int edge, int by)
{
    for (QWidget* s : siblings)
        if (s != grown && s->y() >= edge && s->x() <= grown->geometry().right() && s->geometry().right() >= grown->x())
            s->move(s->x(), s->y() + by);
}

void growChildren(QWidget* parent)
{
    if (parent->layout()) return;  // a layout gives its controls their room
    const QList<QWidget*> children = placedChildren(parent);
    for (QWidget* child : children) {
        growChildren(child);
        const QSize wanted = wantedSize(child);
        const int wider = wanted.width() - child->width();
        const int taller = wanted.height() - child->height();
        if (wider > 0) pushRight(children, child, child->geometry().right(), wider);
        if (taller > 0) pushDown(children, child, child->geometry().bottom(), taller);
        if (wider > 0 || taller > 0) child->resize(child->size().expandedTo(wanted));
    }
}

}  // namespace

void growToCaptions(QWidget* window)
{
    growChildren(window);
    const QSize wanted = wantedSize(window);
    if (wanted == window->size()) return;
    if (window->minimumSize() == window->maximumSize())
        window->setFixedSize(wanted);
    else
        window->resize(wanted);
}

}  // namespace qx
