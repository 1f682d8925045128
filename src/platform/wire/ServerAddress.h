#pragma once
// One application server of the client configuration's server list, and
// how long one fail-over between them may try (FailoverLink).

#include <QString>

namespace qx {

struct ServerAddress {
    QString address;
    quint16 port = 0;
    QString describe() const { return QStringLiteral("%1:%2").arg(address).arg(port); }
};

inline constexpr int kDefaultFailoverTimeLimitMs = 15000;

}  // namespace qx
