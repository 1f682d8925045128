#pragma once
// A stand-in form for control tests: records the window messages it gets.

#include "platform/widgets/WindowMessages.h"

#include <QList>
#include <QWidget>

class RecordingForm : public QWidget, public qx::WindowMessageReceiver {
public:
    using QWidget::QWidget;

    bool windowMessage(qx::WindowMessage& message) override
    {
        received.append(message);
        return true;
    }

    QList<qx::WindowMessage> received;
};
