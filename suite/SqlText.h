#pragma once
// Building select texts for the server from templates and caller values.
// Values are only ever written as quoted literals (inner quotes doubled): the
// server's grammar reads them back and binds them as parameters.
//
// Template placeholders:
//   {n}    the n-th value (from 0) as a literal
//   {n%}   the n-th value followed by "%" as a literal (a prefix pattern)
//   {n+}   the values from the n-th on, as literals separated by ","
// A value the template needs but the caller did not give raises DispatchError.

#include "platform/core/Variant.h"

#include <QStringList>

namespace qx::suite {

QString fillQueryText(const QString& templateText, const QStringList& values);
// A name fit to stand in a text as a table or column name.
bool isPlainIdentifier(const QString& name);

// The texts of a value: the elements of a 1-D array, or the value itself.
// Code-page texts are decoded, Empty and Null give "", nested arrays raise
// DispatchError.
QStringList variantTexts(const Variant& value);
QString variantText(const Variant& value);

}  // namespace qx::suite
