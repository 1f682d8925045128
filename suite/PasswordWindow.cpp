/*
 * Shows the server and user as fixed labels with a hidden password field under them, and returns
 * the typed text through password().
 */
#include "suite/PasswordWindow.h"

#include "suite/SuiteTexts.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace qx::suite {

PasswordWindow::PasswordWindow(const QString& user, const QString& server, QWidget* parent)
    : SuiteDialog(parent), m_password(new QLineEdit(this))
{
    setObjectName(QStringLiteral("PasswordWindow"));
    const SuiteTexts texts(QStringLiteral("PasswordWindow"));
    // Each text comes from the SuiteTexts section "PasswordWindow", with the Chinese default when
    // no entry is found.
    setWindowTitle(texts.text("sCaption", QStringLiteral("登录应用服务器")));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(texts.text("sServer", QStringLiteral("服务器:")), new QLabel(server, this));
    form->addRow(texts.text("sUser", QStringLiteral("用户:")), new QLabel(user, this));
    m_password->setEchoMode(QLineEdit::Password);
    auto* caption = new QLabel(texts.text("sPassword", QStringLiteral("密码(&P):")), this);
    // The "&P" in the caption gives Alt+P, which moves focus to the password edit.
    caption->setBuddy(m_password);
    form->addRow(caption, m_password);
    layout->addLayout(form);
    addOkCancel(layout);
    m_password->setFocus();
}

QString PasswordWindow::password() const
{
    return m_password->text();
}

}  // namespace qx::suite
