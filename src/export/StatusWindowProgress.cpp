/*
 * Shows export progress in a TfrmShowStatus window created with the object and freed by its
 * destructor. Every call does nothing when there is no window.
 */
#include "export/StatusWindowProgress.h"

#include "forms/ShowStatusCF.h"
#include "forms/ShowStatusGauge.h"

StatusWindowProgress::StatusWindowProgress(QObject* owner) : m_window(CreateForm<TfrmShowStatus>(owner)) {}

TfrmShowStatus* StatusWindowProgress::Window() const { return m_window; }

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
    if (!m_window) return;
    TGauge* gauge = m_window->StatusBar;
    // Steps stop at the gauge's maximum. With a range of 0 to 1,000, the gauge repaints only when
    // the percentage moves, about 100 times.
    if (gauge->Progress() >= gauge->MaxValue()) return;
    const int drawn = gauge->PercentDone();
    gauge->SetProgress(gauge->Progress() + 1);
    if (gauge->PercentDone() != drawn) gauge->repaint();
}

void StatusWindowProgress::CloseStatus()
{
    if (m_window) m_window->CloseStatus();
}
