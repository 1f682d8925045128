#pragma once
// TfrmShowStatus: the modeless window that tells the user what a long
// operation (an export) is doing, with a gauge when the steps are counted.

#include "forms/framework/QXForm.h"

class TDialogBevel;
class TDialogLabel;
class TGauge;

class TfrmShowStatus : public TQXForm {
    Q_OBJECT

public:
    explicit TfrmShowStatus(QObject* Owner = nullptr);
    ~TfrmShowStatus() override;

    // Shows Text as caption and label; Min..Max counted steps show the
    // gauge at Min, Min = Max = 0 shows the text alone. The window is
    // painted at once, since the caller keeps the event loop busy.
    Q_INVOKABLE void ShowStatus(const QString& Text, int Min, int Max);
    // One step further, never past the maximum.
    Q_INVOKABLE void StepStatus();
    Q_INVOKABLE void CloseStatus();

    TDialogBevel* Bevel1 = nullptr;
    TGauge* StatusBar = nullptr;
    TDialogLabel* Label1 = nullptr;

private:
    void createComponents();
};
