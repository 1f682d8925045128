/*
 * Presents an unwatched run: messages are logged to stderr and answered from
 * qx::settledDialogResult, a modal window other than the screen's own ends the run through EndRun,
 * and shell opens are refused. Without setScreenWindow, showModal ends the run even for the
 * screen's own window.
 */
#include "OffscreenPresenter.h"

#include "ShellLanguage.h"
#include "platform/core/StreamPresenter.h"

#include <QWidget>

#include <cstdio>

OffscreenPresenter::OffscreenPresenter(std::shared_ptr<qx::Presenter> windows, EndRun endRun)
    : m_windows(std::move(windows)), m_endRun(std::move(endRun))
{}

void OffscreenPresenter::setScreenWindow(ScreenWindow screenWindow)
{
    m_screenWindow = std::move(screenWindow);
}

int OffscreenPresenter::showMessage(const qx::MessageRequest& request)
{
    std::fprintf(stderr, "stagehand: message %s\n", request.logLine().toLocal8Bit().constData());
    std::fflush(stderr);
    const std::optional<int> answer = qx::settledDialogResult(request);
    // No settled answer means the message needs a person; the reason names the message id when
    // there is one.
    if (!answer) {
        m_endRun(
            request.messageId.isEmpty()
                ? shellMessage("sQuestionNeedsPerson", "a message asks a question that only a person can answer")
                : shellMessage("sMessageNeedsPerson", "the message %1 asks a question that only a person can answer")
                      .arg(request.messageId));
    }
    // mrCancel is only a fallback after m_endRun, which by its contract does not return.
    return answer.value_or(qx::mrCancel);
}

int OffscreenPresenter::showModal(QWidget* window)
{
    if (m_screenWindow && window && window == m_screenWindow()) return m_windows->showModal(window);
    const QString title = window ? window->windowTitle() : QString();
    m_endRun(shellMessage("sWindowNeedsPerson", "the window \"%1\" waits for a person").arg(title));
    return qx::mrCancel;
}

bool OffscreenPresenter::shellExecute(const QString& verb, const QString& path)
{
    const QString told = shellMessage("sNotOpenedOffscreen", "not opened off-screen (%1): %2").arg(verb, path);
    std::fprintf(stderr, "stagehand: %s\n", told.toLocal8Bit().constData());
    // Returning false tells the caller that nothing was opened.
    return false;
}

bool runsOffscreen(const QString& screenshot, const QString& platformName)
{
    return !screenshot.isEmpty() || platformName == QLatin1String("offscreen") ||
           platformName == QLatin1String("minimal");
}
