#pragma once
// A server object seen through a log of the calls made on it, each passed on
// to it unchanged: over a connection, one call is one round trip.

#include "platform/core/Dispatch.h"

#include <QStringList>

namespace qxtest {

class CallLog : public qx::Dispatch {
public:
    explicit CallLog(qx::DispatchPtr server) : m_server(std::move(server)) {}

    QString className() const override { return m_server->className(); }
    bool hasMember(const QString& name) const override
    {
        calls << QStringLiteral("hasMember ") + name;
        return m_server->hasMember(name);
    }
    qx::Variant invoke(const QString& name, qx::VariantList& args) override
    {
        calls << name;
        return m_server->invoke(name, args);
    }
    qx::Variant getProperty(const QString& name, const qx::VariantList& index = {}) override
    {
        calls << QStringLiteral("get ") + name;
        return m_server->getProperty(name, index);
    }
    void setProperty(const QString& name, const qx::Variant& value) override
    {
        calls << QStringLiteral("set ") + name;
        m_server->setProperty(name, value);
    }

    // Member names; "hasMember", "get" and "set" mark the other kinds of call.
    mutable QStringList calls;

private:
    qx::DispatchPtr m_server;
};

}  // namespace qxtest
