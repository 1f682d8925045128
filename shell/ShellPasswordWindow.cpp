#include "ShellPasswordWindow.h"

#include "platform/core/Presenter.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

ShellPasswordWindow::ShellPasswordWindow(const QString& user, const QString& server, QWidget* parent)
    : QDialog(parent), m_password(new QLineEdit(this))
{
    setObjectName(QStringLiteral("ShellPasswordWindow"));
    setWindowTitle(QStringLiteral("Log in"));
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Server:"), new QLabel(server, this));
    form->addRow(QStringLiteral("User:"), new QLabel(user, this));
    m_password->setObjectName(QStringLiteral("edPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("&Password:"), m_password);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
    m_password->setFocus();
}

QString ShellPasswordWindow::password() const
{
    return m_password->text();
}

void ShellPasswordWindow::done(int result)
{
    setProperty("ModalResult", result == QDialog::Accepted ? int(qx::mrOk) : int(qx::mrCancel));
    QDialog::done(result);
}
