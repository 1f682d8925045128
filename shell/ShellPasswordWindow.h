#pragma once
// Asks for the password of the shell's login when the application server is
// on another machine: the user and the server are shown, the password is
// typed hidden. OK hands it back; the shell keeps it in memory only.

#include <QDialog>

class QLineEdit;

class ShellPasswordWindow : public QDialog {
    Q_OBJECT
public:
    ShellPasswordWindow(const QString& user, const QString& server, QWidget* parent = nullptr);

    QLineEdit* passwordEdit() const { return m_password; }
    QString password() const;
    // The presenter reads the modal result from the "ModalResult" property.
    void done(int result) override;

private:
    QLineEdit* m_password;
};
