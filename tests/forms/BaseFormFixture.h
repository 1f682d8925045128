#pragma once
// The base form tests' set-up: a demo database behind the in-process
// application server, the test screen with its data module connected as
// the given user, a work centre that answers message texts with their type
// and number, and a scripted presenter.

#include "BaseTestScreen.h"

#include "../data/DataModuleFixture.h"
#include "platform/widgets/ScriptedPresenter.h"

#include <gtest/gtest.h>
#include <QHash>
#include <QPointer>

// What the suite stand-ins were asked and what they answer.
struct BaseSuiteLog {
    QStringList calls;                    // "CheckValue INVMB 12 5A", "CheckOut ADMIN R DOC-7 V2" ...
    QHash<QString, QString> userDefines;  // section -> XML answer of GetUserDefine
    QString characters;                   // what the characteristics window picks
    QList<int> characterKinds;            // the kind each opening asked for
};

class BaseFormTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Makes the screen for user with the rights of powerData (the login's
    // POWER_DATA), the group list and the extra rights.
    void openScreen(const QString& user, const QString& powerData, const QString& groupList = {},
                    const QString& exPower = {});
    // Every right a screen can have.
    static QString fullPowerData() { return QStringLiteral("Y,N,N,YYYYYYYYYYYY,YYYYYYY,YYYYYYY"); }

    // "<type><id>" of every message shown since the last call, in order.
    QStringList takeMessageIds();
    // Shows the screen and makes it the active window, so that its
    // shortcuts and key preview work.
    void showActive();
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    qx::ClientDataSet* main() const { return screen->MainDataSet(); }
    void locate(const QString& documentType);
    // Gives the screen's brokers a validator, a look-up window and a
    // counter service (see SuiteStandIns in the fixture) and connects them.
    void connectSuiteServices();

    BaseSuiteLog suite;

    datatest::DemoDatabase db;
    datatest::FakeServices services{QStringLiteral("ADMIN")};
    qx::ScopedScriptedPresenter presenter;
    QPointer<TBaseTestScreen> screen;
    datatest::TdmTestMain* dm = nullptr;
};
