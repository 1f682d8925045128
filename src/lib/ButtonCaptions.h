#pragma once
// Chinese captions of the standard message-dialog buttons, for message boxes
// the library builds itself.

#include <QString>

// The caption of the button named "Yes", "No", "OK", "Cancel", "Abort",
// "Retry", "Ignore", "All", "NoToAll", "YesToAll" or "Help" (exact,
// case-sensitive); any other name is returned unchanged.
QString ButtonCaption(const QString& name);
