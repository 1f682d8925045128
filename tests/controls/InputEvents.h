/*
 * Each helper sends a press and then a release through QApplication::sendEvent, so the widget
 * handles both before the call returns, with no modifier keys held.
 */
#pragma once
// Mouse clicks and key presses delivered straight to a widget, without a
// window system in between.

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

inline void clickAt(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    const QPointF local(at);
    const QPointF global(widget->mapToGlobal(at));
    // The press lists the button both as the cause and among the held buttons. The release lists
    // NoButton as held, as a real release would once nothing is down.
    QMouseEvent press(QEvent::MouseButtonPress, local, global, button, button, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

inline void pressKey(QWidget* widget, int key, const QString& text = {})
{
    // Press and release carry the same text. The empty default gives a key event with no printable
    // character.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}
