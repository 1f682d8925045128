// Whatever a command of the screen raises ends at that command: the person
// is told once, the alert log names the command, and the screen stays as it
// was, a change in progress kept (neither posted nor lost). The failures are
// the application server's own: its database loses its tables between two
// commands, as when it is restored or dropped under a running screen.

#include "ScreenSession.h"

#include "platform/core/Component.h"
#include "platform/dataset/ClientDataSet.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace {

const QString kKeptNote = QStringLiteral("half way");

struct Command {
    QString name;
    std::function<void()> run;
};

class ScreenBarrier : public ScreenSession {
protected:
    void SetUp() override
    {
        ScreenSession::SetUp();
        prepareRuntime(QStringLiteral("936"));
        m_tables =
            sqlRows(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                                   "'sqlite_%'"));
        ASSERT_FALSE(m_tables.isEmpty());
    }
    void TearDown() override
    {
        if (m_broken) repairDatabase();
        ScreenSession::TearDown();
    }

    // Every table takes another name: each call of the server fails.
    void breakDatabase()
    {
        renameTables(QString(), QStringLiteral("_gone"));
        m_broken = true;
    }
    void repairDatabase()
    {
        renameTables(QStringLiteral("_gone"), QString());
        m_broken = false;
    }

    // Lines of the alert log that name a command an error escaped from.
    int escapedErrors() const { return int(alertLog(QStringLiteral("Exception")).count(QStringLiteral(" raised "))); }

    int errorMessages()
    {
        int count = 0;
        for (const qx::MessageRequest& message : presenter->messages())
            if (message.kind == qx::DialogKind::Error || message.messageId.startsWith(QLatin1Char('E'))) ++count;
        return count;
    }

    // Every command the screen offers now: its menu items and tool buttons
    // (those that close the screen aside) and its function keys.
    QList<Command> commands()
    {
        QList<Command> list;
        const QStringList closing{QStringLiteral("miExit")};
        for (QAction* item : form->findChildren<QAction*>()) {
            if (item->objectName().isEmpty() || item->isSeparator() || item->menu() ||
                closing.contains(item->objectName()))
                continue;
            QPointer<QAction> guard(item);
            list << Command{item->objectName(), [guard] {
                                if (guard && guard->isEnabled()) guard->trigger();
                            }};
        }
        for (QToolButton* button : form->findChildren<QToolButton*>()) {
            if (button->objectName().isEmpty() || !button->isVisibleTo(form)) continue;
            QPointer<QToolButton> guard(button);
            list << Command{button->objectName(), [guard] {
                                if (guard && guard->isEnabled()) guard->click();
                            }};
        }
        const QList<QPair<int, Qt::KeyboardModifiers>> keys{
            {Qt::Key_F1, Qt::NoModifier},      {Qt::Key_F2, Qt::NoModifier},     {Qt::Key_F3, Qt::NoModifier},
            {Qt::Key_F4, Qt::NoModifier},      {Qt::Key_F5, Qt::NoModifier},     {Qt::Key_F6, Qt::NoModifier},
            {Qt::Key_F7, Qt::NoModifier},      {Qt::Key_F8, Qt::NoModifier},     {Qt::Key_F10, Qt::NoModifier},
            {Qt::Key_F11, Qt::NoModifier},     {Qt::Key_F12, Qt::NoModifier},    {Qt::Key_F1, Qt::ControlModifier},
            {Qt::Key_F2, Qt::ControlModifier}, {Qt::Key_F, Qt::ControlModifier}, {Qt::Key_H, Qt::ControlModifier},
            {Qt::Key_E, Qt::ControlModifier},  {Qt::Key_P, Qt::ControlModifier}, {Qt::Key_N, Qt::ControlModifier}};
        for (const auto& [key, modifiers] : keys)
            list << Command{QKeySequence(key | modifiers).toString(),
                            [this, key, modifiers] { press(key, modifiers); }};
        return list;
    }

    // Runs the command on the broken database and checks what the person
    // sees: the screen, one error message at most, and one for every error
    // that escaped the command.
    void runFailing(const Command& command)
    {
        comeBackToTheScreen();
        presenter->clear();
        const int escapedBefore = escapedErrors();
        breakDatabase();
        command.run();
        processEvents();
        repairDatabase();
        ASSERT_FALSE(controller->IsFormEmpty()) << command.name.toStdString();
        ASSERT_TRUE(form->isVisible()) << command.name.toStdString();
        // A command that handles its own failure says what it says (a
        // refused save gives the reason and E 000008); one whose error
        // escaped it is told that error once, and nothing else.
        const int escaped = escapedErrors() - escapedBefore;
        if (escaped > 0) {
            EXPECT_EQ(escaped, 1) << command.name.toStdString();
            EXPECT_EQ(errorMessages(), 1)
                << command.name.toStdString() << ": " << messageTexts().join('\n').toStdString();
        }
        m_escapedCommands += escaped > 0 ? 1 : 0;
    }

    // A window the last command opened and closed may have kept the focus:
    // the person's next key goes to the screen again.
    void comeBackToTheScreen()
    {
        QApplication::setActiveWindow(form);
        QWidget* focus = QApplication::focusWidget();
        if (!focus || focus->window() != form) form->setFocus();
        processEvents();
    }

    // Back to browsing the first record, whatever the last command left.
    void browseFirstRecord()
    {
        comeBackToTheScreen();
        // A command that reopened the list on the broken database left it
        // closed; the person would query again.
        if (!mainData().isActive()) mainData().open();
        for (int i = 0; i < 3 && mainData().state() != qx::dsBrowse; ++i) {
            presenter->answer(qx::mrOk);
            press(Qt::Key_Escape);
        }
        ASSERT_EQ(mainData().state(), qx::dsBrowse) << messageTexts().join('\n').toStdString();
        mainData().first();
        processEvents();
    }

    // Changes the first record's note without saving it.
    void changeNote()
    {
        browseFirstRecord();
        press(Qt::Key_F7);
        ASSERT_EQ(mainData().state(), qx::dsEdit);
        focusControl("edMB019");
        QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(focused(), kKeptNote);
        press(Qt::Key_Tab);
        ASSERT_EQ(fieldText("MB019"), kKeptNote);
    }

    QStringList m_tables;
    bool m_broken = false;
    int m_escapedCommands = 0;

private:
    void renameTables(const QString& from, const QString& to)
    {
        QList<QPair<QString, QVariantList>> statements;
        for (const QString& table : m_tables)
            statements << qMakePair(QStringLiteral("ALTER TABLE \"%1%2\" RENAME TO \"%1%3\"").arg(table, from, to),
                                    QVariantList{});
        execSql(statements);
    }
};

}  // namespace

TEST_F(ScreenBarrier, EveryCommandThatFailsWhileBrowsingIsToldOnceAndTheScreenGoesOn)
{
    openScreen();
    ASSERT_NE(form, nullptr);
    QString previous;
    for (const Command& command : commands()) {
        SCOPED_TRACE("after " + previous.toStdString());
        browseFirstRecord();
        previous = command.name;
        runFailing(command);
    }
    // The server's failures reached the commands that call it.
    EXPECT_GT(m_escapedCommands, 0);
}

TEST_F(ScreenBarrier, EveryCommandThatFailsWhileChangingKeepsTheChange)
{
    openScreen();
    ASSERT_NE(form, nullptr);
    const QStringList giveUp{QStringLiteral("miCancel"), QStringLiteral("btnCancel")};
    for (const Command& command : commands()) {
        if (giveUp.contains(command.name)) continue;
        changeNote();
        const qx::Variant key = mainData().fieldByName(QStringLiteral("MB002"))->value();
        runFailing(command);
        // Still the same record in change, with what was typed.
        EXPECT_EQ(mainData().state(), qx::dsEdit) << command.name.toStdString();
        EXPECT_EQ(mainData().fieldByName(QStringLiteral("MB002"))->value(), key) << command.name.toStdString();
        EXPECT_EQ(fieldText("MB019"), kKeptNote) << command.name.toStdString();
    }
    browseFirstRecord();
    EXPECT_NE(storedSetting(mainData().fieldByName(QStringLiteral("MB002"))->asString()).value("MB019"), kKeptNote);
}

// On an empty list the two exports say that there is nothing to export and
// write no file; Ctrl+F2 is the export's key, not F2's look-up.
TEST_F(ScreenBarrier, ExportsOfAnEmptyListSaySoAndWriteNothing)
{
    execSql({{QStringLiteral("DELETE FROM KPVMB"), {}}});
    openScreen();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(mainData().isEmpty());
    const QDir exports(runtime.filePath(QStringLiteral("client/c_data/ADMIN")));
    for (const Qt::Key key : {Qt::Key_F1, Qt::Key_F2}) {
        presenter->clear();
        press(key, Qt::ControlModifier);
        EXPECT_EQ(messageTexts().size(), 1) << messageTexts().join('\n').toStdString();
        EXPECT_TRUE(messageTexts().value(0).contains(QStringLiteral("没有资料可以汇出")))
            << messageTexts().join('\n').toStdString();
        EXPECT_TRUE(presenter->modalWindows().isEmpty());
        EXPECT_TRUE(!exports.exists() || exports.entryList(QDir::Files).isEmpty());
    }
    EXPECT_FALSE(controller->IsFormEmpty());
}
