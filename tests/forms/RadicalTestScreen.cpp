/*
 * Builds a small TfrmRadical screen with two edits, a button edit and a grid, all owned by the
 * form, and overrides the F2, F3, F4 and F11 hooks so that each logs a TKeyCall before handing on
 * to the base hook. The F2 override also plays the look-up partner. While the state is 1 it gives
 * openParamToGive, and while the state is 2 it keeps the returned value. The free helpers create
 * the single QApplication, send key presses as the keyboard would, and make a screen the active
 * window.
 */
#include "RadicalTestScreen.h"

#include "../data/DataModuleFixture.h"
#include "controls/FDBGrid.h"
#include "controls/QrxEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QVBoxLayout>

TfrmRadicalTest::TfrmRadicalTest(bool withDataModule) : m_withDataModule(withDataModule)
{
    setObjectName(QStringLiteral("frmRadicalTest"));
    // Loaded from the module library, as under the shell.
    SetModulePath(modulePath());
    auto* layout = new QVBoxLayout(this);
    edFirst = new QLineEdit(this);
    edFirst->setObjectName(QStringLiteral("edFirst"));
    edSecond = new QLineEdit(this);
    edSecond->setObjectName(QStringLiteral("edSecond"));
    edLookup = new TQxBtnDBEdit(this);
    edLookup->setObjectName(QStringLiteral("edLookup"));
    gdHead = new TFDBGrid(this);
    gdHead->setObjectName(QStringLiteral("gdHead"));
    for (QWidget* w : {static_cast<QWidget*>(edFirst), static_cast<QWidget*>(edSecond), static_cast<QWidget*>(edLookup),
                       static_cast<QWidget*>(gdHead)}) {
        layout->addWidget(w);
        qx::setOwner(w, this);
    }
}

QString TfrmRadicalTest::modulePath()
{
    // The path depends on QX_BIN_DIR. With that variable unset the path is just "/KPVI42C.so", and
    // the file name still yields program code KPVI42.
    return qEnvironmentVariable("QX_BIN_DIR") + QStringLiteral("/KPVI42C.so");
}

TDataModuleClass TfrmRadicalTest::DataModuleClass() const
{
    // A form built with false gets a null class, and a form built with true gets the factory of
    // the test main data module.
    return m_withDataModule ? &CreateDataModuleOf<datatest::TdmTestMain> : nullptr;
}

void TfrmRadicalTest::record(int hook, quint16 key, QWidget* control)
{
    // The look-up state is read when the hook is entered, so the log shows the state before the
    // base hook can change it.
    keyCalls.append({hook, key, control, LookupExchange().state});
}

void TfrmRadicalTest::DoF2Key(quint16& Key, QWidget* Control)
{
    record(2, Key, Control);
    // The order matters: the call is logged first, then the open parameter is given (state 1) or
    // the returned value is kept (state 2), and only then does the base hook run.
    if (LookupExchange().state == 1) SetLookupOpenParam(openParamToGive);
    if (LookupExchange().state == 2) returnSeen = LookupExchange().returned;
    TfrmRadical::DoF2Key(Key, Control);
}

void TfrmRadicalTest::DoF3Key(quint16& Key, QWidget* Control)
{
    record(3, Key, Control);
    TfrmRadical::DoF3Key(Key, Control);
}

void TfrmRadicalTest::DoF4Key(quint16& Key, QWidget* Control)
{
    record(4, Key, Control);
    TfrmRadical::DoF4Key(Key, Control);
}

void TfrmRadicalTest::DoF11Key(quint16& Key, QWidget* Control)
{
    record(11, Key, Control);
    TfrmRadical::DoF11Key(Key, Control);
}

void ensureRadicalTestApplication()
{
    // argc and argv are static because QApplication keeps references to them for its whole life. A
    // later call reuses the instance that already exists.
    static int argc = 1;
    static char name[] = "radical_form_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QApplication(argc, argv);
    datatest::hostInstallation();
}

void pressKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &press);
}

void showActive(QWidget* screen)
{
    screen->show();
    screen->activateWindow();
    QApplication::setActiveWindow(screen);
    // Off-screen platforms may never report the window active; the tests
    // go on either way.
    (void)QTest::qWaitForWindowActive(screen);
}
