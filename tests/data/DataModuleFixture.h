#pragma once
// Shared set-up of the data module tests: a host installation in a
// temporary folder (registry file, client folder, "StagehandC.ini" naming
// the local machine), a fresh demo database behind the in-process
// application server "SrvIS01S.Class1", the suite's services as a recording
// stand-in, a form stand-in, and a data module on "pvdMain" as the
// voucher-setting module makes it.

#include "data/BaseCD.h"
#include "data/DataModuleHost.h"
#include "data/DataServices.h"

#include "core/Database.h"
#include "core/ServerConfig.h"

#include <gtest/gtest.h>
#include <QHash>
#include <QObject>
#include <QTemporaryDir>

#include <deque>
#include <memory>

namespace datatest {

using qx::Variant;
using qx::VariantList;

// The host installation of the whole test program (one per process: the
// registry is read through a process-wide file).
struct HostInstallation {
    QTemporaryDir dir;
    QString clientPath;  // ends in "/"
    HostInstallation();
    QString logFolder() const { return clientPath + "Log/"; }
    // Lines of today's alert log of the tag.
    QStringList alertLog(const QString& tag) const;
};
HostInstallation& hostInstallation();

// A fresh demo database in its own temporary folder.
class DemoDatabase {
public:
    DemoDatabase();
    const qx::server::DatabaseSettings& settings() const { return m_settings; }
    qx::server::Database& direct() { return *m_direct; }
    // Makes "SrvIS01S.Class1" (and the look-up server "PickWinS.Class1") of
    // this process servers on this database.
    void registerServer() const;

private:
    QTemporaryDir m_dir;
    qx::server::DatabaseSettings m_settings;
    std::unique_ptr<qx::server::Database> m_direct;
};

// The suite's services: the login, system values, messages (recorded as
// "<type><id>" followed by ":" and the arguments joined by "|"), the
// validator's look-ups from tables the test fills, and counter functions.
class FakeServices : public TDataServices {
public:
    FakeServices(const QString& user = QStringLiteral("ADMIN"));

    QString userID;
    QString companyCode = QStringLiteral("DEMO");
    QString programCode = QStringLiteral("KPVI42");
    QString thirdLogin = QStringLiteral("DEMO");
    QHash<QString, QString> sysValues;  // by upper-case name
    QStringList messages;
    std::deque<int> answers;                 // results for the next messages
    QHash<QString, Variant> rows;            // "QUERY|key" -> row
    QHash<QString, Variant> queryAnswers;    // "TABLE|no" -> answer
    QHash<QString, Variant> counterAnswers;  // by lower-case name
    QStringList calls;                       // "CheckValue QUERY MODE [keys]" ...

    void addRow(const QString& queryName, const QString& key, const VariantList& row);
    QString takeMessages();

    QString UserID() const override { return userID; }
    QString CompanyCode() const override { return companyCode; }
    QString ProgramCode() const override { return programCode; }
    QString ThirdLogin() const override { return thirdLogin; }
    bool ProgramFlag() const override { return false; }
    QString GetSysValue(const QString& name) const override { return sysValues.value(name.toUpper()); }
    void SetSysValue(const QString& name, const QString& value) override { sysValues.insert(name.toUpper(), value); }
    int ShowMessage(const QString& type, const QString& msgId, const QStringList& args) override;
    bool CheckValue(const QString& queryName, const QString& mode, Variant& result, const Variant& keys) override;
    bool QueryData(const QString& table, const QString& queryNo, Variant& result, const Variant& keys) override;
    Variant CallCounter(const QString& name, const Variant& params) override;
};

// The form as the data modules see it.
struct TestHost : TDataModuleHost {
    int formState = 0;
    bool requiredFilled = true;
    int recordChanges = 0;
    QStringList notices;  // about the connection
    QString LanguageText(const QString& section, const QString& key, const QString& defaultText) const override;
    int FormState() const override { return formState; }
    bool CheckRequiredFields(qx::ClientDataSet&) override { return requiredFilled; }
    void RecordChanged() override { ++recordChanges; }
    void ConnectionNotice(const QString& text) override { notices << text; }
};

// The voucher-setting module's data module, as far as these tests need it.
class TdmTestMain : public TdmBase {
public:
    explicit TdmTestMain(QObject* owner = nullptr) : TdmBase(owner)
    {
        cdsMain->setProviderName(QStringLiteral("pvdMain"));
    }
};

// A login to the demo company: services, host and data module, owned by a
// form stand-in; not connected until connect().
class Session {
public:
    explicit Session(const QString& user = QStringLiteral("ADMIN"));
    ~Session();
    // ConnectServer; the date format of the demo company (1, "/").
    bool connect();
    QObject form;
    FakeServices services;
    TestHost host;
    TdmTestMain* dm = nullptr;
};

// The process needs an application object for the SQL driver.
void ensureApplication();

}  // namespace datatest
