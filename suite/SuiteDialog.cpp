/*
 * Gives the suite's dialogs a "ModalResult" property that starts at mrNone and is set when the
 * dialog closes. It also adds OK and Cancel buttons captioned from the "SuiteDialog" language
 * package.
 */
#include "suite/SuiteDialog.h"

#include "suite/SuiteTexts.h"

#include "platform/core/Presenter.h"

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QPushButton>

namespace qx::suite {

SuiteDialog::SuiteDialog(QWidget* parent) : QDialog(parent)
{
    setProperty("ModalResult", int(mrNone));
}

void SuiteDialog::done(int result)
{
    // A result set before closing, for example by a subclass, is kept; only an unset one is
    // derived from accept or reject.
    if (property("ModalResult").toInt() == mrNone)
        setProperty("ModalResult", result == QDialog::Accepted ? int(mrOk) : int(mrCancel));
    QDialog::done(result);
}

QList<QPair<DialogButton, QString>> SuiteDialog::buttonCaptions()
{
    // Each call builds a SuiteTexts, which loads the client settings anew.
    const SuiteTexts texts(QStringLiteral("SuiteDialog"));
    return {{mbOK, texts.text("sOK", QStringLiteral("确定"))},
            {mbCancel, texts.text("sCancel", QStringLiteral("取消"))}};
}

QDialogButtonBox* SuiteDialog::addOkCancel(QBoxLayout* layout)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    const QList<QPair<DialogButton, QString>> captions = buttonCaptions();
    // Relies on buttonCaptions listing OK first and Cancel second.
    buttons->button(QDialogButtonBox::Ok)->setText(captions[0].second);
    buttons->button(QDialogButtonBox::Cancel)->setText(captions[1].second);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    return buttons;
}

}  // namespace qx::suite
