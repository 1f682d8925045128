#pragma once
// The Qt message box the presenter shows for a MessageRequest, built apart
// from running it so that its buttons, captions and font can be checked.

#include "platform/core/Presenter.h"

#include <QHash>
#include <QMessageBox>

#include <memory>

class QAbstractButton;

namespace qx {

struct BuiltMessageBox {
    std::unique_ptr<QMessageBox> box;
    QHash<QAbstractButton*, int> results;  // each button's modal result
};

BuiltMessageBox buildMessageBox(const MessageRequest& request, QWidget* parent = nullptr);

// The family to draw the dialog with: fontName when it is installed, else
// an installed family for the character set's script (134 Simplified, 136
// Traditional Chinese), else fontName for the desktop to substitute.
QString messageFontFamily(const QString& fontName, int charset);

}  // namespace qx
