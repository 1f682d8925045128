/*
 * Answers dialogs without a window. A message is written to the error stream and answered with the
 * default button, which is picked from the request's button set in one fixed order.
 */
#include "platform/core/StreamPresenter.h"

#include <cstdio>

namespace qx {

namespace {
// The order in which a message box lays its buttons out.
const QPair<DialogButton, ModalResult> kButtonOrder[] = {
    {mbYes, mrYes},     {mbNo, mrNo},         {mbOK, mrOk},   {mbCancel, mrCancel},   {mbAbort, mrAbort},
    {mbRetry, mrRetry}, {mbIgnore, mrIgnore}, {mbAll, mrAll}, {mbNoToAll, mrNoToAll}, {mbYesToAll, mrYesToAll}};
}  // namespace

int defaultDialogResult(const MessageRequest& request)
{
    if (request.defaultResult != mrNone) return request.defaultResult;
    // With no explicit default, the first set button in this order wins: mbOK|mbCancel gives mrOk,
    // and mbYes|mbNo gives mrYes.
    for (const auto& [button, result] : kButtonOrder)
        if (request.buttons & button) return result;
    return mrOk;
}

std::optional<int> settledDialogResult(const MessageRequest& request)
{
    if (request.defaultResult != mrNone) return request.defaultResult;
    std::optional<int> only;
    for (const auto& [button, result] : kButtonOrder) {
        if (!(request.buttons & button)) continue;
        // A second set button means someone would have to choose, so there is no settled answer.
        if (only) return std::nullopt;
        only = result;
    }
    // With no buttons set, the answer is mrOk, as in defaultDialogResult.
    return only ? only : std::optional<int>(mrOk);
}

int StreamPresenter::showMessage(const MessageRequest& request)
{
    // The line is encoded in the local 8-bit code page for the error stream.
    std::fprintf(stderr, "%s\n", request.logLine().toLocal8Bit().constData());
    return defaultDialogResult(request);
}

int StreamPresenter::showModal(QWidget*)
{
    // The window is never shown.
    return mrCancel;
}

bool StreamPresenter::shellExecute(const QString&, const QString&)
{
    return false;
}

}  // namespace qx
