/*
 * Drives a screen module under test. It prepares a runtime folder with a setup script and its
 * SQLite server database, loads a controller from a shared library, logs it in and shows its form.
 * Helpers then send keys, find controls by name, read published properties and data-set rows, and
 * query or change the database. SetUp creates the QApplication that every widget call needs.
 * TearDown frees the controller, and form stays null when the screen closes itself on showing.
 * Each database helper opens and closes its own named SQLite connection around a single call.
 */
#include "ScreenSession.h"

#include "ModuleLoader.h"
#include "ShellSession.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Component.h"
#include "platform/core/Dispatch.h"
#include "platform/core/IniFile.h"
#include "platform/core/LoginPassword.h"
#include "platform/core/Registry.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QTextStream>

#include <stdexcept>

namespace {

QString binDir()
{
    return qEnvironmentVariable("QX_BIN_DIR");
}

QString sourceDir()
{
    return qEnvironmentVariable("QX_TEST_SOURCE_DIR");
}

void ensureApplication()
{
    // These are static because QApplication keeps references to argc and argv for its whole
    // lifetime, and locals would dangle once this function returns.
    static int argc = 1;
    static char name[] = "screen_tests";
    static char* argv[] = {name, nullptr};
    // Only the first call creates the application; later calls reuse it, and nothing here deletes
    // it, so it outlives every test.
    if (!QApplication::instance()) new QApplication(argc, argv);
}

// The database of the runtime folder, opened for the length of a call.
class RuntimeDatabase {
public:
    explicit RuntimeDatabase(const QString& file)
    {
        // The fixed connection name means only one RuntimeDatabase can be alive at a time, because
        // adding the same name again replaces the earlier connection.
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("screen-test"));
        m_db.setDatabaseName(file);
        // A failed open is not reported here; it shows up as failing exec calls, which the callers
        // assert on or check.
        m_db.open();
    }
    ~RuntimeDatabase()
    {
        m_db.close();
        // Dropping this last handle before removeDatabase keeps Qt from treating the connection as
        // still in use. Callers' queries are declared after the database, so they are destroyed
        // first.
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("screen-test"));
    }
    QSqlDatabase& db() { return m_db; }

private:
    QSqlDatabase m_db;
};

}  // namespace

void ScreenSession::SetUp()
{
    ensureApplication();
    ASSERT_TRUE(runtime.isValid());
    ASSERT_FALSE(binDir().isEmpty());
}

void ScreenSession::TearDown()
{
    // The form is freed only while the controller still holds one; a screen that closed itself on
    // showing has nothing left to free.
    if (controller && !controller->IsFormEmpty()) controller->FreeForm(1);
    controller.reset();
    // Lets events posted while freeing the form run before the next test starts.
    processEvents();
}

void ScreenSession::prepareRuntime(const QString& codePage, const QString& ma006)
{
    QProcess setup;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // HOME points at the runtime folder, so whatever the setup script writes under the home
    // directory stays inside the test folder.
    env.insert(QStringLiteral("HOME"), runtime.path());
    setup.setProcessEnvironment(env);
    setup.start(QStringLiteral("bash"), {sourceDir() + QStringLiteral("/scripts/setup-runtime.sh"), runtime.path(),
                                         binDir(), QStringLiteral("--codepage"), codePage});
    // Allows the script up to 120000 ms, which is two minutes.
    ASSERT_TRUE(setup.waitForFinished(120000));
    ASSERT_EQ(setup.exitCode(), 0) << setup.readAllStandardError().toStdString();
    ASSERT_TRUE(QFile::exists(runtime.filePath(QStringLiteral("server/SrvIS01S.db"))));
    if (!ma006.isEmpty()) {
        RuntimeDatabase database(runtime.filePath(QStringLiteral("server/SrvIS01S.db")));
        QSqlQuery query(database.db());
        // There is no WHERE clause, so every row of KPVMA gets the new MA006.
        query.prepare(QStringLiteral("UPDATE KPVMA SET MA006 = ?"));
        query.addBindValue(ma006);
        ASSERT_TRUE(query.exec());
    }
    // qx::Registry is reloaded after QX_REGISTRY is set, so it reads registry.ini from the runtime
    // folder.
    qputenv("QX_REGISTRY", runtime.filePath(QStringLiteral("registry.ini")).toUtf8());
    qx::Registry::reload();
}

void ScreenSession::openScreen(const std::function<void()>& beforeShow)
{
    const LoadedModule module = loadModule(binDir() + QStringLiteral("/KPVI42C.so"));
    ASSERT_TRUE(module.getController) << module.error.toStdString();
    // The smart pointer takes the object returned by the module's factory and releases it in
    // TearDown.
    controller.reset(module.getController());

    workCenter = qx::CreateOleObject(QStringLiteral("OstrelWorkCenter.Manager"));
    qx::oleInvoke(workCenter, QStringLiteral("Connect"),
                  {qx::Variant::array({login.user, login.company, login.database, login.password})});
    qx::setLoginPassword(login.user, login.password);
    controller->FWorkCenter = workCenter;
    // Each notify code is appended to notifications. The lambda captures this, which holds because
    // the controller is reset before the fixture goes away.
    controller->FOnNotify = [this](int code, TDLLBaseController*) { notifications << code; };

    const qx::Variant loginArray =
        qx::Variant::array({login.user, login.company, login.database, qint64(0), qx::VariantArray(0, 11)});
    // A non-zero result fails the test, with the collected message texts as the failure message.
    ASSERT_EQ(controller->Initialize(loginArray), 0) << messageTexts().join('\n').toStdString();
    // Runs after Initialize but before showing, so a test can change state that the form reads
    // when it appears.
    if (beforeShow) beforeShow();
    controller->SetVisible(true);
    form = nullptr;
    if (controller->IsFormEmpty()) return;  // the screen closed itself on showing
    // GetHandle yields a native window id, which QWidget::find maps back to the form widget.
    form = QWidget::find(WId(controller->GetHandle()));
    ASSERT_NE(form, nullptr);
    form->activateWindow();
    // Activating the form makes QApplication::focusWidget and key clicks reach it.
    QApplication::setActiveWindow(form);
    processEvents();
}

void ScreenSession::writeRuntimeFile(const QString& path, const QByteArray& text) const
{
    QFile file(runtime.filePath(path));
    // Truncate replaces any existing content of the file.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(text);
}

void ScreenSession::pointClientAt(quint16 port)
{
    qx::IniFile client(runtime.filePath(QStringLiteral("client/StagehandC.ini")));
    // Writes the host and port into the client ini, and save persists both values.
    client.writeString(QStringLiteral("Server Information"), QStringLiteral("ComputerName"),
                       QStringLiteral("127.0.0.2"));
    client.writeString(QStringLiteral("Server Information"), QStringLiteral("ServerPort"), QString::number(port));
    client.save();
}

int ScreenSession::runShellSession(QString& errors)
{
    const LoadedModule module = loadModule(binDir() + QStringLiteral("/KPVI42C.so"));
    if (!module.getController) {
        ADD_FAILURE() << module.error.toStdString();
        return -1;
    }
    QString out;
    QTextStream outStream(&out), errStream(&errors);
    ShellOptions options;
    options.user = QStringLiteral("ADMIN");
    options.company = QStringLiteral("DEMO");
    options.login3 = QStringLiteral("DEMO");
    ShellSession session(options, outStream, errStream);
    return session.run(module.getController);
}

QWidget* ScreenSession::focused() const
{
    QWidget* widget = QApplication::focusWidget();
    // Falls back to the form when nothing has focus, so key presses still reach the screen.
    return widget ? widget : form;
}

void ScreenSession::press(int key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(focused(), Qt::Key(key), modifiers);
    processEvents();
}

void ScreenSession::type(const QString& text)
{
    // Sends one key click per character. toLatin1 yields 0 for characters outside Latin-1.
    for (const QChar c : text) QTest::keyClick(focused(), c.toLatin1());
    processEvents();
}

void ScreenSession::focusControl(const char* name)
{
    QWidget* widget = control(name);
    ASSERT_NE(widget, nullptr) << name;
    // Widgets that check the focus reason see this as a mouse focus.
    widget->setFocus(Qt::MouseFocusReason);
    processEvents();
}

QWidget* ScreenSession::control(const char* name) const
{
    // Null when no component has that name or when it is not a widget.
    return qobject_cast<QWidget*>(qx::findComponent(form, QLatin1String(name)));
}

QVariant ScreenSession::published(const char* name, const char* property) const
{
    const QObject* part = qx::findComponent(form, QLatin1String(name));
    // Returns an invalid QVariant when the component is missing.
    return part ? part->property(property) : QVariant();
}

QVariant ScreenSession::published(const char* property) const
{
    return form->property(property);
}

QLabel* ScreenSession::statusPanel(int index) const
{
    const QWidget* status = control("Status");
    // Panels are looked up by object name, so index 2 finds the child label "Panel2" of the Status
    // control.
    return status ? status->findChild<QLabel*>(QStringLiteral("Panel%1").arg(index)) : nullptr;
}

QString ScreenSession::version() const
{
    QString text;
    controller->GetVersion(text);
    return text;
}

void ScreenSession::processEvents()
{
    // Three passes let events posted by the handlers of earlier events run as well.
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

qx::ClientDataSet& ScreenSession::mainData() const
{
    auto* data = qx::findOwnedComponent<qx::ClientDataSet>(form, QStringLiteral("cdsMain"));
    // Throws instead of asserting, because the function must return a reference.
    if (!data) throw std::runtime_error("the screen has no cdsMain");
    return *data;
}

QString ScreenSession::fieldText(const char* field) const
{
    return mainData().fieldByName(QLatin1String(field))->text();
}

QVariantMap ScreenSession::storedSetting(const QString& type) const
{
    RuntimeDatabase database(runtime.filePath(QStringLiteral("server/SrvIS01S.db")));
    QSqlQuery query(database.db());
    query.prepare(QStringLiteral("SELECT * FROM KPVMB WHERE MB002 = ?"));
    query.addBindValue(type);
    QVariantMap row;
    // Only the first matching row is read. Column names are upper-cased, so keys do not depend on
    // the schema's spelling, and the map stays empty when no row matches or the query fails.
    if (query.exec() && query.next())
        for (int i = 0; i < query.record().count(); ++i)
            row.insert(query.record().fieldName(i).toUpper(), query.value(i));
    return row;
}

QStringList ScreenSession::sqlRows(const QString& select) const
{
    QStringList rows;
    for (const QVariantList& row : queryRows(select)) {
        QStringList cells;
        for (const QVariant& cell : row) cells << cell.toString();
        // Cells are joined with '|', so a row of 1 and "A" becomes "1|A"; a null cell becomes an
        // empty string.
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

QStringList ScreenSession::browseRows(const QStringList& fields) const
{
    qx::ClientDataSet& data = mainData();
    QStringList rows;
    // An inactive data set gives an empty list.
    if (!data.isActive()) return rows;
    data.fetchAll();
    // fetchAll runs before the walk so the loop reaches every record. The walk leaves the cursor
    // past the last record.
    for (data.first(); !data.eof(); data.next()) {
        QStringList cells;
        for (const QString& name : fields) cells << data.fieldByName(name)->asString();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

void ScreenSession::execSql(const QList<QPair<QString, QVariantList>>& statements) const
{
    RuntimeDatabase database(runtime.filePath(QStringLiteral("server/SrvIS01S.db")));
    for (const auto& [statement, values] : statements) {
        QSqlQuery query(database.db());
        query.prepare(statement);
        for (const QVariant& value : values) query.addBindValue(value);
        // ASSERT returns on the first failing statement, so later statements are not run.
        ASSERT_TRUE(query.exec()) << statement.toStdString() << ": " << query.lastError().text().toStdString();
    }
}

QList<QVariantList> ScreenSession::queryRows(const QString& select) const
{
    RuntimeDatabase database(runtime.filePath(QStringLiteral("server/SrvIS01S.db")));
    QSqlQuery query(database.db());
    QList<QVariantList> rows;
    if (!query.exec(select)) {
        // Records a failure but returns an empty list, so the test keeps running.
        ADD_FAILURE() << select.toStdString() << ": " << query.lastError().text().toStdString();
        return rows;
    }
    while (query.next()) {
        QVariantList row;
        for (int i = 0; i < query.record().count(); ++i) row << query.value(i);
        rows << row;
    }
    return rows;
}

QString ScreenSession::alertLog(const QString& tag) const
{
    QString log;
    const QDir logs(runtime.filePath(QStringLiteral("client/Log")));
    // For tag "X" this matches files starting with "Alert_X". Their contents are joined in
    // entryList order, and files that fail to open are skipped.
    for (const QString& name : logs.entryList({QStringLiteral("Alert_") + tag + QLatin1Char('*')}, QDir::Files)) {
        QFile file(logs.filePath(name));
        if (file.open(QIODevice::ReadOnly)) log += QString::fromUtf8(file.readAll());
    }
    return log;
}

int ScreenSession::browseColumnOf(const QString& field) const
{
    QWidget* grid = control("gdHead");
    auto* view = qobject_cast<QAbstractItemView*>(grid);
    // Returns -1 when gdHead is missing, is not an item view, or has no column bound to field.
    if (!view) return -1;
    for (int c = 0; c < view->model()->columnCount(); ++c) {
        QString name;
        // Calls ColumnFieldName by name through the meta-object. If the call fails, name stays
        // empty and the column does not match.
        QMetaObject::invokeMethod(grid, "ColumnFieldName", Q_RETURN_ARG(QString, name), Q_ARG(int, c));
        if (name == field) return c;
    }
    return -1;
}

QString ScreenSession::saveScreenshot(const QString& name, QWidget* window) const
{
    const QString folder = binDir() + QStringLiteral("/../artefacts/screen");
    // mkpath creates the artefacts folder and any missing parents.
    QDir().mkpath(folder);
    const QString file = QDir(folder).filePath(name + QStringLiteral(".png"));
    (window ? window : form)->grab().save(file, "PNG");
    return file;
}
