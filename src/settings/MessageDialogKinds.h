#pragma once
// The shape of the suite's numbered-message dialogs: the dialog kind and
// buttons of each message type, the button captions and the font charset.

#include "platform/core/Presenter.h"
#include "settings/BrokersHost.h"

#include <QList>
#include <QPair>
#include <QString>

struct TMessageDialogShape {
    qx::DialogKind kind = qx::DialogKind::Custom;
    qx::DialogButtons buttons = qx::mbOK;
};

// "T", "C", "D", "E", "I", "Q", "W"; any other type is a custom dialog.
TMessageDialogShape MessageDialogShape(const QString& type);

// The button names in the platform's button order.
const QStringList& MessageButtonNames();
// The result of the button at position index of MessageButtonNames; mrNone
// when out of range.
int MessageButtonResult(int index);

// Captions of the buttons in a set: none (the platform's own) for an
// English interface, else the Chinese captions, in Big5 form for mode 2.
QList<QPair<qx::DialogButton, QString>> MessageButtonCaptions(qx::DialogButtons buttons, const TBrokersHost& host);
// The same for a screen without a form: GB captions unless the interface
// code page is "437".
QList<QPair<qx::DialogButton, QString>> MessageButtonCaptions(qx::DialogButtons buttons, const QString& uiCodePage);

// Character set of the "SimSun" dialog font: 136 for the Big5 modes 2 and 3.
int MessageFontCharset(int convertMode);
// The family of the numbered-message dialogs.
inline constexpr char kMessageFontName[] = "SimSun";
