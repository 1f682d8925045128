// Two users on one setting: the screen's user changes a record that another
// login saved or deleted since the screen read it. Changes of other fields
// merge without a question; fields both changed go to the merge dialog,
// whose every choice stores exactly what was chosen; a record deleted
// meanwhile is told and may be added again. The other login works on the
// same application server through a client dataset of its own.

#include "ScreenSession.h"

#include "platform/core/ClassRegistry.h"
#include "platform/core/Dispatch.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

namespace {

using Values = QList<QPair<const char*, QString>>;

// Work in process not split by cost element: the clerk's setting 5201,
// which names no outside-processing account, can be saved.
const QString kWholeWip = QStringLiteral("N");

// Another login of the demo company on the screen's application server.
class OtherLogin {
public:
    explicit OtherLogin(const QString& user)
    {
        server = qx::CreateOleObject(QStringLiteral("SrvIS01S.Class1"));
        const qx::Variant login = qx::Variant::array({"KPVI42", user, "DEMO", "DEMO", true, false});
        EXPECT_EQ(qx::oleInvoke(server, QStringLiteral("Connect"), {login}).toInt(), 0) << user.toStdString();
        data.setAppServer(server.toObject());
        data.setProviderName(QStringLiteral("pvdMain"));
    }
    // Reads the setting afresh, changes it and saves.
    void save(const QString& type, const Values& values)
    {
        ASSERT_TRUE(read(type));
        data.edit();
        for (const auto& [field, value] : values) data.fieldByName(QLatin1String(field))->setAsString(value);
        data.post();
        ASSERT_EQ(data.applyUpdates(0), 0) << "the other login's save of " << type.toStdString();
    }
    void remove(const QString& type)
    {
        ASSERT_TRUE(read(type));
        data.deleteRecord();
        ASSERT_EQ(data.applyUpdates(0), 0) << "the other login's delete of " << type.toStdString();
    }

private:
    bool read(const QString& type)
    {
        data.close();
        data.dataRequest(qx::Variant::array({"", ""}));
        data.open();
        data.fetchAll();
        return data.locate(QStringLiteral("MB002"), qx::Variant(type));
    }

    qx::Variant server;
    qx::ClientDataSet data{nullptr, "cdsOther"};
};

QRadioButton* radio(QWidget* window, const QString& name)
{
    return window->findChild<QRadioButton*>(name);
}

QStringList columnTitles(QWidget* window)
{
    QStringList titles;
    auto* grid = window->findChild<QTableWidget*>(QStringLiteral("gdConflicts"));
    for (int c = 0; grid && c < grid->columnCount(); ++c) titles << grid->horizontalHeaderItem(c)->text();
    return titles;
}

// What the merge dialog showed when it opened.
struct SeenDialog {
    QString caption;
    QString head;
    QStringList titles;
    QStringList buttons;  // all mine, all theirs, OK, Cancel
    QStringList mine;     // the user's value of each row
    QStringList theirs;
};

class ScreenMerge : public ScreenSession {
protected:
    // F7 on the setting, the named edits typed over, F12.
    void changeAndSave(const QString& docType, const Values& edits)
    {
        ASSERT_TRUE(mainData().locate(QStringLiteral("MB002"), qx::Variant(docType), {}));
        // The screen is the active window again after any dialog.
        QApplication::setActiveWindow(form);
        form->setFocus();
        processEvents();
        press(Qt::Key_F7);
        ASSERT_EQ(mainData().state(), qx::dsEdit) << messageTexts().join('\n').toStdString();
        for (const auto& [edit, text] : edits) {
            focusControl(edit);
            QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
            type(text);
            press(Qt::Key_Tab);
        }
        press(Qt::Key_F12);
    }
    // The next merge dialog: what it shows is kept in `seen`, then `choose`
    // runs on it and OK (or Cancel) closes it.
    void answerMerge(SeenDialog& seen, std::function<void(QWidget*)> choose, bool ok = true)
    {
        presenter->onModal([&seen, choose, ok](QWidget* window) {
            window->show();
            for (int i = 0; i < 3; ++i) QApplication::processEvents();
            seen.caption = window->windowTitle();
            seen.head = window->findChild<QLabel*>(QStringLiteral("lblRecord"))->text();
            seen.titles = columnTitles(window);
            for (const char* name : {"btnAllMine", "btnAllTheirs", "BBOK", "BBCancel"})
                seen.buttons << window->findChild<QAbstractButton*>(QLatin1String(name))->text();
            for (int row = 0; radio(window, QStringLiteral("rbMine%1").arg(row)); ++row) {
                seen.mine << radio(window, QStringLiteral("rbMine%1").arg(row))->text();
                seen.theirs << radio(window, QStringLiteral("rbTheirs%1").arg(row))->text();
            }
            if (choose) choose(window);
            const char* closer = ok ? "BBOK" : "BBCancel";
            window->findChild<QAbstractButton*>(QLatin1String(closer))->click();
            window->hide();
            return ok ? int(qx::mrOk) : int(qx::mrCancel);
        });
    }
    QString stored(const QString& type, const char* column) const
    {
        return storedSetting(type).value(QLatin1String(column)).toString().trimmed();
    }
};

void click(QWidget* window, const char* name)
{
    window->findChild<QAbstractButton*>(QLatin1String(name))->click();
}

TEST_F(ScreenMerge, ChangesOfOtherFieldsMergeWithoutAQuestionAndBothSurvive)
{
    prepareRuntime(QStringLiteral("936"), kWholeWip);
    openScreen();
    OtherLogin clerk(QStringLiteral("CLERK"));
    clerk.save(QStringLiteral("5201"), {{"MB019", QStringLiteral("their note")}});

    presenter->clear();
    changeAndSave(QStringLiteral("5201"), {{"edMB012", QStringLiteral("1405")}});
    EXPECT_EQ(mainData().state(), qx::dsBrowse) << messageTexts().join('\n').toStdString();
    EXPECT_TRUE(presenter->modalWindows().isEmpty());
    EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join('\n').toStdString();
    EXPECT_EQ(stored("5201", "MB012"), QStringLiteral("1405"));
    EXPECT_EQ(stored("5201", "MB019"), QStringLiteral("their note"));
    EXPECT_EQ(stored("5201", "MODIFIER"), QStringLiteral("ADMIN"));
    // The screen shows the record as stored, the other user's note included.
    EXPECT_EQ(fieldText("MB019"), QStringLiteral("their note"));

    // The record is the server's again: the next change is saved at once.
    changeAndSave(QStringLiteral("5201"), {{"edMB019", QStringLiteral("second")}});
    EXPECT_TRUE(presenter->modalWindows().isEmpty());
    EXPECT_EQ(stored("5201", "MB019"), QStringLiteral("second"));
    EXPECT_EQ(stored("5201", "MB012"), QStringLiteral("1405"));
}

TEST_F(ScreenMerge, EachChoiceOfTheMergeDialogStoresExactlyWhatWasChosen)
{
    prepareRuntime(QStringLiteral("936"), kWholeWip);
    openScreen();
    OtherLogin clerk(QStringLiteral("CLERK"));
    const QString type = QStringLiteral("5201");
    struct Round {
        const char* name;
        QString theirNote, theirAccount, myNote, myAccount;
        std::function<void(QWidget*)> choose;
        QString note, account;  // stored afterwards
    };
    const Round rounds[] = {
        {"all mine", "their note 1", "1405", "my note 1", "1411", [](QWidget* w) { click(w, "btnAllMine"); },
         "my note 1", "1411"},
        {"all theirs", "their note 2", "1403", "my note 2", "1405", [](QWidget* w) { click(w, "btnAllTheirs"); },
         "their note 2", "1403"},
        {"the note theirs, the account mine", "their note 3", "1411", "my note 3", "1405",
         [](QWidget* w) {
             // Rows in the record's field order; the note's row is found by its value.
             for (int row = 0; radio(w, QStringLiteral("rbMine%1").arg(row)); ++row)
                 if (radio(w, QStringLiteral("rbMine%1").arg(row))->text() == QLatin1String("my note 3"))
                     radio(w, QStringLiteral("rbTheirs%1").arg(row))->click();
         },
         "their note 3", "1405"},
    };
    for (const Round& r : rounds) {
        SCOPED_TRACE(r.name);
        clerk.save(type, {{"MB019", r.theirNote}, {"MB012", r.theirAccount}});
        presenter->clear();
        SeenDialog seen;
        answerMerge(seen, r.choose);
        changeAndSave(type, {{"edMB019", r.myNote}, {"edMB012", r.myAccount}});
        ASSERT_EQ(presenter->modalWindows(), QList<QString>{QStringLiteral("TfrmRecordMerge")});
        EXPECT_EQ(mainData().state(), qx::dsBrowse) << messageTexts().join('\n').toStdString();
        EXPECT_EQ(stored(type, "MB019"), r.note);
        EXPECT_EQ(stored(type, "MB012"), r.account);
        EXPECT_EQ(fieldText("MB019"), r.note);

        // Both conflicts, with the user's and the other user's values.
        EXPECT_EQ(seen.mine.size(), 2);
        EXPECT_TRUE(seen.mine.contains(r.myNote) && seen.mine.contains(r.myAccount))
            << seen.mine.join('|').toStdString();
        EXPECT_TRUE(seen.theirs.contains(r.theirNote) && seen.theirs.contains(r.theirAccount));
        // Who saved first and the record are named.
        EXPECT_TRUE(seen.head.contains(QStringLiteral("CLERK")) && seen.head.contains(type)) << seen.head.toStdString();
    }
}

TEST_F(ScreenMerge, CancellingTheMergeKeepsTheChangeOnTheScreen)
{
    prepareRuntime(QStringLiteral("936"), kWholeWip);
    openScreen();
    OtherLogin clerk(QStringLiteral("CLERK"));
    clerk.save(QStringLiteral("5201"), {{"MB019", QStringLiteral("their note")}});
    SeenDialog seen;
    answerMerge(seen, {}, false);
    changeAndSave(QStringLiteral("5201"), {{"edMB019", QStringLiteral("my note")}});
    EXPECT_EQ(mainData().state(), qx::dsEdit);
    EXPECT_EQ(fieldText("MB019"), QStringLiteral("my note"));
    EXPECT_EQ(stored("5201", "MB019"), QStringLiteral("their note"));
}

TEST_F(ScreenMerge, ARecordTheOtherDeletedIsToldAndMayBeAddedAgainOrDropped)
{
    prepareRuntime(QStringLiteral("936"), kWholeWip);
    openScreen();
    OtherLogin admin(QStringLiteral("ADMIN"));
    admin.remove(QStringLiteral("5101"));
    admin.remove(QStringLiteral("5102"));

    presenter->clear();
    presenter->answer(qx::mrYes);  // add it again
    changeAndSave(QStringLiteral("5101"), {{"edMB019", QStringLiteral("my note")}});
    ASSERT_EQ(presenter->messages().size(), 1) << messageTexts().join('\n').toStdString();
    const qx::MessageRequest told = presenter->messages()[0];
    EXPECT_TRUE(told.text.contains(QStringLiteral("5101"))) << told.text.toStdString();
    EXPECT_TRUE(told.text.contains(QStringLiteral("已被其他用户删除"))) << told.text.toStdString();
    EXPECT_EQ(told.buttonCaption(qx::mbYes), QStringLiteral("重新新增(&A)"));
    EXPECT_EQ(mainData().state(), qx::dsBrowse);
    EXPECT_EQ(stored("5101", "MB019"), QStringLiteral("my note"));
    EXPECT_EQ(storedSetting(QStringLiteral("5101")).value("FLAG").toInt(), 1);

    presenter->clear();
    presenter->answer(qx::mrNo);  // drop the change
    changeAndSave(QStringLiteral("5102"), {{"edMB019", QStringLiteral("gone")}});
    EXPECT_EQ(presenter->messages().size(), 1);
    EXPECT_EQ(mainData().state(), qx::dsBrowse);
    EXPECT_TRUE(storedSetting(QStringLiteral("5102")).isEmpty());
    EXPECT_FALSE(mainData().locate(QStringLiteral("MB002"), qx::Variant(QStringLiteral("5102")), {}));
}

struct LanguageCase {
    const char* codePage;
    QString caption;
    QString headPart;  // who saved the record, as the head tells it
    QStringList titles;
    QStringList buttons;
    QString deletedPart;  // the question about a record deleted meanwhile
    QString addAgain;
    QString keep;
};

// Test names and failures name the case by its code page.
void PrintTo(const LanguageCase& c, std::ostream* os)
{
    *os << c.codePage;
}

class ScreenMergeTexts : public ScreenMerge, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(ScreenMergeTexts, TheMergeSpeaksTheInterfaceLanguage)
{
    const LanguageCase& c = GetParam();
    prepareRuntime(QLatin1String(c.codePage), kWholeWip);
    openScreen();
    OtherLogin clerk(QStringLiteral("CLERK"));
    clerk.save(QStringLiteral("5201"), {{"MB019", QStringLiteral("their note")}});
    presenter->clear();
    SeenDialog seen;
    answerMerge(seen, [](QWidget* w) { click(w, "btnAllTheirs"); });
    changeAndSave(QStringLiteral("5201"), {{"edMB019", QStringLiteral("my note")}});
    EXPECT_EQ(seen.caption, c.caption);
    EXPECT_TRUE(seen.head.contains(c.headPart)) << seen.head.toStdString();
    EXPECT_EQ(seen.titles, c.titles);
    EXPECT_EQ(seen.buttons, c.buttons);
    EXPECT_EQ(stored("5201", "MB019"), QStringLiteral("their note"));

    OtherLogin admin(QStringLiteral("ADMIN"));
    admin.remove(QStringLiteral("5101"));
    presenter->clear();
    presenter->answer(qx::mrCancel);  // keep the change
    changeAndSave(QStringLiteral("5101"), {{"edMB019", QStringLiteral("kept")}});
    ASSERT_GE(presenter->messages().size(), 1) << messageTexts().join('\n').toStdString();
    const qx::MessageRequest told = presenter->messages()[0];
    EXPECT_TRUE(told.text.contains(c.deletedPart)) << told.text.toStdString();
    EXPECT_EQ(told.buttonCaption(qx::mbYes), c.addAgain);
    EXPECT_EQ(told.buttonCaption(qx::mbCancel), c.keep);
    EXPECT_EQ(mainData().state(), qx::dsEdit);
    EXPECT_EQ(fieldText("MB019"), QStringLiteral("kept"));
}

INSTANTIATE_TEST_SUITE_P(
    CodePages, ScreenMergeTexts,
    ::testing::Values(LanguageCase{"936",
                                   QStringLiteral("合并修改"),
                                   QStringLiteral("已被 CLERK 于 "),
                                   {QStringLiteral("栏位"), QStringLiteral("修改前"), QStringLiteral("CLERK 的值"),
                                    QStringLiteral("您的值")},
                                   {QStringLiteral("全部保留我的(&M)"), QStringLiteral("全部采用对方的(&T)"),
                                    QStringLiteral("确定(&O)"), QStringLiteral("取消(&C)")},
                                   QStringLiteral("已被其他用户删除"),
                                   QStringLiteral("重新新增(&A)"),
                                   QStringLiteral("保留修改(&K)")},
                      LanguageCase{"437",
                                   QStringLiteral("Merge changes"),
                                   QStringLiteral("changed by CLERK at "),
                                   {QStringLiteral("Field"), QStringLiteral("Before the change"),
                                    QStringLiteral("Value of CLERK"), QStringLiteral("Your value")},
                                   {QStringLiteral("Keep all &mine"), QStringLiteral("Take all &theirs"),
                                    QStringLiteral("&OK"), QStringLiteral("&Cancel")},
                                   QStringLiteral("was deleted by another user"),
                                   QStringLiteral("&Add again"),
                                   QStringLiteral("&Keep my changes")}),
    [](const ::testing::TestParamInfo<LanguageCase>& param) { return std::string(param.param.codePage); });

}  // namespace
