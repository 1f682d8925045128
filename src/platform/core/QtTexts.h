#pragma once
// The texts the Qt library draws itself (the file chooser's labels, buttons
// and columns, the platform's standard buttons, the command-line parser's
// messages) in the interface language: the language package "QtTexts" of
// the installation, whose entries name the library's context and text
// (languagePackageSourceTexts). A text the package lacks stays the
// library's English.

#include <QString>

namespace qx {

// Makes the package of the installation folder ("/"-ended) for the interface
// code page translate the library's texts from now on, in place of the one
// used before (installing is skipped when it is the same package).
void useQtTexts(const QString& clientPath, int uiCodePage);

}  // namespace qx
