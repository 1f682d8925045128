/*
 * Shows an error with a single OK button, captioned like the suite's dialogs, through the
 * presenter.
 */
#include "suite/FailureNotice.h"

#include "suite/SuiteDialog.h"

#include "platform/core/Presenter.h"

namespace qx::suite {

void showFailure(const QString& caption, const QString& text)
{
    MessageRequest request;
    request.caption = caption;
    request.text = text;
    request.kind = DialogKind::Error;
    request.buttons = mbOK;
    request.buttonCaptions = SuiteDialog::buttonCaptions();
    presenter().showMessage(request);
}

}  // namespace qx::suite
