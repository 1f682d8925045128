/*
 * Adapts the status window to ExportProgress. The constructor creates a TfrmShowStatus for the
 * owner, each call forwards to it, and the destructor frees it. The QPointer turns null if the
 * window is destroyed elsewhere, and the forwards are then skipped.
 */
#include "forms/dialogs/StatusWindowProgress.h"

#include "forms/dialogs/ShowStatusCF.h"

StatusWindowProgress::StatusWindowProgress(QObject* owner) : m_window(CreateForm<TfrmShowStatus>(owner)) {}

TfrmShowStatus* StatusWindowProgress::Window() const
{
    return m_window;
}

StatusWindowProgress::~StatusWindowProgress()
{
    if (m_window) m_window->Free();
}

void StatusWindowProgress::ShowStatus(const QString& text, int min, int max)
{
    if (m_window) m_window->ShowStatus(text, min, max);
}

void StatusWindowProgress::StepStatus()
{
    if (m_window) m_window->StepStatus();
}

void StatusWindowProgress::CloseStatus()
{
    if (m_window) m_window->CloseStatus();
}
