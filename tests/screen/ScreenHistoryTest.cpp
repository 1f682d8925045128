// The change history of a voucher setting as its user sees it: two changes
// typed and saved, the window of the record's versions in the interface
// language with the fields' labels and the values as the grid shows them,
// a restore of the first version saved through the normal save, and a third
// version for that save. Pictures of the window are kept under the build
// folder's artefacts.

#include "ScreenSession.h"
#include "server/service/ServiceTestSupport.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QTest>
#include <QTreeWidget>

using namespace qx::server::test;

namespace {

// What one interface language shows.
struct HistoryLanguage {
    const char* codePage;
    const char* changed;    // the operation of a change
    const char* noteLabel;  // MB019
    const char* modeLabel;  // MB048
    const char* perDocument;
    const char* summary;
    const char* firstNote;  // the first demo record's note as the window shows it
};

const HistoryLanguage kLanguages[] = {
    {"936", "更改", "备注", "凭证开立方式", "1:逐张", "2:汇总", "生产入库分录"},
    // The database's simplified text shows in traditional characters.
    {"950", "更改", "備註", "憑證開立方式", "1:逐張", "2:匯總", "生產入庫分錄"},
    {"437", "Changed", "Note", "Voucher creation", "1:Per doc.", "2:Summary", "生产入库分录"},
};

// One version as the window lists it, with the changes it shows.
struct ShownVersion {
    QStringList row;                     // when, who, operation, fields changed
    QMap<QString, QStringList> changes;  // label -> before, after
};

QStringList RowTexts(const QTreeWidgetItem* item)
{
    QStringList texts;
    for (int c = 0; item && c < item->columnCount(); ++c) texts << item->text(c);
    return texts;
}

// What a modal window ends with: the result its buttons set, else cancel.
int EndWindow(QWidget* window)
{
    const int result = window->property("ModalResult").toInt();
    window->hide();
    return result ? result : int(qx::mrCancel);
}

class ScreenHistory : public ScreenSession {
protected:
    QString t(const char* text) const { return QString::fromUtf8(text); }

    // F7, a new note and the other voucher creation mode by the radio
    // buttons, F12.
    void changeByKeys(const QString& note, const QString& mode)
    {
        press(Qt::Key_F7);
        ASSERT_EQ(mainData().state(), qx::dsEdit) << messageTexts().join('\n').toStdString();
        focusControl("edMB019");
        QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(focused(), note);
        press(Qt::Key_Tab);
        const QList<QAbstractButton*> modes = control("rgMB048")->findChildren<QAbstractButton*>();
        ASSERT_EQ(modes.size(), 2);
        QTest::mouseClick(modes[mode.toInt() - 1], Qt::LeftButton);
        focusControl("edMB019");  // the group gives its value to the record as the focus leaves it
        ASSERT_EQ(fieldText("MB048"), mode);
        press(Qt::Key_F12);
        ASSERT_EQ(mainData().state(), qx::dsBrowse) << messageTexts().join('\n').toStdString();
    }

    // Opens 变更记录 by its key; reads every version the window lists,
    // keeps a picture, then restores the version at `restore` (or closes
    // the window for -1).
    QList<ShownVersion> openHistory(int restore, const QString& picture = {})
    {
        QList<ShownVersion> shown;
        presenter->onModal([&](QWidget* window) {
            window->show();
            processEvents();
            auto* versions = window->findChild<QTreeWidget*>(QStringLiteral("lvVersions"));
            auto* changes = window->findChild<QTreeWidget*>(QStringLiteral("lvChanges"));
            auto* restoreButton = window->findChild<QAbstractButton*>(QStringLiteral("btnRestore"));
            if (!versions || !changes || !restoreButton) return int(qx::mrCancel);
            for (int v = 0; v < versions->topLevelItemCount(); ++v) {
                versions->setCurrentItem(versions->topLevelItem(v));
                processEvents();
                ShownVersion version{RowTexts(versions->topLevelItem(v)), {}};
                for (int c = 0; c < changes->topLevelItemCount(); ++c) {
                    const QStringList texts = RowTexts(changes->topLevelItem(c));
                    version.changes.insert(texts.value(0), texts.mid(1));
                }
                shown << version;
            }
            versions->setCurrentItem(versions->topLevelItem(0));
            processEvents();
            if (!picture.isEmpty()) saveScreenshot(picture, window);
            restoreEnabled = restoreButton->isEnabled();
            if (restore >= 0) {
                versions->setCurrentItem(versions->topLevelItem(restore));
                processEvents();
                restoreEnabled = restoreButton->isEnabled();
                restoreButton->click();
            }
            return EndWindow(window);
        });
        press(Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier);
        backToTheScreen();
        return shown;
    }

    // The screen opened on its first record (the host's start before it).
    void openOnFirstRecord(const std::function<void()>& beforeShow = {})
    {
        openScreen(beforeShow);
        ASSERT_NE(form, nullptr);
        mainData().first();
        processEvents();
    }

    // The screen is the active window again once the window it opened is
    // gone, as the shell's window manager makes it.
    void backToTheScreen()
    {
        form->activateWindow();
        QApplication::setActiveWindow(form);
        processEvents();
    }

    QString otherMode() const
    {
        return fieldText("MB048") == QLatin1String("1") ? QStringLiteral("2") : QStringLiteral("1");
    }

    // Two changes typed and saved on the first record, the window of its
    // versions, the first restored and saved, and the versions again.
    void twoChangesAndARestore(const HistoryLanguage& language)
    {
        openOnFirstRecord();
        const QString type = fieldText("MB002");
        ASSERT_EQ(storedSetting(type).value("MB019").toString(), QStringLiteral("生产入库分录"));
        const QString firstMode = otherMode();
        const QString secondMode = firstMode == QLatin1String("1") ? QStringLiteral("2") : QStringLiteral("1");
        const auto modeText = [&](const QString& mode) {
            return t(mode == QLatin1String("1") ? language.perDocument : language.summary);
        };

        changeByKeys(QStringLiteral("first note"), firstMode);
        changeByKeys(QStringLiteral("second note"), secondMode);
        ASSERT_EQ(storedSetting(type).value("MB019").toString(), QStringLiteral("second note"));

        const QList<ShownVersion> two = openHistory(1, QStringLiteral("history-%1").arg(language.codePage));
        ASSERT_EQ(two.size(), 2) << messageTexts().join('\n').toStdString();
        EXPECT_TRUE(restoreEnabled);
        for (const ShownVersion& version : two) {
            EXPECT_EQ(version.row.value(1), QStringLiteral("ADMIN"));
            EXPECT_EQ(version.row.value(2), t(language.changed));
        }
        // Newest first: the times never grow down the list.
        EXPECT_GE(two[0].row.value(0), two[1].row.value(0));
        const QString note = t(language.noteLabel), mode = t(language.modeLabel);
        EXPECT_EQ(two[0].changes.value(note), QStringList({"first note", "second note"}));
        EXPECT_EQ(two[0].changes.value(mode), QStringList({modeText(firstMode), modeText(secondMode)}));
        EXPECT_EQ(two[1].changes.value(note), QStringList({t(language.firstNote), "first note"}));
        EXPECT_EQ(two[1].changes.value(mode), QStringList({modeText(secondMode), modeText(firstMode)}));

        // The first version is back in the record, in change, until it is saved.
        ASSERT_EQ(mainData().state(), qx::dsEdit) << messageTexts().join('\n').toStdString();
        EXPECT_EQ(fieldText("MB019"), QStringLiteral("first note"));
        EXPECT_EQ(fieldText("MB048"), firstMode);
        EXPECT_EQ(storedSetting(type).value("MB019").toString(), QStringLiteral("second note"));
        press(Qt::Key_F12);
        ASSERT_EQ(mainData().state(), qx::dsBrowse) << messageTexts().join('\n').toStdString();
        EXPECT_EQ(storedSetting(type).value("MB019").toString(), QStringLiteral("first note"));
        EXPECT_EQ(storedSetting(type).value("MB048").toString(), firstMode);

        const QList<ShownVersion> three = openHistory(-1);
        ASSERT_EQ(three.size(), 3);
        EXPECT_EQ(three[0].changes.value(note), QStringList({"second note", "first note"}));
        EXPECT_EQ(three[0].changes.value(mode), QStringList({modeText(secondMode), modeText(firstMode)}));
        EXPECT_EQ(mainData().state(), qx::dsBrowse);
    }

    bool restoreEnabled = false;
};

class ScreenHistoryLanguages : public ScreenHistory, public ::testing::WithParamInterface<HistoryLanguage> {};

TEST_P(ScreenHistoryLanguages, TwoChangesShowAsVersionsAndTheFirstComesBackThroughTheSave)
{
    prepareRuntime(QLatin1String(GetParam().codePage));
    twoChangesAndARestore(GetParam());
}

// The same over TCP, the screen a client of the daemon.
TEST_F(ScreenHistory, TwoChangesAndARestoreOverTcp)
{
    prepareRuntime(QStringLiteral("936"));
    DaemonProcess daemon(runtime.filePath(QStringLiteral("server/StagehandS.ini")), QStringLiteral("127.0.0.2"));
    ASSERT_NE(daemon.port(), 0) << daemon.log().toStdString();
    pointClientAt(daemon.port());
    login.password = QStringLiteral("admin");
    twoChangesAndARestore(kLanguages[0]);
    EXPECT_TRUE(daemon.log().contains("ADMIN")) << "the screen went through the daemon: " << daemon.log().toStdString();
    controller->FreeForm(1);
    EXPECT_EQ(daemon.terminate(), 0);
}

INSTANTIATE_TEST_SUITE_P(CodePages, ScreenHistoryLanguages, ::testing::ValuesIn(kLanguages),
                         [](const ::testing::TestParamInfo<HistoryLanguage>& language) {
                             return std::string("CP") + language.param.codePage;
                         });

// A host that leaves the change command off: the window still shows the
// versions, but offers no restore.
TEST_F(ScreenHistory, WithoutTheChangeCommandNoVersionIsRestored)
{
    prepareRuntime(QStringLiteral("936"));
    openOnFirstRecord();
    changeByKeys(QStringLiteral("only note"), otherMode());
    controller->FreeForm(1);
    processEvents();
    openOnFirstRecord([&] { ASSERT_EQ(controller->SetAction(0, 0xF7, qx::Variant()), 0); });
    EXPECT_FALSE(form->findChild<QAction*>(QStringLiteral("miEdit"))->isEnabled());
    const QList<ShownVersion> shown = openHistory(0);
    EXPECT_EQ(shown.size(), 1);
    EXPECT_FALSE(restoreEnabled);
    EXPECT_EQ(mainData().state(), qx::dsBrowse);
}

// A version whose account has gone since: the record's own check refuses
// it as it would refuse the account typed, and the record stays as it was.
TEST_F(ScreenHistory, AVersionTheRecordsChecksRefuseLeavesTheRecordAsItWas)
{
    prepareRuntime(QStringLiteral("936"));
    openOnFirstRecord();
    const QString docType = fieldText("MB002");
    for (const char* account : {"500102", "500103"}) {
        press(Qt::Key_F7);
        focusControl("edMB006");
        QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
        type(QLatin1String(account));
        press(Qt::Key_Tab);
        press(Qt::Key_F12);
        ASSERT_EQ(storedSetting(docType).value("MB006").toString(), QLatin1String(account))
            << messageTexts().join('\n').toStdString();
    }
    execSql({{QStringLiteral("DELETE FROM ACTMA WHERE MA001 = ?"), {QStringLiteral("500102")}}});

    presenter->clear();
    const QList<ShownVersion> shown = openHistory(1);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(messageTexts().join('\n').contains(QStringLiteral("会计科目不存在")))
        << messageTexts().join('\n').toStdString();
    EXPECT_EQ(mainData().state(), qx::dsBrowse);
    EXPECT_EQ(fieldText("MB006"), QStringLiteral("500103"));
    EXPECT_EQ(storedSetting(docType).value("MB006").toString(), QStringLiteral("500103"));
}

// A setting deleted by F8 is listed among the deleted records and comes
// back as a new record: in add state with its values, saved by F12.
TEST_F(ScreenHistory, ADeletedSettingComesBackAsANewRecord)
{
    prepareRuntime(QStringLiteral("437"));
    openScreen();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(mainData().locate(QStringLiteral("MB002"), qx::Variant(QStringLiteral("5101")), {}));
    const QVariantMap before = storedSetting(QStringLiteral("5101"));
    ASSERT_FALSE(before.isEmpty());
    presenter->answer(qx::mrOk);
    press(Qt::Key_F8);
    ASSERT_TRUE(storedSetting(QStringLiteral("5101")).isEmpty());

    QStringList listed;
    presenter->onModal([&](QWidget* window) {
        window->show();
        processEvents();
        auto* records = window->findChild<QTreeWidget*>(QStringLiteral("lvRecords"));
        auto* restore = window->findChild<QAbstractButton*>(QStringLiteral("btnRestore"));
        if (!records || !restore) return int(qx::mrCancel);
        saveScreenshot(QStringLiteral("deleted-records-437"), window);
        for (int r = 0; r < records->topLevelItemCount(); ++r)
            listed << RowTexts(records->topLevelItem(r)).mid(1).join(QLatin1Char('|'));
        restore->click();
        return EndWindow(window);
    });
    press(Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    backToTheScreen();
    // Who deleted it, and its key as the grid shows it.
    ASSERT_EQ(listed.size(), 1) << messageTexts().join('\n').toStdString();
    EXPECT_TRUE(listed[0].startsWith(QStringLiteral("ADMIN|"))) << listed[0].toStdString();
    EXPECT_TRUE(listed[0].contains(QStringLiteral("|5101|"))) << listed[0].toStdString();

    ASSERT_EQ(mainData().state(), qx::dsInsert) << messageTexts().join('\n').toStdString();
    EXPECT_EQ(fieldText("MB002"), QStringLiteral("5101"));
    // Saved as every new record is (the next new one may follow).
    press(Qt::Key_F12);
    const QVariantMap after = storedSetting(QStringLiteral("5101"));
    ASSERT_FALSE(after.isEmpty()) << messageTexts().join('\n').toStdString();
    for (const char* column : {"MB001", "MB003", "MB006", "MB012", "MB018", "MB019", "MB021", "MB048"})
        EXPECT_EQ(after.value(column), before.value(column)) << column;
}

}  // namespace
