#pragma once
// One run of the voucher-setting screen as the shell runs it: a runtime
// folder made by the set-up script (registry file, configuration files,
// language table and packages, a fresh demo database), the library loaded
// with dlopen, a controller from its export, the real work centre logged
// in, Initialize and show. Messages and modal windows go through a scripted
// presenter; keys are typed into whatever has the focus. Like the shell,
// the session knows nothing of the module's classes: it reaches the screen
// through the controller and the names of its parts.

#include "hosting/DLLBaseCtrller.h"
#include "platform/core/Variant.h"
#include "platform/widgets/ScriptedPresenter.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class QLabel;
class QWidget;
namespace qx {
class ClientDataSet;
}

class ScreenSession : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Prepares the runtime folder for the interface code page and, when
    // given, sets the subsystem parameter MA006 in the database.
    void prepareRuntime(const QString& codePage, const QString& ma006 = {});
    // Replaces a file of the runtime folder (a path below it) with text.
    void writeRuntimeFile(const QString& path, const QByteArray& text) const;
    // The client reaches a daemon on 127.0.0.2 at `port` over TCP: an
    // address other than the local one the screen would serve itself.
    void pointClientAt(quint16 port);
    // Runs the shell's session as ADMIN of DEMO over the runtime folder;
    // its exit code, and what it wrote to its error stream in `errors`.
    int runShellSession(QString& errors);
    // Loads the library and opens the screen; fails the test when it cannot.
    // beforeShow runs between Initialize and showing, where the host gives
    // its action and parameters.
    void openScreen(const std::function<void()>& beforeShow = {});

    // ---- driving the screen by keys
    QWidget* focused() const;
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void type(const QString& text);
    // Focuses the named control of the screen (as a click would).
    void focusControl(const char* name);
    void processEvents();

    // ---- what the screen and the database hold
    // The screen's part of that name (a control, a component it owns).
    QWidget* control(const char* name) const;
    // A published property of a named part, or of the screen itself.
    QVariant published(const char* name, const char* property) const;
    QVariant published(const char* property) const;
    // The caption a labelled edit or check box shows.
    QString caption(const char* name) const { return published(name, "Caption").toString(); }
    QLabel* statusPanel(int index) const;
    QString version() const;
    qx::ClientDataSet& mainData() const;
    QString fieldText(const char* field) const;
    // Columns of the KPVMB row of document type `type`, by SQL; empty when
    // there is none.
    QVariantMap storedSetting(const QString& type) const;
    // The rows a select gives, each row's columns joined with "|".
    QStringList sqlRows(const QString& select) const;
    // The browse set's rows (all packets fetched), the named fields joined
    // with "|", in the order the screen shows them.
    QStringList browseRows(const QStringList& fields) const;
    // Runs statements with their bound values on the runtime database, in
    // one connection (temporary tables live from one to the next); fails
    // the test on the first that the database refuses.
    void execSql(const QList<QPair<QString, QVariantList>>& statements) const;
    // The rows a select gives, each as its column values.
    QList<QVariantList> queryRows(const QString& select) const;
    // The numbered messages shown since the last clear, as texts.
    QStringList messageTexts() { return presenter->messageTexts(); }

    // Writes a picture of the screen (or of another window, a dialog it
    // opened) under the build folder's artefacts.
    QString saveScreenshot(const QString& name, QWidget* window = nullptr) const;
    // The lines the module wrote to its alert logs whose names begin with
    // "Alert_" + tag, all days together.
    QString alertLog(const QString& tag) const;
    // The column of the browse grid that shows `field`; -1 when none does.
    int browseColumnOf(const QString& field) const;

    // Who openScreen logs in: user, company and company database; the
    // password for a server reached over the network.
    struct Login {
        QString user = QStringLiteral("ADMIN");
        QString company = QStringLiteral("DEMO");
        QString database = QStringLiteral("DEMO");
        QString password;
    };
    Login login;

    QTemporaryDir runtime;
    qx::ScopedScriptedPresenter presenter;
    std::unique_ptr<TDLLBaseController> controller;
    qx::Variant workCenter;
    QList<int> notifications;
    QWidget* form = nullptr;
};
