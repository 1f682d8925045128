#pragma once
// One run of the voucher-setting screen as the shell runs it: a runtime
// folder made by the set-up script (registry file, configuration files,
// language table and packages, a fresh demo database), the library loaded
// with dlopen, a controller from its export, the real work centre logged
// in, Initialize and show. Messages and modal windows go through a scripted
// presenter; keys are typed into whatever has the focus.

#include "hosting/DLLBaseCtrller.h"
#include "platform/ScriptedPresenter.h"
#include "platform/Variant.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

class QWidget;
class TfrmKpvi42;
namespace qx { class ClientDataSet; }

class ScreenSession : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Prepares the runtime folder for the interface code page and, when
    // given, sets the subsystem parameter MA006 in the database.
    void prepareRuntime(const QString& codePage, const QString& ma006 = {});
    // Loads the library and opens the screen; fails the test when it cannot.
    void openScreen();

    // ---- driving the screen by keys
    QWidget* focused() const;
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void type(const QString& text);
    // Focuses the named control of the screen (as a click would).
    void focusControl(const char* name);
    void processEvents();

    // ---- what the screen and the database hold
    qx::ClientDataSet& mainData() const;
    QString fieldText(const char* field) const;
    // Columns of the KPVMB row of document type `type`, by SQL; empty when
    // there is none.
    QVariantMap storedSetting(const QString& type) const;
    // The numbered messages shown since the last clear, as texts.
    QStringList messageTexts() { return presenter->messageTexts(); }

    // Writes a picture of the screen under the build folder's artefacts.
    QString saveScreenshot(const QString& name) const;

    QTemporaryDir runtime;
    qx::ScopedScriptedPresenter presenter;
    std::unique_ptr<TDLLBaseController> controller;
    qx::Variant workCenter;
    QList<int> notifications;
    TfrmKpvi42* form = nullptr;
};
