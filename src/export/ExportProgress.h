#pragma once
// What a long export tells the person waiting: a text with a range, one
// step per record, and the end. The status window implements it; without
// one, the export runs silently.

#include <QString>

class ExportProgress {
public:
    virtual ~ExportProgress() = default;
    // Min = Max = 0 shows the text alone, without a gauge.
    virtual void ShowStatus(const QString& text, int min, int max) = 0;
    virtual void StepStatus() = 0;
    virtual void CloseStatus() = 0;
};
