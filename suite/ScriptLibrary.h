#pragma once
// Simplified and traditional Chinese forms through the conversion library
// Qxlanguage.so (found beside this library, else on the loader's path),
// loaded on first use and kept for the process. Without the library, or
// when it fails, a text stays as it is and the reason goes to the log once.

#include <QString>

namespace qx::suite {

QString toTraditionalForms(const QString& text);
QString toSimplifiedForms(const QString& text);

}  // namespace qx::suite
