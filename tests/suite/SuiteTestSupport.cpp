#include "SuiteTestSupport.h"

#include "auth/PasswordHash.h"
#include "core/SrvIS01S.h"
#include "demo/DemoData.h"
#include "platform/ClassRegistry.h"
#include "platform/Registry.h"
#include "suite/ProgIds.h"
#include "suite/SqlText.h"
#include "suite/SuiteRegistration.h"
#include "suite/SuiteSession.h"

#include <QApplication>
#include <QDir>
#include <QFile>

namespace qx::suite::test {

namespace {

class QtApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "suite_tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
};

[[maybe_unused]] const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

void writeText(const QString& path, const QString& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(text.toUtf8());
}

} // namespace

void SuiteTest::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    m_settings = server::DatabaseSettings::sqliteFile(m_dir.filePath("server.db"));
    m_direct = std::make_unique<server::Database>(m_settings);
    m_direct->migrate();
    server::loadDemoData(*m_direct, server::DemoOptions{qx::auth::kMinIterations});

    const server::DatabaseSettings settings = m_settings;
    ClassRegistry::registerClass(QString::fromLatin1(kServerProgId),
                                 [settings] { return std::make_shared<server::SrvIS01S>(settings); });
    registerSuiteClasses();

    QDir(m_dir.path()).mkpath("client");
    const QString registry = m_dir.filePath("registry.ini");
    writeText(registry, QStringLiteral("[HKEY_LOCAL_MACHINE\\Software\\QRX\\Stagehand]\nClientPath=%1\n").arg(clientPath()));
    m_oldRegistry = qgetenv("QX_REGISTRY");
    m_oldTemp = qgetenv("TMPDIR");
    qputenv("QX_REGISTRY", QFile::encodeName(registry));
    qputenv("TMPDIR", QFile::encodeName(m_dir.filePath("tmp")));
    QDir(m_dir.path()).mkpath("tmp");
    Registry::reload();
    writeClientConfig(QStringLiteral("[CodePage]\nUICodePage=936\n[Server Information]\nComputerName=127.0.0.1\n"));
}

void SuiteTest::TearDown()
{
    SuiteSession::makeCurrent(nullptr);
    ClassRegistry::unregisterClass(QString::fromLatin1(kServerProgId));
    for (const QString& id : suiteProgIds()) ClassRegistry::unregisterClass(id);
    qputenv("QX_REGISTRY", m_oldRegistry);
    qputenv("TMPDIR", m_oldTemp);
    Registry::reload();
}

QString SuiteTest::clientPath() const { return m_dir.filePath("client") + '/'; }

void SuiteTest::writeClientConfig(const QString& iniText) { writeText(clientPath() + "StagehandC.ini", iniText); }

Variant SuiteTest::connectedWorkCenter(const QString& user)
{
    const Variant centre = CreateOleObject(QString::fromLatin1(kWorkCenterProgId));
    call(centre, "Connect", {Variant::array({user, "DEMO", "DEMO"})});
    return centre;
}

Variant call(const Variant& object, const QString& member, VariantList args)
{
    return oleInvoke(object, member, std::move(args));
}

Variant prop(const Variant& object, const QString& name) { return oleGet(object, name); }

QStringList texts(const Variant& value)
{
    if (value.isEmpty()) return {QStringLiteral("(empty)")};
    return variantTexts(value);
}

} // namespace qx::suite::test
