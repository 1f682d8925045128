#pragma once
// How the services' windows tell a person that something went wrong (a
// server that cannot be reached, a refused query): an error message through
// the presenter, then the negative answer the caller expects.

#include <QString>

namespace qx::suite {

void showFailure(const QString& caption, const QString& text);

}  // namespace qx::suite
