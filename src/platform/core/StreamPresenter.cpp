#include "platform/core/StreamPresenter.h"

#include <cstdio>

namespace qx {

int defaultDialogResult(const MessageRequest& request)
{
    if (request.defaultResult != mrNone) return request.defaultResult;
    // The order in which a message box lays its buttons out.
    static const QPair<DialogButton, ModalResult> order[] = {
        {mbYes, mrYes},     {mbNo, mrNo},         {mbOK, mrOk},   {mbCancel, mrCancel},   {mbAbort, mrAbort},
        {mbRetry, mrRetry}, {mbIgnore, mrIgnore}, {mbAll, mrAll}, {mbNoToAll, mrNoToAll}, {mbYesToAll, mrYesToAll}};
    for (const auto& [button, result] : order)
        if (request.buttons & button) return result;
    return mrOk;
}

int StreamPresenter::showMessage(const MessageRequest& request)
{
    const QString line =
        request.caption.isEmpty() ? request.text : request.caption + QStringLiteral(": ") + request.text;
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    return defaultDialogResult(request);
}

int StreamPresenter::showModal(QWidget*)
{
    return mrCancel;
}

bool StreamPresenter::shellExecute(const QString&, const QString&)
{
    return false;
}

}  // namespace qx
