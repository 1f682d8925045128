#pragma once
// How the framework's dialogs reach the code-page converter of a form: a
// framework form's QxConverter, else a component of that name the form
// owns. A form without one shows its design-time texts unconverted.

class QObject;
class QString;
class TCodeConverter;

TCodeConverter* FormConverter(const QObject* form);

// A design-time (GB) text for the form's interface.
QString DialogText(const QObject* form, const QString& designText);
