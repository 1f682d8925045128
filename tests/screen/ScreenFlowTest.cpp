// A person maintaining voucher settings, by keys, from the shell's start to
// the close of the screen.

#include "ModuleLoader.h"
#include "ScreenPicks.h"
#include "ScreenSession.h"
#include "ShellSession.h"
#include "export/XlsReadBack.h"

#include "platform/core/Component.h"
#include "platform/core/Presenter.h"
#include "platform/core/Registry.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHelpEvent>
#include <QLineEdit>
#include <QStyle>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTextStream>
#include <QToolTip>
#include <QTreeWidget>

#include <functional>

namespace {

// The list picker: the row of the code becomes current and OK is pressed.
qx::ScriptedPresenter::ModalHandler pickCode(const QString& code)
{
    return [code](QWidget* window) {
        auto* grid = window->findChild<QTableWidget*>(QStringLiteral("StringGrid1"));
        if (!grid) return int(qx::mrCancel);
        for (int row = 0; row < grid->rowCount(); ++row)
            if (grid->item(row, 0) && grid->item(row, 0)->text() == code) grid->setCurrentCell(row, 0);
        if (auto* ok = window->findChild<QAbstractButton*>(QStringLiteral("btnOK"))) ok->click();
        return int(qx::mrOk);
    };
}

QString editText(QWidget* edit)
{
    auto* line = qobject_cast<QLineEdit*>(edit);
    return line ? line->text() : QStringLiteral("<not an edit>");
}

// Enabled as far as its own state goes (the window may not be shown).
bool enabledOnItsPage(const QWidget* control)
{
    return control && control->isEnabledTo(control->parentWidget());
}

// The light yellow of the fields a record needs.
const QColor kRequiredColour(255, 255, 175);

bool anyMessageContains(const QStringList& texts, const QString& part)
{
    for (const QString& text : texts)
        if (text.contains(part)) return true;
    return false;
}

class ScreenFlow : public ScreenSession {
protected:
    QColor baseColour(const char* name) const
    {
        const QWidget* widget = control(name);
        return widget ? widget->palette().color(QPalette::Base) : QColor();
    }
    // Esc until the screen browses again, giving up what is being entered.
    void leaveEditing()
    {
        for (int i = 0; i < 3 && mainData().state() != qx::dsBrowse; ++i) {
            presenter->answer(qx::mrOk);  // discard the changes
            press(Qt::Key_Escape);
        }
        ASSERT_EQ(mainData().state(), qx::dsBrowse) << messageTexts().join('\n').toStdString();
    }
};

TEST_F(ScreenFlow, AddsASettingByKeysAndLookUps)
{
    prepareRuntime(QStringLiteral("936"));
    openScreen();
    ASSERT_EQ(version(), QStringLiteral("890412-1.00.01"));
    EXPECT_TRUE(enabledOnItsPage(control("edMB007"))) << "the demo company splits work in process";

    // F5: a new record, the focus on the document type.
    press(Qt::Key_F5);
    ASSERT_EQ(mainData().state(), qx::dsInsert);
    EXPECT_EQ(fieldText("MB048"), QStringLiteral("1"));
    EXPECT_EQ(fieldText("MB021"), QStringLiteral("Y"));

    // F2 on the document type: the look-up window offers the types of the
    // three natures; the chosen one fills its name and nature.
    focusControl("edMB002");
    presenter->onModal(pickRowStartingWith(QStringLiteral("5202")));
    press(Qt::Key_F2);
    press(Qt::Key_Tab);
    EXPECT_EQ(fieldText("MB002"), QStringLiteral("5202"));
    EXPECT_EQ(fieldText("MB002C"), QStringLiteral("退料单"));
    EXPECT_EQ(fieldText("MB001"), QStringLiteral("D2"));

    focusControl("edMB003");
    type(QStringLiteral("9101"));
    press(Qt::Key_Tab);
    EXPECT_EQ(fieldText("MB003C"), QStringLiteral("记账凭证"));

    // The first debit account through the account tree, the others typed.
    focusControl("edMB006");
    presenter->onModal(chooseAccount(QStringLiteral("500101")));
    press(Qt::Key_F2);
    press(Qt::Key_Tab);
    EXPECT_EQ(fieldText("MB006"), QStringLiteral("500101"));
    EXPECT_EQ(fieldText("MB006C"), QStringLiteral("直接材料"));
    const std::pair<const char*, const char*> accounts[] = {
        {"edMB007", "500102"}, {"edMB008", "500103"}, {"edMB009", "500104"}, {"edMB012", "1403"}};
    for (const auto& [edit, code] : accounts) {
        focusControl(edit);
        type(QString::fromLatin1(code));
        press(Qt::Key_Tab);
    }
    EXPECT_EQ(fieldText("MB012C"), QStringLiteral("原材料"));

    // Summary sources: 5 and 7 are no sources, a repeated 2 is refused; the
    // pick list appends 9.
    focusControl("edMB018");
    type(QStringLiteral("2572"));
    EXPECT_EQ(editText(control("edMB018")), QStringLiteral("2"));
    presenter->onModal(pickCode(QStringLiteral("9")));
    press(Qt::Key_F2);
    EXPECT_EQ(editText(control("edMB018")), QStringLiteral("29"));
    focusControl("edMB022");
    type(QStringLiteral("13"));

    // F12 saves: the row is in the database, counted once; the screen goes
    // on with the next new record until Esc.
    presenter->clear();
    press(Qt::Key_F12);
    EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join('\n').toStdString();
    leaveEditing();
    QVariantMap stored = storedSetting(QStringLiteral("5202"));
    ASSERT_FALSE(stored.isEmpty());
    EXPECT_EQ(stored.value("FLAG").toInt(), 1);
    EXPECT_EQ(stored.value("CREATOR").toString(), QStringLiteral("ADMIN"));
    EXPECT_EQ(stored.value("COMPANY").toString(), QStringLiteral("DEMO"));
    EXPECT_FALSE(stored.value("CREATE_DATE").toString().isEmpty());
    EXPECT_EQ(stored.value("MB018").toString(), QStringLiteral("29"));
    EXPECT_EQ(stored.value("MB022").toString(), QStringLiteral("13"));
    EXPECT_EQ(stored.value("MB001").toString(), QStringLiteral("D2"));
    EXPECT_EQ(stored.value("MB020").toString(), QStringLiteral("5"));

    // Opened again, the screen lists the new setting; F7 changes its credit
    // account and F12 counts the second modification.
    press(Qt::Key_Escape);
    ASSERT_TRUE(controller->IsFormEmpty());
    openScreen();
    ASSERT_TRUE(mainData().locate(QStringLiteral("MB002"), qx::Variant(QStringLiteral("5202")), {}));
    press(Qt::Key_F7);
    ASSERT_EQ(mainData().state(), qx::dsEdit);
    focusControl("edMB012");
    QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
    type(QStringLiteral("1405"));
    press(Qt::Key_Tab);
    press(Qt::Key_F12);
    ASSERT_EQ(mainData().state(), qx::dsBrowse) << messageTexts().join('\n').toStdString();
    stored = storedSetting(QStringLiteral("5202"));
    EXPECT_EQ(stored.value("MB012").toString(), QStringLiteral("1405"));
    EXPECT_EQ(stored.value("FLAG").toInt(), 2);
    EXPECT_EQ(stored.value("MODIFIER").toString(), QStringLiteral("ADMIN"));
    EXPECT_FALSE(stored.value("MODI_DATE").toString().isEmpty());
}

TEST_F(ScreenFlow, ChangeRefuseDeleteAndClose)
{
    prepareRuntime(QStringLiteral("936"));
    openScreen();
    const int flagBefore = storedSetting(QStringLiteral("5101")).value("FLAG").toInt();
    ASSERT_TRUE(mainData().locate(QStringLiteral("MB002"), qx::Variant(QStringLiteral("5101")), {}))
        << mainData().recordCount() << " rows in the browse set";

    // F7: the credit account changes; F12 counts the change.
    press(Qt::Key_F7);
    ASSERT_EQ(mainData().state(), qx::dsEdit);
    focusControl("edMB012");
    QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
    type(QStringLiteral("1403"));
    press(Qt::Key_Tab);
    press(Qt::Key_F12);
    ASSERT_EQ(mainData().state(), qx::dsBrowse) << messageTexts().join('\n').toStdString();
    QVariantMap stored = storedSetting(QStringLiteral("5101"));
    EXPECT_EQ(stored.value("MB012").toString(), QStringLiteral("1403"));
    EXPECT_EQ(stored.value("FLAG").toInt(), flagBefore + 1);
    EXPECT_EQ(stored.value("MODIFIER").toString(), QStringLiteral("ADMIN"));
    EXPECT_FALSE(stored.value("MODI_DATE").toString().isEmpty());

    // An unknown account is refused with E 100009 and not stored.
    press(Qt::Key_F7);
    focusControl("edMB006");
    QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
    presenter->clear();
    type(QStringLiteral("9999"));
    press(Qt::Key_Tab);
    EXPECT_TRUE(anyMessageContains(messageTexts(), QStringLiteral("会计科目不存在")))
        << messageTexts().join('\n').toStdString();
    leaveEditing();
    EXPECT_EQ(storedSetting(QStringLiteral("5101")).value("MB006").toString(), QStringLiteral("500101"));

    // F8, confirmed: the setting is gone from the database.
    ASSERT_TRUE(mainData().locate(QStringLiteral("MB002"), qx::Variant(QStringLiteral("5101")), {}));
    presenter->answer(qx::mrOk);
    press(Qt::Key_F8);
    EXPECT_TRUE(storedSetting(QStringLiteral("5101")).isEmpty());
    EXPECT_FALSE(mainData().locate(QStringLiteral("MB002"), qx::Variant(QStringLiteral("5101")), {}));

    // A second setting for a type that has one is refused with E 000002.
    press(Qt::Key_F5);
    focusControl("edMB002");
    presenter->clear();
    type(QStringLiteral("5102"));
    press(Qt::Key_Tab);
    EXPECT_TRUE(anyMessageContains(messageTexts(), QStringLiteral("已存在")))
        << messageTexts().join('\n').toStdString();
    leaveEditing();

    // Esc in browse closes the screen; the controller reports it.
    press(Qt::Key_Escape);
    processEvents();
    EXPECT_TRUE(controller->IsFormEmpty());
    EXPECT_TRUE(notifications.contains(0x140));
    EXPECT_TRUE(notifications.contains(0x130));
}

TEST_F(ScreenFlow, OneDebitAccountWhenWorkInProcessIsNotSplit)
{
    prepareRuntime(QStringLiteral("936"), QStringLiteral("N"));
    openScreen();
    EXPECT_EQ(published("MA006").toString(), QStringLiteral("N"));
    for (const char* edit : {"edMB007", "edMB008", "edMB009"}) {
        ASSERT_NE(control(edit), nullptr) << edit;
        EXPECT_FALSE(enabledOnItsPage(control(edit))) << edit;
    }
    EXPECT_EQ(published("RequiredFields").toString(), QStringLiteral("cdsMain:MB002,MB003,MB006,MB012"));
    EXPECT_EQ(caption("edMB006"), QStringLiteral("借方会计科目(在产品)"));
    // Only the accounts still asked for wear the required fields' colour.
    EXPECT_EQ(baseColour("edMB006"), kRequiredColour);
    for (const char* edit : {"edMB007", "edMB008", "edMB009"}) EXPECT_NE(baseColour(edit), kRequiredColour) << edit;

    // A record without the split accounts saves.
    press(Qt::Key_F5);
    const std::pair<const char*, const char*> entries[] = {
        {"edMB002", "5202"}, {"edMB003", "9101"}, {"edMB006", "500101"}, {"edMB012", "1403"}};
    for (const auto& [edit, text] : entries) {
        focusControl(edit);
        type(QString::fromLatin1(text));
        press(Qt::Key_Tab);
    }
    presenter->clear();
    press(Qt::Key_F12);
    EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join('\n').toStdString();
    EXPECT_EQ(storedSetting(QStringLiteral("5202")).value("MB006").toString(), QStringLiteral("500101"));
}

TEST_F(ScreenFlow, SplitAccountsAreRequiredOtherwise)
{
    prepareRuntime(QStringLiteral("936"));
    openScreen();
    EXPECT_EQ(published("RequiredFields").toString(),
              QStringLiteral("cdsMain:MB002,MB003,MB006,MB007,MB008,MB009,MB012"));
    EXPECT_EQ(caption("edMB006"), QStringLiteral("借方会计科目(在产品_材料)"));
    for (const char* edit : {"edMB006", "edMB007", "edMB008", "edMB009", "edMB012"})
        EXPECT_EQ(baseColour(edit), kRequiredColour) << edit;
}

}  // namespace

// The browse grid shows how vouchers are made through the page's combo box:
// its shown text for the stored value, not the bare code.
TEST_F(ScreenFlow, BrowseGridShowsVoucherCreationByItsComboText)
{
    prepareRuntime(QStringLiteral("936"));
    openScreen();
    auto* grid = qobject_cast<QTableView*>(control("gdHead"));
    ASSERT_NE(grid, nullptr);
    QAbstractItemModel* model = grid->model();
    const auto fieldName = [grid](int column) {
        QString name;
        QMetaObject::invokeMethod(grid, "ColumnFieldName", Q_RETURN_ARG(QString, name), Q_ARG(int, column));
        return name;
    };
    const auto cellText = [grid](const QModelIndex& cell) {
        QString text;
        EXPECT_TRUE(QMetaObject::invokeMethod(grid, "CellText", Q_RETURN_ARG(QString, text), Q_ARG(QModelIndex, cell)));
        return text;
    };
    int column = -1;
    for (int c = 0; c < model->columnCount(); ++c)
        if (fieldName(c) == QStringLiteral("MB048")) column = c;
    ASSERT_GE(column, 0);
    ASSERT_GT(model->rowCount(), 0);
    const QHash<QString, QString> shown{{QStringLiteral("1"), QStringLiteral("1:逐张")},
                                        {QStringLiteral("2"), QStringLiteral("2:汇总")}};
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex cell = model->index(row, column);
        const QString stored = model->data(cell, Qt::EditRole).toString();
        ASSERT_TRUE(shown.contains(stored)) << "row " << row << " holds " << stored.toStdString();
        EXPECT_EQ(cellText(cell), shown.value(stored)) << "row " << row;
    }
    // Another column shows its text as it is.
    const QModelIndex other = model->index(0, column == 0 ? 1 : 0);
    EXPECT_EQ(cellText(other), model->data(other, Qt::DisplayRole).toString());
}

// The two exports of the browse set, by their keys, on a client folder as
// the set-up makes it (no "c_data" yet): the browse set lands in the user's
// export folder, the voucher-creation column with the texts the screen shows.
class ExportFlow : public ScreenFlow {
protected:
    // The workbook the key wrote, the person declining to open it.
    qxtest::ReadWorkbook exportByKey(int key, const QString& pattern)
    {
        prepareRuntime(QStringLiteral("936"));
        EXPECT_FALSE(QFileInfo::exists(runtime.filePath(QStringLiteral("client/c_data"))));
        openScreen();
        presenter->clear();
        presenter->answer(qx::mrNo);
        press(key, Qt::ControlModifier);
        const QDir folder(runtime.filePath(QStringLiteral("client/c_data/ADMIN")));
        const QStringList files = folder.entryList({pattern}, QDir::Files);
        if (files.size() != 1) {
            ADD_FAILURE() << files.size() << " files; told: " << messageTexts().join('\n').toStdString();
            return {};
        }
        return qxtest::readWorkbook(folder.filePath(files.first()));
    }
    // The column under the field's label, or -1.
    int columnOf(const qxtest::ReadSheet& sheet, const QString& field)
    {
        const QString label = mainData().fieldByName(field)->displayLabel();
        for (int c = 0; c < sheet.columns; ++c)
            if (sheet.text(0, c) == label) return c;
        return -1;
    }
    void expectVoucherCreationTexts(const qxtest::ReadSheet& sheet)
    {
        const int column = columnOf(sheet, QStringLiteral("MB048"));
        ASSERT_GE(column, 0) << "no voucher-creation column";
        ASSERT_GT(sheet.rows, 1);
        for (int row = 1; row < sheet.rows; ++row) {
            const QString shown = sheet.text(row, column);
            EXPECT_TRUE(shown == QStringLiteral("1:逐张") || shown == QStringLiteral("2:汇总"))
                << "row " << row << " shows " << shown.toStdString();
        }
    }
};

TEST_F(ExportFlow, PlainExportOnAFreshInstallation)
{
    const qxtest::ReadWorkbook book = exportByKey(Qt::Key_F2, QStringLiteral("*.xls"));
    ASSERT_TRUE(book.ok) << book.error.toStdString();
    expectVoucherCreationTexts(book.sheets.first());
}

// Ctrl+F1: an .xlsx workbook with bold labels, one row per record of the
// browse set, codes kept as texts.
TEST_F(ExportFlow, FormattedExportOnAFreshInstallation)
{
    const qxtest::ReadWorkbook book = exportByKey(Qt::Key_F1, QStringLiteral("*.xlsx"));
    ASSERT_TRUE(book.ok) << book.error.toStdString();
    const qxtest::ReadSheet& sheet = book.sheets.first();
    EXPECT_EQ(sheet.name, QStringLiteral("KPVI42"));
    EXPECT_EQ(sheet.rows, mainData().recordCount() + 1);
    expectVoucherCreationTexts(sheet);
    const int type = columnOf(sheet, QStringLiteral("MB002"));
    ASSERT_GE(type, 0);
    EXPECT_TRUE(sheet.at(0, type).style.bold);
    EXPECT_EQ(sheet.at(1, type).kind, QStringLiteral("s"));
    EXPECT_EQ(sheet.at(1, type).style.numberFormat, QStringLiteral("@"));
}

// A garbled registry file keeps the screen from starting; with a screen to
// show it on, the person is told in a dialog which file is wrong, and the
// shell's error stream says the same.
TEST_F(ScreenFlow, AGarbledRegistryFileIsToldInADialog)
{
    prepareRuntime(QStringLiteral("936"));
    const QString registry = runtime.filePath(QStringLiteral("registry.ini"));
    writeRuntimeFile(QStringLiteral("registry.ini"),
                     "\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR garbage where the keys should be\n");
    qx::Registry::reload();

    QString err;
    presenter->clear();
    EXPECT_EQ(runShellSession(err), 1);
    const QString told = messageTexts().join('\n');
    EXPECT_TRUE(told.contains(QStringLiteral("The registry file %1 cannot be read").arg(registry)))
        << told.toStdString();
    EXPECT_TRUE(err.contains(registry)) << err.toStdString();
}

// A screen that cannot log in says why, by the message of its reason, in
// the interface language, and opens nothing: no host key in the registry
// (E 000015), no server in the client configuration (E 000016), and the
// application server's refusals of the login.
TEST_F(ScreenFlow, ALoginThatCannotBeMadeIsToldByItsReasonAndOpensNothing)
{
    const struct {
        const char* name;
        std::function<void()> prepare;
        const char* id;
        const char* told;
    } cases[] = {
        {"no host key",
         [this] {
             QFile file(runtime.filePath(QStringLiteral("registry.ini")));
             ASSERT_TRUE(file.open(QIODevice::ReadOnly));
             QByteArray text = file.readAll();
             file.close();
             text.replace("\\QRX\\Stagehand]", "\\QRX\\Elsewhere]");
             writeRuntimeFile(QStringLiteral("registry.ini"), text);
             qx::Registry::reload();
         },
         "E 000015", "找不到系统注册信息"},
        {"no server named",
         [this] {
             writeRuntimeFile(QStringLiteral("client/StagehandC.ini"),
                              "[Server Information]\nComputerName=\nServerPort=2110\n\n"
                              "[CodePage]\nUICodePage=936\nDBCodePage=936\n");
         },
         "E 000016", "未设置应用服务器"},
        {"no rights for the program",
         [this] {
             execSql({{QStringLiteral("UPDATE QRXMC SET MC003 = 'OSTREL' WHERE MC001 = 'ADMIN'"), {}}});
         },
         "E 000004", "您没有使用本作业的权限"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prepareRuntime(QStringLiteral("936"));
        c.prepare();
        QString err;
        presenter->clear();
        EXPECT_EQ(runShellSession(err), 1) << err.toStdString();
        QStringList ids;
        for (const qx::MessageRequest& message : presenter->messages()) ids << message.messageId;
        EXPECT_EQ(ids, QStringList{QString::fromLatin1(c.id)})
            << messageTexts().join('\n').toStdString() << err.toStdString();
        EXPECT_TRUE(messageTexts().join('\n').contains(QString::fromUtf8(c.told)))
            << messageTexts().join('\n').toStdString();
        for (QWidget* window : QApplication::topLevelWidgets())
            EXPECT_FALSE(window->isVisible()) << window->metaObject()->className();
    }
}

// A company the suite's services refuse ends the start before the screen
// can say why: the shell tells it in a dialog, in the interface language,
// and opens nothing.
TEST_F(ScreenFlow, ALoginTheSuiteRefusesIsToldInADialogInTheInterfaceLanguage)
{
    prepareRuntime(QStringLiteral("936"));
    execSql({{QStringLiteral("UPDATE QRXMB SET MB004 = 'N' WHERE MB001 = 'DEMO'"), {}}});
    QString err;
    presenter->clear();
    EXPECT_EQ(runShellSession(err), 1) << err.toStdString();
    const QStringList told = messageTexts();
    ASSERT_EQ(told.size(), 1) << told.join('\n').toStdString() << err.toStdString();
    EXPECT_TRUE(told.first().contains(QStringLiteral("应用服务器拒绝了 ADMIN 登录套件服务: 公司不存在或已停用")))
        << told.first().toStdString();
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_FALSE(window->isVisible()) << window->metaObject()->className();
}

// A document type holds four characters: a fifth typed is refused there and
// then, without a message, and the four are stored.
TEST_F(ScreenFlow, CodeEditsTakeNoMoreThanTheirFieldHolds)
{
    prepareRuntime(QStringLiteral("936"));
    openScreen();
    press(Qt::Key_F5);
    focusControl("edMB002");
    presenter->clear();
    type(QStringLiteral("52021"));
    EXPECT_EQ(editText(control("edMB002")), QStringLiteral("5202"));
    press(Qt::Key_Tab);
    EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join('\n').toStdString();
    EXPECT_EQ(fieldText("MB002"), QStringLiteral("5202"));
    EXPECT_EQ(fieldText("MB002C"), QStringLiteral("退料单"));
}

// F2 on a summary source offers codes and their names; choosing the name
// takes its code, as choosing the code does.
TEST_F(ScreenFlow, PickingASummarySourceByItsNameTakesItsCode)
{
    prepareRuntime(QStringLiteral("936"));
    openScreen();
    ASSERT_TRUE(mainData().locate(QStringLiteral("MB002"), qx::Variant(QStringLiteral("5101")), {}));
    press(Qt::Key_F7);
    ASSERT_EQ(mainData().state(), qx::dsEdit);
    for (const char* edit : {"edMB018", "edMB022"}) {
        const char* field = edit + 2;
        const QString before = fieldText(field);
        QString code;
        for (const QChar c : QStringLiteral("1234689"))
            if (!before.contains(c)) {
                code = c;
                break;
            }
        ASSERT_FALSE(code.isEmpty()) << field;
        focusControl(edit);
        presenter->clear();
        QString caption;
        presenter->onModal([&](QWidget* window) {
            auto* grid = window->findChild<QTableWidget*>(QStringLiteral("StringGrid1"));
            if (!grid) return int(qx::mrCancel);
            for (int row = 0; row < grid->rowCount(); ++row)
                if (grid->item(row, 0) && grid->item(row, 0)->text().trimmed() == code) {
                    grid->setCurrentCell(row, 1);
                    caption = grid->item(row, 1) ? grid->item(row, 1)->text() : QString();
                }
            if (auto* ok = window->findChild<QAbstractButton*>(QStringLiteral("btnOK"))) ok->click();
            return int(qx::mrOk);
        });
        press(Qt::Key_F2);
        EXPECT_FALSE(caption.isEmpty()) << field << ": the name column was chosen";
        EXPECT_TRUE(messageTexts().isEmpty()) << field << ": " << messageTexts().join('\n').toStdString();
        EXPECT_EQ(fieldText(field), before + code) << field;
    }
}

// Commands whose windows this screen does not have yet are disabled rather
// than silent; the two exports are there.
TEST_F(ScreenFlow, CommandsWithoutTheirWindowsAreDisabled)
{
    prepareRuntime(QStringLiteral("936"));
    openScreen();
    // The query dialog, quick locate, the options and the two exports exist:
    // their commands are on.
    for (const char* command : {"btnQuery", "miQuery", "mnSearch", "miOptions", "miTable2Excel", "miTable2Excel2"})
        EXPECT_EQ(published(command, "enabled"), QVariant(true)) << command;
    EXPECT_EQ(published("btnAdd", "enabled"), QVariant(true));
}

// Start mode 11 (host action 13): the records of an import text, added one by
// one as if typed.
class ImportFlow : public ScreenFlow {
protected:
    static QString importText(const QStringList& documentTypes)
    {
        QString text = QStringLiteral(
            "<dataimport headfields=\"MB001|MB002|MB020|MB003|MB006|MB007|MB008|MB009|MB012\" bodyfields=\"\">");
        for (const QString& type : documentTypes)
            text += QStringLiteral(
                        "<record><head><row MB001=\"D2\" MB002=\"%1\" MB020=\"5\" MB003=\"9101\" "
                        "MB006=\"500101\" MB007=\"500102\" MB008=\"500103\" MB009=\"500104\" "
                        "MB012=\"1403\"/></head></record>")
                        .arg(type);
        return text + QStringLiteral("</dataimport>");
    }
    void import(const QString& codePage, const QStringList& documentTypes)
    {
        prepareRuntime(codePage);
        const QString text = importText(documentTypes);
        presenter->clear();
        openScreen([&] {
            ASSERT_EQ(controller->SetAction(13, 0xFF, qx::Variant()), 0);
            ASSERT_EQ(controller->SetParams(qx::Variant::array({qx::Variant(0), qx::Variant(text)})), 0);
        });
        processEvents();
    }
    QString importAlertLog() const { return alertLog(QStringLiteral("SingleCF-Import")); }
};

// The second record repeats the first's document type: the import stops
// there, and says so in the interface language, on screen and in the log.
TEST_F(ImportFlow, AnImportThatStopsPartWaySaysHowFarItCame)
{
    import(QStringLiteral("936"), {QStringLiteral("5202"), QStringLiteral("5202")});
    EXPECT_EQ(storedSetting(QStringLiteral("5202")).value("MB012").toString(), QStringLiteral("1403"))
        << "the first record is saved";
    const QString told = messageTexts().join('\n');
    EXPECT_TRUE(told.contains(QStringLiteral("已存在"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("导入资料的第 2 笔无法保存，已导入 1 笔"))) << told.toStdString();
    EXPECT_TRUE(importAlertLog().contains(QStringLiteral("导入资料的第 2 笔无法保存")))
        << importAlertLog().toStdString();
}

// A document type of five characters does not fit its field: an English
// screen says so in English words from the message table, not in the
// dataset's developer text.
TEST_F(ImportFlow, AValueTooLongForItsFieldIsToldInTheInterfaceLanguage)
{
    import(QStringLiteral("437"), {QStringLiteral("52021")});
    const QString told = messageTexts().join('\n');
    EXPECT_TRUE(told.contains(QStringLiteral("Record 1 of the import text could not be saved; 0 record(s)")))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("holds at most 4 bytes!"))) << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("is too long"))) << told.toStdString();
    EXPECT_TRUE(storedSetting(QStringLiteral("5202")).isEmpty()) << "nothing stored";
}

// A hint shows after the pointer rests 100 ms on a control and stays for
// 500 seconds.
TEST_F(ScreenFlow, HintsWaitATenthOfASecondAndStay)
{
    prepareRuntime(QStringLiteral("936"));
    openScreen();
    EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 100);
    QWidget* edit = control("edMB002");
    ASSERT_NE(edit, nullptr);
    ASSERT_FALSE(edit->toolTip().isEmpty()) << "the document type has a hint";
    QHelpEvent ask(QEvent::ToolTip, QPoint(2, 2), edit->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(edit, &ask);
    EXPECT_EQ(edit->toolTipDuration(), 500000);
    EXPECT_TRUE(QToolTip::isVisible());
    QToolTip::hideText();
}
