#pragma once
// The single-table form tests' set-up: a fresh demo database behind the
// in-process application server, the test screen with its data module
// connected as ADMIN with every right, a work centre that answers message
// texts with their type and number, and a scripted presenter.

#include "SingleTestScreen.h"

#include "../../data/DataModuleFixture.h"
#include "platform/widgets/ScriptedPresenter.h"

#include <gtest/gtest.h>
#include <QPointer>

#include <functional>

// What the suite's validator and look-up window answer, and what they were asked.
struct SuiteStandIns {
    QString calculatorAnswer;
    QStringList calculatorTexts;
    QString sequenceAnswer = QStringLiteral("0001");
    bool sequenceFails = false;
    QStringList sequenceRequests;  // "table|date"
    // The validator's CheckValue: whether the named query (table and kind)
    // finds a row for the keys; nothing is found while it is unset.
    std::function<bool(const QString& table, const QString& kind, const QStringList& keys)> valueExists;
    // While set, every message text fails with it (the server lost its message table).
    QString messageTableError;
};

class SingleFormTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;
    // Makes the application server of this process; the demo database by
    // default.
    virtual void RegisterServer() { db.registerServer(); }

    // Every right a screen can have.
    static QString fullPowerData() { return QStringLiteral("Y,N,N,YYYYYYYYYYYY,YYYYYYY,YYYYYYY"); }

    // "<type><id>" of every message shown since the last call, in order.
    QStringList takeMessageIds();
    // Shows the screen as the active window, so that its keys work.
    void showActive();
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    qx::ClientDataSet* main() const { return dm->cdsMain; }
    qx::Field& field(const char* name) const { return *dm->cdsMain->fieldByName(QLatin1String(name)); }
    // Fills the key and two values of the new record being added.
    void fillNew(const QString& type, const QString& voucherType = QStringLiteral("9101"));
    // Settings of the demo company on the server, read directly.
    int serverCount(const QString& where);
    QString serverValue(const QString& column, const QString& where);
    void locate(const QString& type);

    datatest::DemoDatabase db;
    datatest::FakeServices services{QStringLiteral("ADMIN")};
    SuiteStandIns standIns;
    qx::ScopedScriptedPresenter presenter;
    QPointer<TSingleTestScreen> screen;
    TdmSingleTest* dm = nullptr;
};
