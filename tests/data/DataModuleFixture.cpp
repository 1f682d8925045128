/*
 * Sets up the shared test environment. ensureApplication makes sure a Qt application object
 * exists. HostInstallation writes a registry file and client settings into a temporary folder and
 * points QX_REGISTRY at it, while DemoDatabase migrates and seeds an SQLite file and can register
 * server classes on it. FakeServices logs every message and look-up call as text and answers from
 * hashes the test fills. Session joins a data module to those services and a TestHost under one
 * form object, and connect() must run before any server work.
 */
#include "DataModuleFixture.h"

#include "admin/DemoData.h"
#include "core/SrvIS01S.h"
#include "platform/core/Abort.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Presenter.h"
#include "platform/core/Registry.h"
#include "platform/wire/PasswordHash.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>

namespace datatest {

namespace {

void writeFile(const QString& path, const QString& text)
{
    // Creates the parent folders first, because the client folder does not exist yet when its
    // settings file is written.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // Throws so that a test whose files cannot be laid out stops, instead of running on a
    // half-built installation.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw std::runtime_error("cannot write test file");
    file.write(text.toUtf8());
}

QString keyText(const Variant& keys)
{
    QStringList parts;
    if (keys.isArray())
        for (const Variant& k : keys.toArray().toList()) parts << qx::varToStr(k);
    else
        parts << qx::varToStr(keys);
    // Formats keys for the call log: an array gives "[a,b]" and a scalar gives "[a]". For example,
    // keys {"5A","5101"} give "[5A,5101]".
    return '[' + parts.join(',') + ']';
}

QString firstKey(const Variant& keys)
{
    // A scalar or an empty array is converted whole. Otherwise only the element at the array's low
    // bound is used, so rows match on their first key alone.
    if (!keys.isArray() || keys.toArray().count() == 0) return qx::varToStr(keys);
    return qx::varToStr(keys.toArray().at(keys.toArray().lowBound()));
}

}  // namespace

void ensureApplication()
{
    // These are static because QCoreApplication keeps referring to argc and argv for its whole
    // life.
    static int argc = 1;
    static char name[] = "datamodule_tests";
    static char* argv[] = {name, nullptr};
    // Creates an application only when none exists, so every fixture shares one application.
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

HostInstallation::HostInstallation()
{
    ensureApplication();
    clientPath = dir.filePath("client") + '/';
    const QString registry = dir.filePath("registry.ini");
    writeFile(registry,
              QStringLiteral("[HKEY_LOCAL_MACHINE\\Software\\QRX\\Stagehand]\nClientPath=%1\n").arg(clientPath));
    writeFile(clientPath + "StagehandC.ini",
              "[Server Information]\nComputerName=127.0.0.1\nServerPort=211\n"
              "[Client Components]\nLangType=CHS\n[CodePage]\nUICodePage=936\nDBCodePage=936\n");
    // The registry is found through this variable, so the variable is set before reload reads the
    // file again.
    qputenv("QX_REGISTRY", registry.toUtf8());
    qx::Registry::reload();
}

QStringList HostInstallation::alertLog(const QString& tag) const
{
    // Reads today's file, e.g. Alert_X_20261207.log. A missing file gives an empty list, and lines
    // are split on CRLF with blank ones dropped.
    QFile file(logFolder() + "Alert_" + tag + '_' + QDate::currentDate().toString("yyyyMMdd") + ".log");
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split("\r\n", Qt::SkipEmptyParts);
}

HostInstallation& hostInstallation()
{
    // Built on the first call and kept for the whole process, so the temporary folder and
    // QX_REGISTRY stay valid for every test.
    static HostInstallation installation;
    return installation;
}

DemoDatabase::DemoDatabase()
{
    hostInstallation();
    m_settings = qx::server::DatabaseSettings::sqliteFile(m_dir.filePath("server.db"));
    m_direct = std::make_unique<qx::server::Database>(m_settings);
    // Migration must come first so the demo rows have their tables.
    m_direct->migrate();
    qx::server::loadDemoData(*m_direct, qx::server::DemoOptions{qx::auth::kMinIterations});
}

void DemoDatabase::registerServer() const
{
    // Copied so that the factory lambda owns its own settings.
    const qx::server::DatabaseSettings settings = m_settings;
    qx::ClassRegistry::registerClass(QString::fromLatin1(qx::server::kServerProgId),
                                     [settings] { return std::make_shared<qx::server::SrvIS01S>(settings); });
    qx::ClassRegistry::registerClass("PickWinS.Class1",
                                     [] { return std::make_shared<qx::DispatchObject>("PickWinS.Class1"); });
}

FakeServices::FakeServices(const QString& user) : userID(user) {}

void FakeServices::addRow(const QString& queryName, const QString& key, const VariantList& row)
{
    rows.insert(queryName.toUpper() + '|' + key, Variant::array(row));
}

QString FakeServices::takeMessages()
{
    const QString joined = messages.join(';');
    messages.clear();
    return joined;
}

int FakeServices::ShowMessage(const QString& type, const QString& msgId, const QStringList& args)
{
    // Records the type and id, plus ":" and the "|"-joined arguments when there are any. For
    // example, ("E","000001",{"会计科目"}) becomes "E000001:会计科目".
    messages << type + msgId + (args.isEmpty() ? QString() : ':' + args.join('|'));
    int answer = qx::mrOk;
    // Queued answers are used in order, and with none queued the answer is OK.
    if (!answers.empty()) {
        answer = answers.front();
        answers.pop_front();
    }
    // A warning answered with anything but OK aborts silently, so the tests see a cancelled
    // warning as qx::EAbort.
    if (type == "W" && answer != qx::mrOk) qx::Abort();
    return answer;
}

bool FakeServices::CheckValue(const QString& queryName, const QString& mode, Variant& result, const Variant& keys)
{
    calls << QStringLiteral("CheckValue %1 %2 %3").arg(queryName, mode, keyText(keys));
    // Only the first key selects the row, although all keys are logged. A miss returns false and
    // leaves result untouched.
    const QString key = queryName.toUpper() + '|' + firstKey(keys);
    if (!rows.contains(key)) return false;
    result = rows.value(key);
    return true;
}

bool FakeServices::QueryData(const QString& table, const QString& queryNo, Variant& result, const Variant& keys)
{
    calls << QStringLiteral("QueryData %1 %2 %3").arg(table, queryNo, keyText(keys));
    const QString key = table.toUpper() + '|' + queryNo;
    if (!queryAnswers.contains(key)) return false;
    result = queryAnswers.value(key);
    return true;
}

Variant FakeServices::CallCounter(const QString& name, const Variant& params)
{
    calls << QStringLiteral("CallCounter %1 %2").arg(name, keyText(params));
    return counterAnswers.value(name.toLower());
}

QString TestHost::LanguageText(const QString& section, const QString& key, const QString& defaultText) const
{
    // The English language file of this stand-in names only the creator.
    if (section == "TdmRadical" && key == "sCreator") return QStringLiteral("Creator");
    return defaultText;
}

Session::Session(const QString& user) : services(user)
{
    dm = new TdmTestMain(&form);
    dm->SetServices(&services);
    dm->SetHost(&host);
}

Session::~Session()
{
    // Runs before host, services and form are destroyed, so the module never outlives what it
    // points to.
    qx::freeComponent(dm);
}

bool Session::connect()
{
    const bool connected = dm->ConnectServer();
    dm->SetDateFormat(services.GetSysValue("SYS001").toInt(), services.GetSysValue("SYS002"));
    return connected;
}

}  // namespace datatest
