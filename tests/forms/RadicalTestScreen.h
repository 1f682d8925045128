#pragma once
// A small screen on the radical form for its tests: an edit, a button edit
// and a grid, a data module of the voucher-setting kind, and a record of
// every function-key hook it was asked to run.

#include "forms/framework/RadicalCF.h"

#include <QLineEdit>
#include <QList>
#include <QPointer>

class TFDBGrid;
class TQxBtnDBEdit;

struct TKeyCall {
    int hook = 0;     // 2, 3, 4 or 11
    quint16 key = 0;  // the key code handed over
    QWidget* control = nullptr;
    quint8 lookupState = 0;  // the look-up state during the call
};

class TfrmRadicalTest : public TfrmRadical {
    Q_OBJECT

public:
    // hosted: the screen runs from the module library (no standalone start).
    explicit TfrmRadicalTest(bool withDataModule = true);

    QLineEdit* edFirst = nullptr;
    QLineEdit* edSecond = nullptr;
    TQxBtnDBEdit* edLookup = nullptr;
    TFDBGrid* gdHead = nullptr;

    QList<TKeyCall> keyCalls;
    // What DoF2Key gives as the opening parameter while the look-up window asks.
    qx::Variant openParamToGive;
    qx::Variant returnSeen;

    void DoF2Key(quint16& Key, QWidget* Control) override;
    void DoF3Key(quint16& Key, QWidget* Control) override;
    void DoF4Key(quint16& Key, QWidget* Control) override;
    void DoF11Key(quint16& Key, QWidget* Control) override;
    TDataModuleClass DataModuleClass() const override;

    static QString modulePath();

private:
    void record(int hook, quint16 key, QWidget* control);
    bool m_withDataModule;
};

// The application and the host installation of the test program.
void ensureRadicalTestApplication();

// Sends a key press to the widget as the keyboard would.
void pressKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {});

// Shows the screen and makes it the active window.
void showActive(QWidget* screen);
