#pragma once
// Window messages registered by name: every caller asking for the same name
// (case-insensitive) gets the same number, from 0xC000 on, for the life of
// the process.

#include <QString>

namespace qx {

unsigned RegisterWindowMessage(const QString& name);

}  // namespace qx
