/*
 * Drives the daemon over its socket the way a screen does: the constructor connects and logs in,
 * and every member then invokes named methods on the application server object. apply sends a
 * delta through AS_ApplyUpdates. open first calls AS_DataRequest and then reads the rows with
 * AS_GetRecords. The free helpers build a delta of new voucher settings for large applies.
 */
#include "RemoteClient.h"

#include "server/ServerTestSupport.h"

namespace qx::server::test {

RemoteClient::RemoteClient(const QString& address, quint16 port, const QString& user, const QString& password)
{
    m_connection.setAddress(address);
    m_connection.setPort(port);
    m_connection.setUserName(user);
    m_connection.setPassword(password);
    m_server = m_connection.AppServer();
    VariantList login{loginArray(user)};
    // Any result other than 0 from Connect throws DispatchError, so no client exists without a
    // session.
    if (m_server->invoke(QStringLiteral("Connect"), login).toInt() != 0)
        throw DispatchError(QStringLiteral("the server did not take the login of %1").arg(user));
}

ApplyResult RemoteClient::apply(const QString& provider, const Delta& delta)
{
    VariantList args{provider, delta.toVariant(), 0};
    return ApplyResult::fromVariant(m_server->invoke(QStringLiteral("AS_ApplyUpdates"), args));
}

Variant RemoteClient::call(const QString& member, VariantList args)
{
    return m_server->invoke(member, args);
}

DataPacket RemoteClient::open(const QString& provider, const QString& condition)
{
    VariantList request{provider, Variant::array({condition, Variant()})};
    // The answer to this request is discarded; the rows are read by the AS_GetRecords call that
    // follows.
    m_server->invoke(QStringLiteral("AS_DataRequest"), request);
    VariantList fetch{provider, -1, true};
    return DataPacket::fromVariant(m_server->invoke(QStringLiteral("AS_GetRecords"), fetch));
}

QList<FieldDef> voucherSettingFields()
{
    return {FieldDef{"MB001", FieldType::String, 2, true, false, true},
            FieldDef{"MB002", FieldType::String, 4, true, false, true},
            FieldDef{"MB020", FieldType::String, 1, true, false, true}, FieldDef{"MB019", FieldType::String, 255},
            FieldDef{"FLAG", FieldType::Float}};
}

DeltaRecord newVoucherSetting(const QString& number)
{
    // The values follow the five fields of voucherSettingFields in order, ending with FLAG 1.0.
    return DeltaRecord{UpdateKind::Insert, {}, {"5A", number, "5", QStringLiteral("新增 %1").arg(number), 1.0}};
}

Delta manyNewSettings(int count)
{
    Delta delta{voucherSettingFields(), {}};
    for (int i = 0; i < count; ++i)
        delta.records << newVoucherSetting(QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')));
    return delta;
}

}  // namespace qx::server::test
