/*
 * Reports an escaping exception to the person in an error box, except EAbort, which passes
 * silently.
 */
#include "platform/core/ApplicationErrors.h"

#include "platform/core/Abort.h"
#include "platform/core/Exception.h"
#include "platform/core/Presenter.h"

namespace qx {

void HandleException(const std::exception& error)
{
    if (dynamic_cast<const EAbort*>(&error)) return;
    messageDlg(exceptionText(error), DialogKind::Error, mbOK);
}

}  // namespace qx
