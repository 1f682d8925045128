/*
 * Describes how suite messages are shown. A one-letter message type chooses the dialog kind and
 * button set, and a fixed button-name table links each button index to a modal result and to a
 * caption. Captions come from the caption library by name and are converted from GB to Big5 when
 * the host's convert mode asks for it. Button indexes, button bits, results and captions all line
 * up with the name table by position.
 */
#include "settings/MessageDialogKinds.h"

#include "lib/ButtonCaptions.h"
#include "lib/CodePages.h"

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
    // Unknown or empty types fall through to a custom dialog with OK alone.
    return {DialogKind::Custom, mbOK};
}

const QStringList& MessageButtonNames()
{
    static const QStringList names{"Yes",    "No",  "OK",      "Cancel",   "Abort", "Retry",
                                   "Ignore", "All", "NoToAll", "YesToAll", "Help"};
    return names;
}

int MessageButtonResult(int index)
{
    static const int results[] = {mrYes,    mrNo,  mrOk,      mrCancel,   mrAbort, mrRetry,
                                  mrIgnore, mrAll, mrNoToAll, mrYesToAll, mrNone};
    // Indexes outside the table give mrNone; the last name, Help, also maps to mrNone.
    if (index < 0 || index >= int(std::size(results))) return mrNone;
    return results[index];
}

namespace {

template <class Convert>
QList<QPair<DialogButton, QString>> captionsOf(DialogButtons buttons, const QString& uiCodePage, Convert convert)
{
    QList<QPair<DialogButton, QString>> captions;
    // An English interface keeps the platform's own captions.
    if (CodePageId(uiCodePage).isWestern()) return captions;
    const QStringList& names = MessageButtonNames();
    for (int i = 0; i < names.size(); ++i) {
        // Bit i of the set pairs with names[i]: e.g. the bit 1u << 2 takes the caption named OK.
        const auto button = DialogButton(1u << i);
        if (buttons & button) captions.append({button, convert(ButtonCaption(names[i]))});
    }
    return captions;
}

}  // namespace

QList<QPair<DialogButton, QString>> MessageButtonCaptions(DialogButtons buttons, const TBrokersHost& host)
{
    return captionsOf(buttons, host.UICodePage(), [&host](const QString& caption) {
        // Only mode 2 converts; other modes keep the caption as the library gives it.
        return host.UIConvertMode() == 2 ? host.GBToBig5(caption) : caption;
    });
}

QList<QPair<DialogButton, QString>> MessageButtonCaptions(DialogButtons buttons, const QString& uiCodePage)
{
    return captionsOf(buttons, uiCodePage, [](const QString& caption) { return caption; });
}

int MessageFontCharset(int convertMode)
{
    // Modes 2 and 3 give 136, every other mode 134.
    return convertMode == 2 || convertMode == 3 ? 136 : 134;
}
