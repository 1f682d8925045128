#pragma once
// Small variant helpers and the conversion of variant texts between Unicode
// and a byte code page (936 towards the application server).

#include "platform/core/Variant.h"

#include <QByteArray>
#include <QString>

qx::Variant VarIIf(bool condition, const qx::Variant& whenTrue, const qx::Variant& whenFalse);

// True when the variant is unassigned or Null.
bool VarIsEmptyOrNull(const qx::Variant& value);

// Unicode text to the bytes of the code page; the system's code page when
// the wanted one gives nothing.
QByteArray WideToCodePage(const QString& text, int codePage);
// Bytes of the code page to Unicode; the system's code page when the wanted
// one gives nothing.
QString CodePageToWide(const QByteArray& text, int codePage);

// A copy of the value with its texts as code-page texts (qx::CodePageText).
// A text value is converted directly; a one-dimensional array element by
// element, nested arrays recursively; a two-dimensional array over both
// dimensions without going into nested arrays. Inside arrays only Unicode
// texts are converted; every other value is copied as it is. A failure is
// written to the alert log ("libstrs") and gives the unconverted copy.
qx::Variant VarToCodePage(const qx::Variant& value, int codePage);

// The mirror image: code-page texts read with the given code page become
// Unicode texts. A Unicode text value is already converted and stays as it
// is.
qx::Variant VarFromCodePage(const qx::Variant& value, int codePage);
