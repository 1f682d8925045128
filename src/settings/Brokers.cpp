#include "settings/Brokers.h"

#include "platform/Component.h"

TBrokers::TBrokers(QObject* owner)
{
    qx::setOwner(this, owner);
}

TBrokers::~TBrokers() = default;
