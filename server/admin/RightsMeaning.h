#pragma once
// A stored rights text in words, as the screen and the server judge it: the
// commands it grants, whose records the user may change, delete and print,
// and what the user may do with the two amount groups.

#include <QString>

namespace qx::server::admin {

QString rightsMeaning(const QString& rights);

}  // namespace qx::server::admin
