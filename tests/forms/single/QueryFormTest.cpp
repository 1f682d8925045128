// The query dialog on the small test screen: its row limit, the key rows it
// starts with, the grid's row rules, a damaged scheme, and the row limit
// reaching only a server that understands it.

#include "SingleFormFixture.h"

#include "../FormFixtureSupport.h"
#include "admin/DemoData.h"
#include "controls/ChkList.h"
#include "controls/ExtPage.h"
#include "controls/QrxEdit.h"
#include "controls/StringAlignGrid.h"
#include "core/Database.h"
#include "core/SrvIS01S.h"
#include "forms/query/QxQBE.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Dispatch.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/wire/PasswordHash.h"
#include "query/SchemeContent.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTreeWidget>

#include <QComboBox>
#include <QTest>

namespace {

class QueryFormTest : public SingleFormTest {
protected:
    void SetUp() override
    {
        SingleFormTest::SetUp();
        query = CreateForm<TQBEForm>(screen.data());
    }
    void init(int hideRowLimit)
    {
        query->InitQuery(main(), QStringLiteral("KPVMB"), hideRowLimit, QString(), QStringLiteral("MB001,MB002,MB020"));
    }
    // The labels of the key fields the dataset shows, read from the dataset.
    QStringList visibleKeyLabels() const
    {
        QStringList labels;
        for (const char* name : {"MB001", "MB002", "MB020"}) {
            const qx::Field* f = main()->findField(QLatin1String(name));
            if (f && f->isVisible()) labels << f->displayLabel();
        }
        return labels;
    }
    TQBEForm* query = nullptr;
};

TEST_F(QueryFormTest, RowLimitTextAndItsPanel)
{
    init(1);
    EXPECT_TRUE(query->Panel2->isHidden()) << "a server of another SQL type takes no row limit";
    init(0);
    EXPECT_FALSE(query->Panel2->isHidden());
    const struct {
        const char* text;
        int rows;
    } cases[] = {{"0", 0}, {"", 500}, {"1500", 1500}, {"12a", 500}};
    for (const auto& c : cases) {
        query->cbTopRow->setCurrentText(QLatin1String(c.text));
        EXPECT_EQ(query->GetTopRow(), c.rows) << c.text;
    }
    query->SetDefaultTopRow(300);
    EXPECT_EQ(query->cbTopRow->itemText(0), QStringLiteral("300"));
    EXPECT_EQ(query->cbTopRow->currentText(), QStringLiteral("300"));
    const int count = query->cbTopRow->count();
    query->SetDefaultTopRow(100);  // one of the items: selected, not added
    EXPECT_EQ(query->cbTopRow->count(), count);
    EXPECT_EQ(query->GetTopRow(), 100);
}

TEST_F(QueryFormTest, TheViewButtonCyclesThroughTheFourStyles)
{
    init(0);
    QAction* const styles[] = {query->N7, query->N8, query->N9, query->N10};
    EXPECT_TRUE(query->N7->isChecked());
    for (int step = 1; step <= 4; ++step) {
        query->ToolButton1Click(query);
        QAction* expected = styles[step % 4];
        EXPECT_TRUE(expected->isChecked()) << step;
        // Only the details show the dates under their column titles.
        EXPECT_EQ(query->lstCondition->isColumnHidden(1), expected != query->N10) << step;
    }
}

TEST_F(QueryFormTest, VisibleKeyFieldsAreTheFirstRows)
{
    init(0);
    const QStringList labels = visibleKeyLabels();
    ASSERT_FALSE(labels.isEmpty());
    for (int i = 0; i < labels.size(); ++i) EXPECT_EQ(query->sg1->Cells(0, i + 1), labels[i]);
    EXPECT_EQ(query->sg1->RowCount(), qMax(2, int(labels.size()) + 1));
}

TEST_F(QueryFormTest, CtrlDeleteAndEmptyRowsFollowTheGridRules)
{
    init(0);
    TStringAlignGrid* grid = query->sg1;
    query->show();
    formtest::showActive(query);
    const QString label = grid->Cells(0, 1);
    // Down in the last row adds a row with the first operator and "AND".
    grid->setFocus();
    grid->SetCurrentCell(0, grid->RowCount() - 1);
    const int rows = grid->RowCount();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    ASSERT_EQ(grid->RowCount(), rows + 1);
    EXPECT_EQ(grid->Cells(3, rows), QStringLiteral("AND"));
    EXPECT_FALSE(grid->Cells(1, rows).isEmpty());
    // A row without a field goes when the user moves on; no second new row.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(grid->RowCount(), rows);
    // Ctrl+Delete removes rows down to the last one, which it clears.
    while (grid->RowCount() > 2) {
        const int before = grid->RowCount();
        grid->SetCurrentCell(0, 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete, Qt::ControlModifier);
        ASSERT_EQ(grid->RowCount(), before - 1);
    }
    grid->SetCurrentCell(0, 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(grid->RowCount(), 2);
    EXPECT_TRUE(grid->Cells(0, 1).isEmpty());
    // With no field in the only row no row may be added.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(grid->RowCount(), 2);
    // A click on the value of a row with a field clears away rows without one.
    grid->SetCells(0, 1, label);
    grid->InsertRow(2);
    grid->InsertRow(3);
    grid->SetCells(0, 3, label);
    ASSERT_EQ(grid->RowCount(), 4);
    const QRect value = grid->visualRect(grid->model()->index(0, 2));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, value.center());
    EXPECT_EQ(grid->RowCount(), 3);
    EXPECT_EQ(grid->Cells(0, 2), label);
}

TEST_F(QueryFormTest, ADamagedSchemeLoadsWhatItCan)
{
    init(0);
    const QString label = visibleKeyLabels().value(0);
    const QString whole =
        WriteGridScheme({QStringLiteral("200"),
                         {{label, QStringLiteral("等于"), QStringLiteral("5A"), QStringLiteral("AND")},
                          {label, QStringLiteral("起始于"), QStringLiteral("D"), QStringLiteral("OR")}}});
    ASSERT_TRUE(query->LoadScheme(0, whole));
    EXPECT_EQ(query->sg1->RowCount(), 3);
    EXPECT_EQ(query->sg1->Cells(2, 2), QStringLiteral("D"));
    EXPECT_EQ(query->cbTopRow->currentText(), QStringLiteral("200"));
    // A second row of six lines: not a row this form wrote.
    QString damaged = whole;
    damaged.insert(damaged.lastIndexOf(QChar(8)), QStringLiteral("\r\nx\r\ny"));
    EXPECT_FALSE(query->LoadScheme(0, damaged));
    EXPECT_EQ(query->sg1->Cells(2, 1), QStringLiteral("5A")) << "the first row was read";
    EXPECT_FALSE(query->LoadScheme(1, QStringLiteral("no separators at all")));
}

TEST_F(QueryFormTest, DatesAndYearMonthsAreCheckedAsTheyAreTyped)
{
    screen->FDateFormat = 1;
    screen->FDateSeparator = QStringLiteral("/");
    const QString dateMask = dm->DateFieldEditMask();
    const QString monthMask = dm->YMFieldEditMask();
    ASSERT_FALSE(dateMask.isEmpty());
    field("MB002").setEditMask(dateMask);
    field("MB003").setEditMask(monthMask);
    init(0);
    TStringAlignGrid* grid = query->sg1;
    const struct {
        const char* field;
        const char* typed;
        bool accepted;
    } cases[] = {
        {"MB002", "2026/01/05", true}, {"MB002", "2026/02/30", false}, {"MB002", "    /  /  ", true},
        {"MB003", "2026/12", true},    {"MB003", "2026/13", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The field change gives the value cell the field's mask.
        query->LoadScheme(0, WriteGridScheme({QStringLiteral("500"),
                                              {{field(c.field).displayLabel(), QStringLiteral("等于"),
                                                QStringLiteral("before"), QStringLiteral("AND")}}}));
        EXPECT_EQ(grid->CellEditMask(2, 1), field(c.field).editMask());
        presenter->clear();
        EXPECT_EQ(grid->CommitCellText(2, 1, QLatin1String(c.typed)), c.accepted);
        EXPECT_EQ(presenter->messages().size(), c.accepted ? 0 : 1);
        if (!c.accepted) {
            const QString expected = query->MessageLine(QLatin1String(c.field) == QLatin1String("MB002") ? 6 : 7);
            EXPECT_TRUE(presenter->messageTexts().value(0).contains(expected))
                << presenter->messageTexts().join('\n').toStdString();
            EXPECT_EQ(grid->Cells(2, 1), QStringLiteral("before"));
        }
    }
}

TEST_F(QueryFormTest, RowLimitGoesOnlyToAServerOfSqlType0)
{
    const int all = serverCount(QStringLiteral("1=1"));
    ASSERT_GT(all, 1);
    screen->SetServerSqlType(1);
    ASSERT_TRUE(screen->ApplyQueryRequest({QStringLiteral("1=1"), QString(), 1}));
    main()->fetchAll();
    EXPECT_EQ(main()->recordCount(), all);
    screen->SetServerSqlType(0);
    ASSERT_TRUE(screen->ApplyQueryRequest({QStringLiteral("1=1"), QString(), 1}));
    main()->fetchAll();
    EXPECT_EQ(main()->recordCount(), 1);
}

// ---------------------------------------------------------------- schemes

enum class Backend { SQLite, PostgreSQL };

// The test screen over the demo data on either database the server runs on;
// PostgreSQL when the test cluster's variables are set
// (scripts/pg-test-cluster.sh).
class QuerySchemes : public QueryFormTest, public ::testing::WithParamInterface<Backend> {
protected:
    void SetUp() override
    {
        if (GetParam() == Backend::PostgreSQL) {
            const QString host = qEnvironmentVariable("QX_TEST_PG_HOST");
            if (host.isEmpty()) GTEST_SKIP() << "no PostgreSQL test cluster";
            pg.dialect = qx::server::SqlDialect::PostgreSQL;
            pg.host = host;
            pg.port = qEnvironmentVariableIntValue("QX_TEST_PG_PORT");
            pg.user = qEnvironmentVariable("QX_TEST_PG_USER");
            pg.databaseName = qEnvironmentVariable("QX_TEST_PG_DB");
            pg.schema = QStringLiteral("qbe_%1").arg(QCoreApplication::applicationPid());
            qx::server::Database admin(pg);
            admin.runAffected(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(pg.schema));
            admin.runAffected(QStringLiteral("CREATE SCHEMA %1").arg(pg.schema));
            qx::server::Database demo(pg);
            demo.migrate();
            qx::server::loadDemoData(demo, qx::server::DemoOptions{qx::auth::kMinIterations});
        }
        QueryFormTest::SetUp();
        init(0);
        query->OnSchemesChanged = [this] { ++menuRebuilds; };
    }
    void TearDown() override
    {
        QueryFormTest::TearDown();
        if (!pg.schema.isEmpty())
            qx::server::Database(pg).runAffected(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(pg.schema));
    }
    void RegisterServer() override
    {
        // The look-up server and the rest as on SQLite; the application
        // server then over the PostgreSQL schema.
        QueryFormTest::RegisterServer();
        if (pg.schema.isEmpty()) return;
        const qx::server::DatabaseSettings settings = pg;
        qx::ClassRegistry::registerClass(QString::fromLatin1(qx::server::kServerProgId),
                                         [settings] { return std::make_shared<qx::server::SrvIS01S>(settings); });
    }

    // Saves the dialog's active page under `name`, answering the name dialog.
    void save(const QString& name)
    {
        presenter->onModal([name](QWidget* window) {
            auto* edit = window->findChild<QLineEdit*>(QStringLiteral("edConName"));
            edit->setText(name);
            QMetaObject::invokeMethod(window, "btnOkClick", Q_ARG(QObject*, window));
            return window->property("ModalResult").toInt();
        });
        query->btnInsertClick(query);
    }
    QStringList schemeNames() const
    {
        QStringList names;
        for (int i = 0; i < query->lstCondition->topLevelItemCount(); ++i)
            names << query->lstCondition->topLevelItem(i)->text(0);
        names.sort();
        return names;
    }
    QTreeWidgetItem* item(const QString& name) const
    {
        const QList<QTreeWidgetItem*> found = query->lstCondition->findItems(name, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.first();
    }
    QStringList shownTypes() const
    {
        QStringList types;
        main()->fetchAll();
        for (main()->first(); !main()->eof(); main()->next()) types << field("MB002").asString();
        return types;
    }

    qx::server::DatabaseSettings pg;
    int menuRebuilds = 0;
};

TEST_P(QuerySchemes, SaveOpenReplaceRenameDeleteAndRunFromTheMenu)
{
    const QString label = field("MB002").displayLabel();
    ASSERT_TRUE(field("MB002").isVisible());
    query->sg1->SetRowText(1, label + QStringLiteral("\r\n起始于\r\n51\r\nAND"));
    save(QStringLiteral("grid"));
    query->ExtPageControl1->SetActivePage(query->TabSheet2);
    query->Memo1->setPlainText(QStringLiteral("(KPVMB.MB001 = '5A')"));
    query->ListBox2->addItem(QStringLiteral("MB002\tMB002"));
    query->ListBox2->SetChecked(0, true);
    save(QStringLiteral("text"));
    EXPECT_EQ(schemeNames(), QStringList({"grid", "text"}));
    EXPECT_EQ(menuRebuilds, 2);
    EXPECT_TRUE(takeMessageIds().isEmpty());
    EXPECT_TRUE(presenter->messages().isEmpty());

    // The same name again asks first; declining keeps the dialog open, so
    // the answer here is OK.
    presenter->answer(qx::mrOk);
    save(QStringLiteral("text"));
    ASSERT_EQ(presenter->messages().size(), 1) << "the replace question";
    presenter->clear();
    EXPECT_EQ(schemeNames(), QStringList({"grid", "text"}));

    // Opening a scheme puts it back on its page.
    query->sg1->SetRowText(1, QStringLiteral("\r\n\r\n\r\n"));
    query->lstCondition->setCurrentItem(item(QStringLiteral("grid")));
    query->btnOpenClick(query);
    EXPECT_EQ(query->ExtPageControl1->ActivePage(), query->TabSheet1);
    EXPECT_EQ(query->sg1->Cells(2, 1), QStringLiteral("51"));

    // Both run from the screen's menu under the query button.
    formtest::showActive(screen);
    main()->setIndexFieldNames(QString());  // the server's order, not a local one
    ASSERT_EQ(screen->mnCondition->actions().size(), 2);
    const QStringList want = {QStringLiteral("5102"), QStringLiteral("5101")};
    for (QAction* action : screen->mnCondition->actions()) {
        if (action->text() != QLatin1String("text")) continue;
        screen->RunSavedCondition(action);
        EXPECT_EQ(shownTypes(), want) << "nature 5A, types descending";
    }
    for (QAction* action : screen->mnCondition->actions()) {
        if (action->text() != QLatin1String("grid")) continue;
        screen->RunSavedCondition(action);
        const QStringList types = shownTypes();
        EXPECT_EQ(types.size(), serverCount(QStringLiteral("MB002 LIKE '51%'")));
        for (const QString& type : types) EXPECT_TRUE(type.startsWith(QLatin1String("51"))) << type.toStdString();
    }

    // Renaming: blank, 21 characters and a used name are refused; 20 taken.
    const QString twenty = QStringLiteral("abcdefghijABCDEFGHIJ");
    for (const QString& refused : {QStringLiteral("  "), twenty + QLatin1Char('x'), QStringLiteral("text")}) {
        EXPECT_FALSE(query->RenameScheme(item(QStringLiteral("grid")), refused));
        EXPECT_EQ(item(QStringLiteral("grid"))->text(0), QStringLiteral("grid"));
    }
    EXPECT_EQ(presenter->messages().size(), 3);
    EXPECT_TRUE(query->RenameScheme(item(QStringLiteral("grid")), twenty));
    EXPECT_EQ(schemeNames(), QStringList({twenty, "text"}));

    // Deleting asks; "no" keeps the scheme, "yes" removes it.
    query->lstCondition->setCurrentItem(item(twenty));
    presenter->answer(qx::mrNo);
    query->btnDeleteClick(query);
    EXPECT_EQ(schemeNames().size(), 2);
    query->lstCondition->setCurrentItem(item(twenty));
    presenter->answer(qx::mrYes);
    query->btnDeleteClick(query);
    EXPECT_EQ(schemeNames(), QStringList({"text"}));
}

TEST_P(QuerySchemes, ADamagedSchemeRunsWithWhatCouldBeReadAndSaysSo)
{
    // Stored by hand: a first row that reads, a second of six lines.
    const QString label = field("MB002").displayLabel();
    QString content =
        WriteGridScheme({QStringLiteral("500"),
                         {{label, QStringLiteral("等于"), QStringLiteral("5101"), QStringLiteral("AND")},
                          {label, QStringLiteral("等于"), QStringLiteral("5201"), QStringLiteral("OR")}}});
    content.insert(content.lastIndexOf(QChar(8)), QStringLiteral("\r\nx\r\ny"));
    const qx::Variant answer = qx::oleInvoke(
        dm->AppServer(), QStringLiteral("InsertConTable"),
        {qx::Variant::array({QStringLiteral("damaged"), QStringLiteral("ADMIN"), QStringLiteral("20260101000000000"),
                             QStringLiteral("KPVI42"), content, 0, false})});
    ASSERT_TRUE(answer.toString().isEmpty()) << answer.toString().toStdString();
    formtest::showActive(screen);
    main()->setIndexFieldNames(QString());
    ASSERT_EQ(screen->mnCondition->actions().size(), 1);
    presenter->clear();
    screen->RunSavedCondition(screen->mnCondition->actions().first());
    ASSERT_EQ(presenter->messages().size(), 1);
    EXPECT_TRUE(presenter->messageTexts().first().contains(query->MessageLine(TQBEForm::kSchemeDamagedLine)));
    EXPECT_EQ(shownTypes(), QStringList({"5101"})) << "the first row's condition ran";
}

INSTANTIATE_TEST_SUITE_P(Backends, QuerySchemes, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         [](const auto& backend) {
                             return std::string(backend.param == Backend::SQLite ? "SQLite" : "PostgreSQL");
                         });

}  // namespace
