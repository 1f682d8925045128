#pragma once
// The presenter of the running product: real Qt dialogs and modal loops.

#include "platform/core/Presenter.h"

namespace qx {

class QtPresenter : public Presenter {
public:
    int showMessage(const MessageRequest& request) override;
    int showModal(QWidget* window) override;
    bool shellExecute(const QString& verb, const QString& path) override;
};

}  // namespace qx
