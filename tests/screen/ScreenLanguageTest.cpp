// Every window the voucher-setting screen can open speaks the interface
// language of its code page: the screen itself, each command of its menus
// and tool bars, each function key in browse and on every edit while
// adding, with every window, message box and hint that shows on the way.
// Windows are found as they open (every top-level widget that shows, every
// modal window and message), so a window added later is walked as well;
// the buttons of the windows the screen opens, and of those they open, are
// pressed, so that windows opened from windows are walked too.
// Pictures of the windows are kept under the build folder's artefacts.

#include "ScreenSession.h"
#include "WindowTexts.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/widgets/QtPresenterMessageBox.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <set>

namespace {

using screentest::Script;

// Answers every question the way that changes nothing (No, else Cancel,
// else the default), cancels every modal window, and hands each window and
// message to the walk before it goes, with the depth of the window: 1 for
// one the screen opened, 2 for one opened from that, and so on.
class CautiousPresenter : public qx::Presenter {
public:
    std::function<void(QWidget*, int depth)> onWindow;
    std::function<void(const qx::MessageRequest&)> onMessage;
    std::deque<int> answers;  // given before the cautious answer

    int showMessage(const qx::MessageRequest& request) override
    {
        if (onMessage) onMessage(request);
        if (!answers.empty()) {
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        }
        if (request.buttons & qx::mbNo) return qx::mrNo;
        if (request.buttons & qx::mbCancel) return qx::mrCancel;
        return qx::ScriptedPresenter::defaultAnswer(request);
    }
    int showModal(QWidget* window) override
    {
        ++m_depth;
        window->show();
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        if (onWindow) onWindow(window, m_depth);
        window->hide();
        --m_depth;
        return qx::mrCancel;
    }
    bool shellExecute(const QString&, const QString&) override { return true; }

private:
    int m_depth = 0;
};

// How deep the walk presses the buttons of windows opened from windows: the
// screen's own windows (depth 1) and the windows they open (depth 2) are
// explored, so that what those open is walked too; deeper windows are
// checked but not explored, which bounds the walk. A file chooser is never
// explored (its buttons would create folders).
constexpr int kExploredDepth = 2;

// The buttons of a window that may open another window: every enabled,
// shown push or tool button outside its OK/Cancel row, in a fixed order.
QList<QAbstractButton*> explorableButtons(QWidget* window)
{
    QList<QAbstractButton*> buttons;
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (!button->isVisible() || !button->isEnabled()) continue;
        if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button)) continue;
        if (qobject_cast<QDialogButtonBox*>(button->parentWidget())) continue;
        buttons << button;
    }
    return buttons;
}

// Hears every top-level widget that shows (windows, menus, hints) and
// hands it on once the window has finished showing (a window translates
// itself as it shows).
class WindowWatch : public QObject {
public:
    std::function<void(QWidget*)> seen;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->isWindow() && seen) QTimer::singleShot(0, widget, [this, widget] { seen(widget); });
        return false;
    }
};

class ScreenLanguage : public ScreenSession, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        ScreenSession::SetUp();
        codePage = QString::fromLatin1(GetParam());
        script = screentest::scriptOfCodePage(codePage);
        prepareRuntime(codePage);
        walker = std::make_shared<CautiousPresenter>();
        walker->onWindow = [this](QWidget* window, int depth) { walkModal(window, depth); };
        walker->onMessage = [this](const qx::MessageRequest& request) { walkMessage(request); };
        qx::setPresenter(walker);
        watch.seen = [this](QWidget* window) { check(window); };
        qApp->installEventFilter(&watch);
        openScreen();
        ASSERT_NE(form, nullptr);
    }
    void TearDown() override
    {
        qApp->removeEventFilter(&watch);
        ScreenSession::TearDown();
    }

    // Texts of the window in the wrong script.
    void check(QWidget* window)
    {
        ++windowsSeen;
        shownNames.insert(window->objectName());
        for (const screentest::ShownText& shown : screentest::interfaceTexts(window)) {
            const QString wrong = screentest::wrongCharacters(shown.text, script);
            if (!wrong.isEmpty()) faults.insert(shown.where + QStringLiteral(" = ") + shown.text + " [" + wrong + "]");
            if (script == Script::English) continue;
            const QString english = screentest::untranslatedEnglish(shown.text);
            if (!english.isEmpty())
                faults.insert(shown.where + QStringLiteral(" = ") + shown.text + " [English: " + english + "]");
        }
        // The database keeps simplified texts: a Traditional interface shows
        // them converted. (Nothing the walk types is among them.)
        if (script != Script::Traditional) return;
        for (const screentest::ShownText& shown : screentest::dataTexts(window)) {
            const QString wrong = screentest::wrongCharacters(shown.text, script);
            if (!wrong.isEmpty())
                faults.insert(shown.where + QStringLiteral(" shows ") + shown.text + " [" + wrong + "]");
        }
    }
    void checkDrawing(QWidget* window)
    {
        for (const QString& fault : screentest::captionsNotDrawnWhole(window)) cuts.insert(fault);
    }

    void walkModal(QWidget* window, int depth)
    {
        check(window);
        checkDrawing(window);
        picture(window->objectName(), window);
        modalNames.insert(window->objectName());
        if (depth <= kExploredDepth && !qobject_cast<QFileDialog*>(window)) explore(window);
    }

    // Presses each button of the window once, so that the windows and
    // messages it opens are walked as well; a button that closed the window
    // finds it shown again for the next.
    void explore(QWidget* window)
    {
        const QPointer<QWidget> alive(window);
        const int count = int(explorableButtons(window).size());
        for (int i = 0; i < count && alive; ++i) {
            if (!window->isVisible()) window->show();
            const QList<QAbstractButton*> buttons = explorableButtons(window);
            if (i >= buttons.size()) return;
            const QPointer<QAbstractButton> button(buttons[i]);
            survive([&] {
                button->click();
                processEvents();
            });
        }
    }

    // A message is drawn by the Qt presenter's box: walked as a window.
    void walkMessage(const qx::MessageRequest& request)
    {
        qx::BuiltMessageBox built = qx::buildMessageBox(request);
        built.box->setObjectName(QStringLiteral("message"));
        built.box->show();
        processEvents();
        check(built.box.get());
        checkDrawing(built.box.get());
        if (script != Script::English) checkChineseFrame(*built.box);
        if (request.buttons == (qx::mbYes | qx::mbNo) && request.text.contains(QStringLiteral(".xls")))
            picture(QStringLiteral("export-question"), built.box.get());
        built.box->hide();
    }

    // A Chinese interface's message box has a Chinese caption and Chinese
    // buttons, not the platform's English ones.
    void checkChineseFrame(const QMessageBox& box)
    {
        static const QRegularExpression han(QStringLiteral("\\p{Han}"));
        const QString where = QStringLiteral("message \"") + box.text().left(40) + QStringLiteral("\" ");
        if (!box.windowTitle().contains(han)) faults.insert(where + QStringLiteral("caption ") + box.windowTitle());
        for (const QAbstractButton* button : box.buttons())
            if (!button->text().contains(han)) faults.insert(where + QStringLiteral("button ") + button->text());
    }

    void picture(const QString& name, QWidget* window)
    {
        QString file = QStringLiteral("language-%1-%2").arg(codePage, name);
        if (pictures.contains(file)) return;
        pictures.insert(file);
        saveScreenshot(file, window);
    }

    // ---- driving the screen
    // A command that fails with an exception has told what it had to tell
    // on the way; the walk goes on with the next one.
    void survive(const std::function<void()>& step)
    {
        try {
            step();
        } catch (const std::exception&) {
            processEvents();
        }
    }
    void pressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        survive([&] { press(key, modifiers); });
    }

    bool browsing() const { return !controller->IsFormEmpty() && mainData().state() == qx::dsBrowse; }

    void reopenWhenClosed()
    {
        if (!controller->IsFormEmpty() && form) return;
        openScreen();
    }

    void backToBrowse()
    {
        reopenWhenClosed();
        for (int i = 0; i < 3 && !browsing(); ++i) {
            walker->answers = {qx::mrOk};  // give up what is being entered
            pressKey(Qt::Key_Escape);
            walker->answers.clear();
            reopenWhenClosed();
        }
    }

    void focusBrowseGrid()
    {
        const QVariant browsePage = published("tbsBrowse", "PageIndex");
        control("pgHead")->setProperty("ActivePageIndex", browsePage);
        processEvents();
        focusControl("gdHead");
        QApplication::setActiveWindow(form);
    }

    // The commands of the screen's menus, by name (the screen may be
    // opened again between them).
    QStringList commandNames() const
    {
        QStringList names;
        for (const QAction* action : form->findChildren<QAction*>())
            if (!action->isSeparator() && !action->menu() && !action->text().isEmpty() &&
                !action->objectName().isEmpty())
                names << action->objectName();
        names.removeDuplicates();
        return names;
    }

    void runCommand(const QString& name)
    {
        backToBrowse();
        focusBrowseGrid();
        QAction* action = form->findChild<QAction*>(name);
        if (!action || !action->isEnabled()) return;
        survive([&] {
            action->trigger();
            processEvents();
        });
        backToBrowse();
    }

    // The look-up keys on every edit of the entry page while adding.
    void lookUpKeysOnEveryEdit()
    {
        backToBrowse();
        control("pgHead")->setProperty("ActivePageIndex", 0);
        QApplication::setActiveWindow(form);
        focusControl("edMB002");
        pressKey(Qt::Key_F5);
        QStringList edits;
        for (const QLineEdit* edit : form->findChildren<QLineEdit*>())
            if (edit->isVisible() && edit->isEnabled() && !edit->isReadOnly() && !edit->objectName().isEmpty())
                edits << edit->objectName();
        edits.removeDuplicates();
        for (const QString& name : edits) {
            for (int key : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4, Qt::Key_F11}) {
                if (browsing() || controller->IsFormEmpty()) return;
                auto* edit = form->findChild<QLineEdit*>(name);
                if (!edit || !edit->isVisible()) break;
                QApplication::setActiveWindow(form);
                edit->setFocus(Qt::MouseFocusReason);
                processEvents();
                pressKey(key);
            }
        }
        backToBrowse();
    }

    // Every function key, alone and with Ctrl, from the browse grid.
    void functionKeysInBrowse()
    {
        for (Qt::KeyboardModifiers modifiers :
             {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ControlModifier)}) {
            for (int key = Qt::Key_F1; key <= Qt::Key_F12; ++key) {
                backToBrowse();
                focusBrowseGrid();
                pressKey(key, modifiers);
            }
        }
        backToBrowse();
        focusBrowseGrid();
        pressKey(Qt::Key_F, Qt::ControlModifier);
        backToBrowse();
    }

    // The hint of a link column while Ctrl is held over it.
    void linkHint()
    {
        backToBrowse();
        focusBrowseGrid();
        QWidget* grid = control("gdHead");
        auto* view = qobject_cast<QAbstractItemView*>(grid);
        if (!view) return;
        for (int c = 0; c < view->model()->columnCount(); ++c) {
            view->scrollTo(view->model()->index(0, c));
            const QRect cell = view->visualRect(view->model()->index(0, c));
            if (!cell.isValid()) continue;
            QTest::keyPress(view->viewport(), Qt::Key_Control, Qt::ControlModifier);
            QMouseEvent move(QEvent::MouseMove, cell.center(), view->viewport()->mapToGlobal(cell.center()),
                             Qt::NoButton, Qt::NoButton, Qt::ControlModifier);
            QApplication::sendEvent(view->viewport(), &move);
            processEvents();
            hints.insert(grid->toolTip());
            QTest::keyRelease(view->viewport(), Qt::Key_Control, Qt::NoModifier);
        }
        for (const QString& hint : hints) {
            const QString wrong = screentest::wrongCharacters(hint, script);
            if (!wrong.isEmpty()) faults.insert(QStringLiteral("gdHead hint = ") + hint + " [" + wrong + "]");
        }
    }

    static QString listed(const QSet<QString>& lines)
    {
        QStringList sorted(lines.begin(), lines.end());
        sorted.sort();
        return sorted.join(QLatin1Char('\n'));
    }

    QString codePage;
    Script script = Script::Simplified;
    std::shared_ptr<CautiousPresenter> walker;
    WindowWatch watch;
    QSet<QString> faults, cuts, pictures, modalNames, shownNames, hints;
    int windowsSeen = 0;
};

TEST_P(ScreenLanguage, EveryWindowTheScreenOpensSpeaksTheInterfaceLanguageAndShowsItsCaptionsWhole)
{
    check(form);
    checkDrawing(form);
    linkHint();  // on the demo's records, before a command filters them
    for (const QString& name : commandNames()) runCommand(name);
    functionKeysInBrowse();
    lookUpKeysOnEveryEdit();

    // The walk reached the windows the screen is known to open.
    for (const char* window : {"frmSearchDlg", "PickWindow", "AccountTreeWindow", "AttachFileDialog"})
        EXPECT_TRUE(modalNames.contains(QLatin1String(window)))
            << window << " was not opened; opened: " << listed(modalNames).toStdString();
    EXPECT_TRUE(shownNames.contains(QStringLiteral("frmShowStatus")))
        << "the export's status window was not seen; seen: " << listed(shownNames).toStdString();
    EXPECT_TRUE(pictures.contains(QStringLiteral("language-%1-export-question").arg(codePage)))
        << "no export question was asked";
    EXPECT_FALSE(hints.isEmpty());
    EXPECT_GT(windowsSeen, 10);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " texts in the wrong script:\n" << listed(faults).toStdString();
    EXPECT_TRUE(cuts.isEmpty()) << cuts.size() << " captions not drawn whole:\n" << listed(cuts).toStdString();
}

INSTANTIATE_TEST_SUITE_P(CodePages, ScreenLanguage, ::testing::Values("936", "950", "437"),
                         [](const ::testing::TestParamInfo<const char*>& page) {
                             return std::string("CP") + page.param;
                         });

}  // namespace
