/*
 * Reports an escaping exception to the person in an error box, except EAbort, which passes
 * silently.
 */
#include "platform/ApplicationErrors.h"

#include "platform/Abort.h"
#include "platform/Exception.h"
#include "platform/Presenter.h"

namespace qx {

void HandleException(const std::exception& error)
{
    if (dynamic_cast<const EAbort*>(&error))
        return;
    messageDlg(exceptionText(error), DialogKind::Error, mbOK);
}

} // namespace qx
