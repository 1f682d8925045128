#pragma once
// A client of the daemon as the screen is one: a socket connection logged in
// as a demo user, calling the application server object.

#include "platform/wire/DataPacket.h"
#include "platform/wire/SocketConnection.h"

namespace qx::server::test {

class RemoteClient {
public:
    RemoteClient(const QString& address, quint16 port, const QString& user = QStringLiteral("ADMIN"),
                 const QString& password = QStringLiteral("admin"));
    // Raises DispatchError when the call or the connection fails.
    ApplyResult apply(const QString& provider, const Delta& delta);
    Variant call(const QString& member, VariantList args);
    // Every row of a provider under a condition, as the screen opens it.
    DataPacket open(const QString& provider, const QString& condition);

private:
    SocketConnection m_connection;
    DispatchPtr m_server;
};

// The voucher-setting fields of the main provider, for deltas of new rows.
QList<FieldDef> voucherSettingFields();
// A new voucher setting of document type 5A with this four-character number.
DeltaRecord newVoucherSetting(const QString& number);
// `count` of them, numbered from 0000 on: a large apply.
Delta manyNewSettings(int count);

}  // namespace qx::server::test
