#pragma once
// Hints for the entries of a list that do not fit: resting the pointer on
// an entry wider than its place shows the whole entry (TABs as blanks) in a
// hint window beside it; an entry that fits shows none.

#include <QHash>
#include <QObject>
#include <QPointer>

class QAbstractItemView;

class TLongEntryHints : public QObject {
    Q_OBJECT

public:
    explicit TLongEntryHints(QObject* parent) : QObject(parent) {}
    void Watch(QAbstractItemView* view);

    // The text the hint of the entry under `pos` (viewport coordinates)
    // shows; empty when the entry fits or there is none.
    static QString HintAt(const QAbstractItemView& view, const QPoint& pos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Views by their viewport, known by identity.
    QHash<const QObject*, QPointer<QAbstractItemView>> m_views;
};
