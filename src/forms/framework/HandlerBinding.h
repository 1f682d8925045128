#pragma once
// The forms bind their controls' events to published handlers by name; a
// handler renamed or removed would leave its menu item or button silently
// dead. These bind or fail loudly: the failure goes to the alert log and
// the form's construction ends with an error, so that every test that makes
// the form finds it.

#include <QString>

class QObject;

// qx::bindHandler, or std::logic_error naming the component and handler.
void BindHandler(QObject* Component, const char* Signal, QObject* Target, const QString& HandlerName);
// qx::bindHandlerByName (the handler Name + Event), or std::logic_error.
void BindHandlerByName(QObject* Component, const char* Signal, const QString& Event, QObject* Target);
