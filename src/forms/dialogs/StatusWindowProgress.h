#pragma once
// The status window as the export's progress: the window shows the text and
// its gauge counts the records.

#include "export/ExportProgress.h"

#include <QPointer>

class QObject;
class TfrmShowStatus;

class StatusWindowProgress : public ExportProgress {
public:
    explicit StatusWindowProgress(QObject* owner);
    ~StatusWindowProgress() override;  // frees the window
    StatusWindowProgress(const StatusWindowProgress&) = delete;
    StatusWindowProgress& operator=(const StatusWindowProgress&) = delete;

    void ShowStatus(const QString& text, int min, int max) override;
    void StepStatus() override;
    void CloseStatus() override;

    TfrmShowStatus* Window() const;

private:
    QPointer<TfrmShowStatus> m_window;
};
