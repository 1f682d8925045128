#pragma once
// The plain controls the framework's small dialogs are designed with: a
// label, a push button that ends a modal form with its ModalResult, a panel
// and a bevel. Each publishes its texts under the designed names (Caption)
// so that the code-page converter and the language files reach them.

#include <QFrame>
#include <QLabel>
#include <QPushButton>

class QShortcut;

class TDialogLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ text WRITE setText)
    Q_PROPERTY(QFont Font READ font WRITE setFont)

public:
    explicit TDialogLabel(QWidget* parent = nullptr);
};

class TDialogButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ text WRITE setText)
    Q_PROPERTY(QString Hint READ toolTip WRITE setToolTip)
    Q_PROPERTY(QFont Font READ font WRITE setFont)
    Q_PROPERTY(bool Default READ isDefault WRITE setDefault)
    Q_PROPERTY(bool Cancel READ Cancel WRITE SetCancel)
    Q_PROPERTY(int ModalResult READ ModalResult WRITE SetModalResult)

public:
    explicit TDialogButton(QWidget* parent = nullptr);

    // Esc anywhere in the button's window presses a cancel button.
    bool Cancel() const { return m_cancel != nullptr; }
    void SetCancel(bool cancel);
    // A click hands a non-zero result to the window, which ends it when
    // the window runs modally.
    int ModalResult() const { return m_modalResult; }
    void SetModalResult(int result) { m_modalResult = result; }

private:
    void passResultToWindow();

    int m_modalResult = 0;
    QShortcut* m_cancel = nullptr;
};

class TDialogPanel : public QFrame {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)

public:
    explicit TDialogPanel(QWidget* parent = nullptr);
    // Designed panels usually carry no text; kept for the language files.
    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption) { m_caption = caption; }

private:
    QString m_caption;
};

// A sunken frame grouping the controls drawn over it.
class TDialogBevel : public QFrame {
    Q_OBJECT

public:
    explicit TDialogBevel(QWidget* parent = nullptr);
};
