#include "settings/MessageDialogKinds.h"

#include "lib/ButtonCaptions.h"

using namespace qx;

TMessageDialogShape MessageDialogShape(const QString& type)
{
    if (type == QLatin1String("T")) return {DialogKind::Error, mbYes | mbNo | mbCancel | mbYesToAll};
    if (type == QLatin1String("C")) return {DialogKind::Warning, mbOK | mbCancel};
    if (type == QLatin1String("D")) return {DialogKind::Warning, mbYes | mbNo | mbCancel};
    if (type == QLatin1String("E")) return {DialogKind::Error, mbOK};
    if (type == QLatin1String("I")) return {DialogKind::Information, mbOK};
    if (type == QLatin1String("Q")) return {DialogKind::Confirmation, mbOK | mbCancel};
    if (type == QLatin1String("W")) return {DialogKind::Warning, mbOK | mbCancel};
    return {DialogKind::Custom, mbOK};
}

const QStringList& MessageButtonNames()
{
    static const QStringList names{"Yes", "No", "OK", "Cancel", "Abort", "Retry",
                                   "Ignore", "All", "NoToAll", "YesToAll", "Help"};
    return names;
}

int MessageButtonResult(int index)
{
    static const int results[] = {mrYes, mrNo, mrOk, mrCancel, mrAbort, mrRetry,
                                  mrIgnore, mrAll, mrNoToAll, mrYesToAll, mrNone};
    if (index < 0 || index >= int(std::size(results))) return mrNone;
    return results[index];
}

QList<QPair<DialogButton, QString>> MessageButtonCaptions(DialogButtons buttons, const TBrokersHost& host)
{
    QList<QPair<DialogButton, QString>> captions;
    if (host.UICodePage() == QLatin1String("437")) return captions;
    const QStringList& names = MessageButtonNames();
    for (int i = 0; i < names.size(); ++i) {
        const auto button = DialogButton(1u << i);
        if (!(buttons & button)) continue;
        QString caption = ButtonCaption(names[i]);
        if (host.UIConvertMode() == 2) caption = host.GBToBig5(caption);
        captions.append({button, caption});
    }
    return captions;
}

int MessageFontCharset(int convertMode)
{
    return convertMode == 2 || convertMode == 3 ? 136 : 134;
}
