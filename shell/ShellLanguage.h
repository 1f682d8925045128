#pragma once
// The shell's own texts in the interface language: the package
// "<window>" under the installation's MultiLanguage folder for the
// interface code page of "StagehandC.ini" ([CodePage] UICodePage, 936 when
// the file names none). The installation is known from the registry before
// anything else, the command line included, so one run speaks one language
// throughout. The shell is designed in English, which stays where there is
// no installation or its package says nothing.

#include <QString>

// The text of id in the window's package; `designed` when there is none.
QString shellText(const QString& window, const char* id, const QString& designed);

// A message of the shell (its package "Stagehand"), "%1"... filled by the
// caller.
QString shellMessage(const char* id, const char* designed);

// A reason the application server gave (a missing database, a refused
// login), worded by the package "ServerTexts" where it knows the text; the
// server's own words otherwise. Values inside ("%1") are kept.
QString shellServerText(const QString& text);

// Lets the Qt library's own texts (the command-line parser's, the standard
// buttons') follow the interface language as well.
void useShellQtTexts();
