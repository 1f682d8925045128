#pragma once
// Base of the services' modal windows. They are shown through the
// presenter, which reads the window's "ModalResult" property when it hides;
// closing the dialog sets it (OK or Cancel) unless a result was already set.

#include "platform/core/Presenter.h"

#include <QDialog>

class QDialogButtonBox;
class QBoxLayout;

namespace qx::suite {

class SuiteDialog : public QDialog {
    Q_OBJECT
public:
    explicit SuiteDialog(QWidget* parent = nullptr);
    void done(int result) override;
    // The captions of OK and Cancel in the interface language, for the
    // windows and for the message boxes the services show.
    static QList<QPair<DialogButton, QString>> buttonCaptions();

protected:
    // OK and Cancel at the bottom of the layout, wired to accept and reject.
    QDialogButtonBox* addOkCancel(QBoxLayout* layout);
};

}  // namespace qx::suite
