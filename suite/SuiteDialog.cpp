#include "suite/SuiteDialog.h"

#include "platform/core/Presenter.h"

#include <QBoxLayout>
#include <QDialogButtonBox>

namespace qx::suite {

SuiteDialog::SuiteDialog(QWidget* parent) : QDialog(parent)
{
    setProperty("ModalResult", int(mrNone));
}

void SuiteDialog::done(int result)
{
    if (property("ModalResult").toInt() == mrNone)
        setProperty("ModalResult", result == QDialog::Accepted ? int(mrOk) : int(mrCancel));
    QDialog::done(result);
}

QDialogButtonBox* SuiteDialog::addOkCancel(QBoxLayout* layout)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    return buttons;
}

}  // namespace qx::suite
