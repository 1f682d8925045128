#pragma once
// The file of the loaded module (shared library or program) that contains a
// given address: what a library asks to find its own file name.

#include <QString>

namespace qx {

// Absolute path of the module containing address; empty when unknown.
// Symbolic links are kept as they are, so the name is the one loaded.
QString moduleFileName(const void* address);

}  // namespace qx
