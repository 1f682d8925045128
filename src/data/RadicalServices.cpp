// The radical data module's services and login, and the services the
// form's brokers provide.

#include "data/RadicalCD.h"

#include "settings/Brokers.h"

using qx::Variant;

namespace {

// The default button of the messages: "OK" in the brokers' button-name table.
constexpr int kOkButton = 2;

// The suite's services as the brokers reach them.
class TBrokersDataServices : public TDataServices {
public:
    explicit TBrokersDataServices(TBrokers* brokers) : m_brokers(brokers) {}

    QString UserID() const override { return m_brokers->UserID(); }
    QString CompanyCode() const override { return m_brokers->CompanyCode(); }
    QString ProgramCode() const override { return m_brokers->ProgramCode(); }
    QString ThirdLogin() const override { return m_brokers->ThirdLogin(); }
    bool ProgramFlag() const override { return m_brokers->ProgramFlagY(); }
    QString GetSysValue(const QString& name) const override { return m_brokers->GetSysValue(name); }
    void SetSysValue(const QString& name, const QString& value) override { m_brokers->SetSysValue(name, value); }
    int ShowMessage(const QString& type, const QString& msgId, const QStringList& args) override
    {
        return m_brokers->ShowMessage(type, msgId, kOkButton, true, args);
    }
    bool CheckValue(const QString& queryName, const QString& mode, Variant& result, const Variant& keys) override
    {
        return m_brokers->CheckValue(queryName, mode, result, keys);
    }
    bool QueryData(const QString& table, const QString& queryNo, Variant& result, const Variant& keys) override
    {
        return m_brokers->QueryData(table, queryNo, result, keys);
    }
    Variant CallCounter(const QString& name, const Variant& params) override
    {
        return m_brokers->CallCounter(name, params);
    }

private:
    TBrokers* m_brokers;
};

}  // namespace

void TdmRadical::SetBrokers(TBrokers* brokers)
{
    FBrokers = brokers;
    m_brokerServices = brokers ? std::make_unique<TBrokersDataServices>(brokers) : nullptr;
    FServices = m_brokerServices.get();
}
