#include "suite/FailureNotice.h"

#include "platform/core/Presenter.h"

namespace qx::suite {

void showFailure(const QString& caption, const QString& text)
{
    MessageRequest request;
    request.caption = caption;
    request.text = text;
    request.kind = DialogKind::Error;
    request.buttons = mbOK;
    presenter().showMessage(request);
}

}  // namespace qx::suite
