/*
 * Builds the shared pieces the form screen tests rely on. It keeps one QApplication for the whole
 * process, wires a screen to a data module and its brokers, and scripts a work centre that answers
 * GetMessage. It also turns the presenter's shown texts into message ids and drives the active
 * window and its keys. Call prepareTestProgram before any widget is made. connectScreen stops at
 * the first failed step.
 */
#include "FormFixtureSupport.h"

#include "data/RadicalCD.h"
#include "forms/framework/RadicalCF.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "settings/Brokers.h"

#include <QApplication>
#include <QRegularExpression>
#include <QTest>

namespace formtest {

void prepareTestProgram(const char* programName)
{
    // These are static because QApplication keeps argc and argv by reference for its lifetime, so
    // the name's bytes must outlive this call.
    static int argc = 1;
    static QByteArray name;
    static char* argv[] = {nullptr, nullptr};
    // If an application already exists, whether from an earlier call or another test, it is kept
    // with its own name, and programName is ignored.
    if (!QApplication::instance()) {
        name = programName;
        argv[0] = name.data();
        new QApplication(argc, argv);
    }
}

::testing::AssertionResult connectScreen(TfrmRadical& screen, TdmRadical& dm, TDataServices& services,
                                         const QString& user)
{
    dm.SetServices(&services);
    dm.SetHost(&screen);
    screen.UseDataModule(&dm);
    // A failed connection returns before any date format or broker is set.
    if (!dm.ConnectServer()) return ::testing::AssertionFailure() << "the data module did not connect to the server";
    dm.SetDateFormat(1, QStringLiteral("/"));
    screen.SetDateFormat(1, QStringLiteral("/"));

    TBrokers* brokers = screen.Brokers();
    brokers->SetUserID(user);
    brokers->SetCompanyCode(QStringLiteral("DEMO"));
    brokers->SetProgramCode(QStringLiteral("KPVI42"));
    return ::testing::AssertionSuccess();
}

MessageWorkCenter::MessageWorkCenter() : DispatchObject(QStringLiteral("OstrelWorkCenter.Manager"))
{
    addMethod(QStringLiteral("GetMessage"), [this](qx::VariantList& args) {
        // The failure callback is asked first on each call. A non-empty text is thrown as a
        // dispatch error. No callback or an empty text lets the message through, so "E" and
        // "000038" give "E000038 %s".
        const QString failure = m_messageFailure ? m_messageFailure() : QString();
        if (!failure.isEmpty()) throw qx::DispatchError(failure);
        return qx::Variant(args.value(0).toString() + args.value(1).toString() + QStringLiteral(" %s"));
    });
}

void MessageWorkCenter::addValue(const QString& property, const qx::Variant& value)
{
    // The value is captured by copy, so every read of the property returns that same value.
    addProperty(property, [value](const qx::VariantList&) { return value; });
}

QStringList takeMessageIds(qx::ScriptedPresenter& presenter)
{
    // Only a leading capital letter and six digits count as the id, so "E000038 %s" gives
    // "E000038". A text without that prefix is kept whole, trimmed.
    static const QRegularExpression id(QStringLiteral("^([A-Z]\\d{6})"));
    QStringList ids;
    for (const QString& text : presenter.messageTexts()) {
        const QRegularExpressionMatch match = id.match(text.trimmed());
        ids << (match.hasMatch() ? match.captured(1) : text.trimmed());
    }
    // Clearing means each call returns only the messages shown since the previous call.
    presenter.clear();
    return ids;
}

void showActive(QWidget* screen)
{
    screen->show();
    screen->activateWindow();
    QApplication::setActiveWindow(screen);
    // ASSERT_TRUE returns only from this helper, so a caller carries on after a failed activation
    // unless it checks for a fatal failure.
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen));
}

void pressKey(QWidget* screen, int key, Qt::KeyboardModifiers modifiers)
{
    // Keys go to the focused widget so that editors receive them. With nothing focused they go to
    // the screen.
    QWidget* target = QApplication::focusWidget();
    QTest::keyClick(target ? target : screen, Qt::Key(key), modifiers);
}

}  // namespace formtest
