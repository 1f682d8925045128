#pragma once
// The shell's own texts in the interface language: the package
// "<window>" under the installation's MultiLanguage folder for the
// interface code page of "StagehandC.ini" ([CodePage] UICodePage); the
// shell is designed in English, which stays where a package says nothing.

#include <QString>

// The text of id in the window's package; `designed` when there is none.
QString shellText(const QString& window, const char* id, const QString& designed);
