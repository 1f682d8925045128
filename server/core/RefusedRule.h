#pragma once
// A stored colour condition or user-defined field formula that the SQL
// grammar refuses: how the administrator finds it, and why.

#include <QString>

namespace qx::server {

struct RefusedRule {
    QString name;
    QString reason;
};

}  // namespace qx::server
