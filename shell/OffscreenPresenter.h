#pragma once
// The presenter of a run that no person watches (--screenshot, or no
// display): every message is written to the error stream with its message id
// and answered with the answer the message itself settles; a message that
// leaves the choice to a person, and any modal window but the screen itself,
// ends the run instead of waiting for ever.

#include "platform/core/Presenter.h"

#include <functional>
#include <memory>

class OffscreenPresenter : public qx::Presenter {
public:
    // Called with the reason when the run cannot go on; does not return.
    using EndRun = std::function<void(const QString& reason)>;
    // The screen's own window, which runs modally off-screen as well.
    using ScreenWindow = std::function<QWidget*()>;

    OffscreenPresenter(std::shared_ptr<qx::Presenter> windows, EndRun endRun);
    void setScreenWindow(ScreenWindow screenWindow);

    int showMessage(const qx::MessageRequest& request) override;
    int showModal(QWidget* window) override;
    bool shellExecute(const QString& verb, const QString& path) override;

private:
    std::shared_ptr<qx::Presenter> m_windows;
    EndRun m_endRun;
    ScreenWindow m_screenWindow;
};

// Whether this run has nobody to see its windows: a screenshot run or a
// platform that draws off-screen.
bool runsOffscreen(const QString& screenshot, const QString& platformName);
