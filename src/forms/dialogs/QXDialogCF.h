#pragma once
// TfrmQXDialog: the base of the framework's modal dialogs. It is owned by
// a maintenance screen, whose brokers, date format and caption it takes on
// creation; F2, F3 and F4 (and the look-up buttons' messages WM_USER + 10
// to 12) reach the DoF2Key..DoF4Key hooks with the control concerned, and
// Enter moves to the next control except in memos and grids.

#include "forms/framework/QXForm.h"

#include <QtGlobal>

class TBrokers;

class TfrmQXDialog : public TQXForm {
    Q_OBJECT

public:
    // The owner is the screen the dialog serves (normally a TfrmRadical).
    explicit TfrmQXDialog(QObject* Owner = nullptr);
    ~TfrmQXDialog() override;

    qint32 DateFormat() const { return FDateFormat; }
    QString DateSeparator() const { return FDateSeparator; }
    // The owner screen's brokers; not owned.
    TBrokers* Brokers() const { return FBrokers; }

    // The look-up keys. By default each focuses Control when it can take
    // the focus; dialogs with look-ups override them.
    virtual void DoF2Key(quint16& Key, QWidget* Control);
    virtual void DoF3Key(quint16& Key, QWidget* Control);
    virtual void DoF4Key(quint16& Key, QWidget* Control);

protected:
    void FormCreate(QObject* Sender) override;
    void FormShow(QObject* Sender) override;
    // Previewed before the focused control: F2..F4 reach the look-up
    // hooks; Enter moves to the next control except in memos and grids.
    void FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) override;
    void FormKeyPress(QObject* Sender, QChar& Key) override;

    bool windowMessage(qx::WindowMessage& message) override;

private:
    void takeOwnerSettings();
    void showComboDisplayTexts();

    qint32 FDateFormat = 0;
    QString FDateSeparator;
    TBrokers* FBrokers = nullptr;
};

// What the look-up keys do by default: focus the control when it can take
// the focus.
void FocusWhenPossible(QWidget* Control);
