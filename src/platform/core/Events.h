#pragma once
// Event handler types of designed components. Handlers are plain callables so
// that an owner (or a host's controller) can save a component's handler,
// install its own and chain to the saved one.

#include <functional>

class QObject;

namespace qx {

// What a closing window does once its close handlers have run.
enum CloseAction { caNone, caHide, caFree, caMinimize };

using NotifyEvent = std::function<void(QObject* Sender)>;
using CloseEvent = std::function<void(QObject* Sender, CloseAction& Action)>;
using CloseQueryEvent = std::function<void(QObject* Sender, bool& CanClose)>;

}  // namespace qx
