/*
 * Builds the login dialog: the server and user appear as plain labels, the password goes into a
 * field that hides what is typed, and OK and Cancel are wired to accept and reject. After the
 * modal run the caller reads the password through password(). done() records the outcome in a
 * property the presenter reads.
 */
#include "ShellPasswordWindow.h"

#include "ShellLanguage.h"

#include "platform/core/Presenter.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

ShellPasswordWindow::ShellPasswordWindow(const QString& user, const QString& server, QWidget* parent)
    : QDialog(parent), m_password(new QLineEdit(this))
{
    setObjectName(QStringLiteral("ShellPasswordWindow"));
    // Each text is looked up under the window's name and an id, with the designed English text
    // passed along.
    const auto text = [](const char* id, const char* designed) {
        return shellText(QStringLiteral("ShellPasswordWindow"), id, QString::fromLatin1(designed));
    };
    setWindowTitle(text("sCaption", "Log in"));
    auto* form = new QFormLayout(this);
    form->addRow(text("sServer", "Server:"), new QLabel(server, this));
    form->addRow(text("sUser", "User:"), new QLabel(user, this));
    m_password->setObjectName(QStringLiteral("edPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    form->addRow(text("sPassword", "&Password:"), m_password);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(text("sOK", "OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(text("sCancel", "Cancel"));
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
    // Accepted becomes qx::mrOk and any other result becomes qx::mrCancel; the property is set
    // before QDialog::done ends the modal run, so it is already there when the run returns.
    setProperty("ModalResult", result == QDialog::Accepted ? int(qx::mrOk) : int(qx::mrCancel));
    QDialog::done(result);
}
