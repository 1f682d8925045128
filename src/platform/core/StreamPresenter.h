#pragma once
// The presenter of a process that cannot show a window: each message goes to
// the error stream and is answered at once with the dialog's default button.

#include "platform/core/Presenter.h"

#include <optional>

namespace qx {

class StreamPresenter : public Presenter {
public:
    int showMessage(const MessageRequest& request) override;
    // A window needs the widgets library's presenter; here it is cancelled.
    int showModal(QWidget* window) override;
    bool shellExecute(const QString& verb, const QString& path) override;
};

// The result of the button a dialog with these buttons answers by default:
// the requested default, otherwise the first of its buttons.
int defaultDialogResult(const MessageRequest& request);
// The answer the dialog itself settles: the requested default, or its only
// button. None when a person would have to choose among several buttons.
std::optional<int> settledDialogResult(const MessageRequest& request);

}  // namespace qx
