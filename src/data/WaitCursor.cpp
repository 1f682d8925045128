/*
 * Construction shows the wait cursor and destruction restores it. m_shown pairs each override with
 * one restore, so repeated Pause or Resume calls do nothing, and without a QGuiApplication Resume
 * does nothing.
 */
#include "data/WaitCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace {

bool HasScreen()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

}  // namespace

TWaitCursor::TWaitCursor()
{
    Resume();
}

TWaitCursor::~TWaitCursor()
{
    Pause();
}

void TWaitCursor::Pause()
{
    if (!m_shown) return;
    QGuiApplication::restoreOverrideCursor();
    m_shown = false;
}

void TWaitCursor::Resume()
{
    if (m_shown || !HasScreen()) return;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    m_shown = true;
}
