#pragma once
// Asks for the password of a login to an application server on another
// machine, when the work centre was given none: the user and the server are
// shown, the password is typed hidden. OK hands it back; it is kept only in
// memory, for the session's connection.

#include "suite/SuiteDialog.h"

class QLineEdit;

namespace qx::suite {

class PasswordWindow : public SuiteDialog {
    Q_OBJECT
public:
    PasswordWindow(const QString& user, const QString& server, QWidget* parent = nullptr);

    QLineEdit* passwordEdit() const { return m_password; }
    QString password() const;

private:
    QLineEdit* m_password;
};

}  // namespace qx::suite
