#pragma once
// Everything modal that a person sees goes through the presenter: message
// dialogs, message boxes and modal windows. The product installs the Qt
// presenter; tests install a scripted one that records and answers.

#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace qx {

enum class DialogKind { Warning, Error, Information, Confirmation, Custom };

// Buttons of a message dialog (a set).
enum DialogButton : unsigned {
    mbYes = 0x001,
    mbNo = 0x002,
    mbOK = 0x004,
    mbCancel = 0x008,
    mbAbort = 0x010,
    mbRetry = 0x020,
    mbIgnore = 0x040,
    mbAll = 0x080,
    mbNoToAll = 0x100,
    mbYesToAll = 0x200,
    mbHelp = 0x400
};
using DialogButtons = unsigned;

// Results of modal dialogs and windows.
enum ModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 8,
    mrNoToAll = 9,
    mrYesToAll = 10
};

struct MessageRequest {
    QString caption;  // empty: the application's title
    QString text;
    // The message's type letter and number ("E 000004") when it is one of
    // the suite's numbered messages; logs and unattended runs name it.
    QString messageId;
    DialogKind kind = DialogKind::Information;
    DialogButtons buttons = mbOK;
    int defaultResult = mrNone;  // the focused button's result, mrNone for the first
    int helpContext = 0;
    // Captions replacing the platform's own; buttons not listed keep theirs.
    QList<QPair<DialogButton, QString>> buttonCaptions;
    // The dialog's font family; empty: the desktop's dialog font.
    QString fontName;
    // The character set the font is asked for (134 GB, 136 Big5); 0: any.
    int fontCharset = 0;

    // The caption asked for button, or an empty text for the platform's own.
    QString buttonCaption(DialogButton button) const;
    // One line for a log: "[id] caption: text", without the parts not set.
    QString logLine() const;
};

class Presenter {
public:
    virtual ~Presenter();
    // Shows a message dialog and returns the result of the button chosen.
    virtual int showMessage(const MessageRequest& request) = 0;
    // Runs the window modally until it closes; returns its modal result.
    virtual int showModal(QWidget* window) = 0;
    // Opens a file or folder with the desktop ("open") or shows its
    // properties ("properties"). Returns false when nothing could be opened.
    virtual bool shellExecute(const QString& verb, const QString& path) = 0;
};

// The process-wide presenter. Until one is installed, the default factory's
// presenter is created on first use.
Presenter& presenter();
void setPresenter(std::shared_ptr<Presenter> p);

// Makes the presenter used when none is installed. The widgets library sets
// the Qt presenter as it loads; a process without widgets (the application
// server) gets one that writes each message to the error stream and answers
// with the dialog's default at once, so that nothing waits for a person.
void setDefaultPresenterFactory(std::function<std::shared_ptr<Presenter>()> factory);

// Shorthand for the common message shapes.
int messageDlg(const QString& text, DialogKind kind, DialogButtons buttons, int helpContext = 0);
void showMessage(const QString& text);

}  // namespace qx
