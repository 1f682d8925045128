/*
 * Supplies the default error box: a modal error dialog with a single OK button.
 */
#include "data/SingleModuleHost.h"

#include "platform/core/Presenter.h"

void TSingleModuleHost::ShowErrorBox(const QString& text)
{
    qx::messageDlg(text, qx::DialogKind::Error, qx::mbOK);
}
