// The query dialog on the small test screen: its row limit, the key rows it
// starts with, the grid's row rules, a damaged scheme, and the row limit
// reaching only a server that understands it.

#include "OnBackend.h"
#include "SingleFormFixture.h"

#include "../FormFixtureSupport.h"
#include "admin/DemoData.h"
#include "controls/ChkList.h"
#include "controls/ExtPage.h"
#include "controls/QrxEdit.h"
#include "controls/StringAlignGrid.h"
#include "core/Database.h"
#include "core/SrvIS01S.h"
#include "forms/query/LongEntryHints.h"
#include "forms/query/QxQBE.h"
#include "forms/query/SchemeListViews.h"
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
#include <QDir>
#include <QHelpEvent>
#include <QListView>
#include <QTest>
#include <QToolTip>

namespace {

// Each test calls init to start the query on the main dataset, with MB001, MB002 and MB020 as its
// key fields.
class QueryFormTest : public SingleFormTest {
protected:
    void SetUp() override
    {
        SingleFormTest::SetUp();
        // The form is created only after the base SetUp has built the screen, because it takes
        // screen.data().
        query = CreateForm<TQBEForm>(screen.data());
    }
    // init can be called again on the same form to re-initialise it. hideRowLimit is passed
    // straight through: RowLimitTextAndItsPanel shows that 1 hides the row-limit panel and 0 shows
    // it.
    void init(int hideRowLimit)
    {
        query->InitQuery(main(), QStringLiteral("KPVMB"), hideRowLimit, QString(), QStringLiteral("MB001,MB002,MB020"));
    }
    // The labels of the key fields the dataset shows, read from the dataset.
    QStringList visibleKeyLabels() const
    {
        QStringList labels;
        // A name the dataset lacks, or a hidden field, is skipped. The result keeps the MB001,
        // MB002, MB020 order, and it may be empty, which the callers check for.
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
    // The first init hides the panel, and the second init of the same form must show it again.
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
    // A value that is not in the list goes in as item 0 and becomes the current text.
    query->SetDefaultTopRow(300);
    EXPECT_EQ(query->cbTopRow->itemText(0), QStringLiteral("300"));
    EXPECT_EQ(query->cbTopRow->currentText(), QStringLiteral("300"));
    // The count is taken first, so the next call can be shown to add nothing.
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
    // Starting at N7, steps 1 to 3 reach N8, N9 and N10, and step 4 comes back to N7, because step
    // % 4 is 0.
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
    // Row 0 is the heading row, so label i sits in row i + 1 of column 0. There are at least two
    // rows, so with three visible labels there are 4 rows.
    for (int i = 0; i < labels.size(); ++i) EXPECT_EQ(query->sg1->Cells(0, i + 1), labels[i]);
    EXPECT_EQ(query->sg1->RowCount(), qMax(2, int(labels.size()) + 1));
}

TEST_F(QueryFormTest, CtrlDeleteAndEmptyRowsFollowTheGridRules)
{
    init(0);
    TStringAlignGrid* grid = query->sg1;
    // The form must be shown and active so that the key clicks below reach the widget that has the
    // focus.
    query->show();
    formtest::showActive(query);
    const QString label = grid->Cells(0, 1);
    // Down in the last row adds a row with the first operator and "AND".
    grid->setFocus();
    grid->SetCurrentCell(0, grid->RowCount() - 1);
    const int rows = grid->RowCount();
    // The keys go to whatever widget holds the focus, not to the grid by name, just as a user's
    // key press would.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    ASSERT_EQ(grid->RowCount(), rows + 1);
    // The new row takes index rows, the old count. Column 3 holds the joiner and column 1 the
    // operator.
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
    // On the last row left, Ctrl+Delete clears the row instead of removing it, so the count stays
    // at 2.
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
    // The empty row 2 is gone and row 3 has moved up into its place, so 4 rows become 3 and the
    // label is now in row 2.
    EXPECT_EQ(grid->RowCount(), 3);
    EXPECT_EQ(grid->Cells(0, 2), label);
}

TEST_F(QueryFormTest, ADamagedSchemeLoadsWhatItCan)
{
    init(0);
    const QString label = visibleKeyLabels().value(0);
    // A row limit of "200", then two rows of field, operator, value and joiner.
    const QString whole =
        WriteGridScheme({QStringLiteral("200"),
                         {{label, QStringLiteral("等于"), QStringLiteral("5A"), QStringLiteral("AND")},
                          {label, QStringLiteral("起始于"), QStringLiteral("D"), QStringLiteral("OR")}}});
    ASSERT_TRUE(query->LoadScheme(0, whole));
    // Two rows plus the heading row make 3. Cells(2, 2) is the value of the second row.
    EXPECT_EQ(query->sg1->RowCount(), 3);
    EXPECT_EQ(query->sg1->Cells(2, 2), QStringLiteral("D"));
    EXPECT_EQ(query->cbTopRow->currentText(), QStringLiteral("200"));
    // A second row of six lines: not a row this form wrote.
    QString damaged = whole;
    // The insertion goes just before the last QChar(8), so the second row gains two extra lines.
    damaged.insert(damaged.lastIndexOf(QChar(8)), QStringLiteral("\r\nx\r\ny"));
    // LoadScheme returns false, yet it keeps the rows it read before the damage.
    EXPECT_FALSE(query->LoadScheme(0, damaged));
    EXPECT_EQ(query->sg1->Cells(2, 1), QStringLiteral("5A")) << "the first row was read";
    // Text with no separators is refused on page 1 as well.
    EXPECT_FALSE(query->LoadScheme(1, QStringLiteral("no separators at all")));
}

TEST_F(QueryFormTest, DatesAndYearMonthsAreCheckedAsTheyAreTyped)
{
    // The screen uses format 1 with "/". The data module starts on format 3 with "-", then is set
    // to format 1 with "/", so the masks must show the later format.
    screen->SetDateFormat(1, QStringLiteral("/"));
    dm->SetDateFormat(3, QStringLiteral("-"));
    // The data module's date handlers bring their masks; the masks follow
    // the date format the form hands over later.
    for (const char* name : {"MB023", "MB024"}) field(name).setVisible(true);
    ASSERT_TRUE(dm->BindFieldEvent(&field("MB023"), QStringLiteral("OnSetText"), QStringLiteral("DateFieldSetText")));
    ASSERT_TRUE(dm->BindFieldEvent(&field("MB024"), QStringLiteral("OnGetText"), QStringLiteral("YMFieldGetText")));
    dm->SetDateFormat(1, QStringLiteral("/"));
    EXPECT_EQ(field("MB023").editMask(), QStringLiteral("9999/99/99;1; "));
    EXPECT_EQ(field("MB024").editMask(), QStringLiteral("9999/99;1; "));
    init(0);
    TStringAlignGrid* grid = query->sg1;
    const struct {
        const char* field;
        const char* typed;
        bool accepted;
    } cases[] = {
        {"MB023", "2026/01/05", true}, {"MB023", "2026/02/30", false}, {"MB023", "    /  /  ", true},
        {"MB024", "2026/12", true},    {"MB024", "2026/13", false},
    };
    // Each case loads a one-row scheme for the field, which gives the value cell that field's
    // mask, and then commits the typed text. "2026/02/30" is refused because February has no 30th
    // day. A mask left blank is accepted.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The field change gives the value cell the field's mask.
        query->LoadScheme(0, WriteGridScheme({QStringLiteral("500"),
                                              {{field(c.field).displayLabel(), QStringLiteral("等于"),
                                                QStringLiteral("before"), QStringLiteral("AND")}}}));
        EXPECT_EQ(grid->CellEditMask(2, 1), field(c.field).editMask());
        // The presenter is cleared in every case, so the message count belongs to this case alone.
        presenter->clear();
        EXPECT_EQ(grid->CommitCellText(2, 1, QLatin1String(c.typed)), c.accepted);
        EXPECT_EQ(presenter->messages().size(), c.accepted ? 0 : 1);
        if (!c.accepted) {
            // A refused entry gives one message. It contains message 6 for the date field and
            // message 7 for the year-month field, and the cell keeps "before".
            const QString expected = query->MessageLine(QLatin1String(c.field) == QLatin1String("MB023") ? 6 : 7);
            EXPECT_TRUE(presenter->messageTexts().value(0).contains(expected))
                << presenter->messageTexts().join('\n').toStdString();
            EXPECT_EQ(grid->Cells(2, 1), QStringLiteral("before"));
        }
    }
}

TEST_F(QueryFormTest, PageOneValueBoxTakesTheMaskOfTheChosenField)
{
    screen->SetDateFormat(1, QStringLiteral("/"));
    dm->SetDateFormat(1, QStringLiteral("/"));
    ASSERT_TRUE(dm->BindFieldEvent(&field("MB023"), QStringLiteral("OnSetText"), QStringLiteral("DateFieldSetText")));
    ASSERT_TRUE(dm->BindFieldEvent(&field("MB024"), QStringLiteral("OnSetText"), QStringLiteral("YMFieldSetText")));
    ASSERT_TRUE(dm->BindFieldEvent(&field("MB025"), QStringLiteral("OnSetText"), QStringLiteral("YearFieldSetText")));
    // The fields are made visible only after the handlers are bound, and before init reads them.
    for (const char* name : {"MB023", "MB024", "MB025"}) field(name).setVisible(true);
    init(0);
    const struct {
        const char* field;
        const char* typed;
        int refusedLine;     // -1: accepted
        const char* stored;  // the value the added line compares
    } cases[] = {
        {"MB023", "2026/02/30", 6, nullptr}, {"MB023", "2026/02/28", -1, "'20260228'"},
        {"MB024", "2026/13", 7, nullptr},    {"MB024", "2026/07", -1, "'202607'"},
        {"MB025", "2026", -1, "'2026'"},     {"MB019", "2026/13/40", -1, "'2026/13/40'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed);
        // MatchEndsWith is used because the combo's entries end with the field name.
        const int index = query->cboField->findText(QLatin1String(c.field), Qt::MatchEndsWith);
        ASSERT_GE(index, 0);
        query->cboField->setCurrentIndex(index);
        // Only MB019 has no bound handler, so it alone has no input mask.
        EXPECT_EQ(query->cboValue->lineEdit()->inputMask().isEmpty(), QLatin1String(c.field) == QLatin1String("MB019"));
        // Selecting all first makes the typing replace the text left by the previous case.
        query->cboValue->lineEdit()->selectAll();
        QTest::keyClicks(query->cboValue->lineEdit(), QLatin1String(c.typed));
        presenter->clear();
        // Memo1 is cleared so that the check below sees only the line added in this case.
        query->Memo1->clear();
        // CheckValueEntry refuses an impossible date or month and posts the message. An accepted
        // date is stored without separators, as in '20260228'. The unmasked MB019 passes
        // "2026/13/40" through as typed.
        EXPECT_EQ(query->CheckValueEntry(), c.refusedLine < 0);
        if (c.refusedLine >= 0) {
            ASSERT_EQ(presenter->messages().size(), 1);
            EXPECT_TRUE(presenter->messageTexts().value(0).contains(query->MessageLine(c.refusedLine)));
            continue;
        }
        EXPECT_TRUE(presenter->messages().isEmpty());
        // BbAssignClick adds the condition on the chosen field and value to Memo1.
        query->BbAssignClick(query);
        EXPECT_TRUE(query->Memo1->toPlainText().contains(QLatin1String(c.stored)))
            << query->Memo1->toPlainText().toStdString();
    }
}

TEST_F(QueryFormTest, OkTellsOfARowWhoseOperatorIsNotOffered)
{
    init(0);
    const QString label = visibleKeyLabels().value(0);
    // The first row's operator is offered. The second row's operator is not among those offered.
    query->LoadScheme(
        0, WriteGridScheme({QStringLiteral("500"),
                            {{label, QStringLiteral("等于"), QStringLiteral("5101"), QStringLiteral("AND")},
                             {label, QStringLiteral("约等于"), QStringLiteral("51"), QStringLiteral("AND")}}}));
    presenter->clear();
    query->BBOKClick(query);
    ASSERT_EQ(presenter->messages().size(), 1);
    // The message is the unknown-choice line followed by the row number and the operator in
    // brackets, here row 2.
    EXPECT_TRUE(presenter->messageTexts().value(0).contains(query->MessageLine(TQBEForm::kUnknownChoiceLine) +
                                                            QStringLiteral("2 (约等于)")))
        << presenter->messageTexts().join('\n').toStdString();
    EXPECT_NE(query->property("ModalResult").toInt(), int(qx::mrOk)) << "the form stays open";
    EXPECT_EQ(query->sg1->Cells(1, 2), QStringLiteral("约等于")) << "nothing the user typed is lost";
    // Corrected, the same rows pass.
    query->sg1->SetCells(1, 2, QStringLiteral("起始于"));
    presenter->clear();
    query->BBOKClick(query);
    EXPECT_TRUE(presenter->messages().isEmpty());
    EXPECT_EQ(query->property("ModalResult").toInt(), int(qx::mrOk));
}

TEST_F(QueryFormTest, RowLimitGoesOnlyToAServerOfSqlType0)
{
    // More than one row must match, or a row limit of 1 could not be told apart from no limit.
    const int all = serverCount(QStringLiteral("1=1"));
    ASSERT_GT(all, 1);
    screen->SetServerSqlType(1);
    // The third member of the request, 1, is the row limit. Type 1 ignores it and returns every
    // row, while type 0 returns a single row.
    ASSERT_TRUE(screen->ApplyQueryRequest({QStringLiteral("1=1"), QString(), 1}));
    main()->fetchAll();
    EXPECT_EQ(main()->recordCount(), all);
    screen->SetServerSqlType(0);
    ASSERT_TRUE(screen->ApplyQueryRequest({QStringLiteral("1=1"), QString(), 1}));
    main()->fetchAll();
    EXPECT_EQ(main()->recordCount(), 1);
}

// ---------------------------------------------------------------- schemes

// The query form's schemes on either database.
class QuerySchemes : public OnBackend<QueryFormTest> {
protected:
    void SetUp() override
    {
        // A GTEST_SKIP inside OnBackend::SetUp returns only from that function, so IsSkipped has
        // to be checked before the form is used.
        OnBackend::SetUp();
        if (IsSkipped()) return;
        init(0);
        // Each time the form reports that its schemes changed, the count goes up by one, so two
        // saves give 2.
        query->OnSchemesChanged = [this] { ++menuRebuilds; };
        // The suite's named query DOCUS/01: a scheme of that name, user
        // and program.
        standIns.valueExists = [this](const QString& table, const QString& kind, const QStringList& keys) {
            return table == QLatin1String("DOCUS") && kind == QLatin1String("01") && keys.size() == 3 &&
                   Direct()
                       .selectValue(QStringLiteral("SELECT 1 FROM \"DOCUS\" WHERE \"NCONDITION\" = ? AND "
                                                   "\"CREATOR\" = ? AND \"PROGRAMME\" = ?"),
                                    {keys[0], keys[1], keys[2]})
                       .isValid();
        };
    }

    // Saves the dialog's active page under `name`, answering the name dialog.
    void save(const QString& name)
    {
        // The handler fills edConName, presses OK through the meta-object system, and returns the
        // dialog's ModalResult as its answer.
        presenter->onModal([name](QWidget* window) {
            auto* edit = window->findChild<QLineEdit*>(QStringLiteral("edConName"));
            edit->setText(name);
            QMetaObject::invokeMethod(window, "btnOkClick", Q_ARG(QObject*, window));
            return window->property("ModalResult").toInt();
        });
        // The insert button opens the name dialog, which the handler above answers.
        query->btnInsertClick(query);
    }
    QStringList schemeNames() const
    {
        // The names are sorted, so comparisons do not depend on the order of the view.
        QStringList names;
        for (int i = 0; i < query->lstCondition->topLevelItemCount(); ++i)
            names << query->lstCondition->topLevelItem(i)->text(0);
        names.sort();
        return names;
    }
    QTreeWidgetItem* item(const QString& name) const
    {
        // This returns null when no item matches exactly. Callers that dereference it assume the
        // scheme exists.
        const QList<QTreeWidgetItem*> found = query->lstCondition->findItems(name, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.first();
    }
    QStringList shownTypes() const
    {
        QStringList types;
        // Every row is fetched first, so the walk sees the whole result. The walk leaves the
        // cursor at the end.
        main()->fetchAll();
        for (main()->first(); !main()->eof(); main()->next()) types << field("MB002").asString();
        return types;
    }

    int menuRebuilds = 0;
};

TEST_P(QuerySchemes, SaveOpenReplaceRenameDeleteAndRunFromTheMenu)
{
    const QString label = field("MB002").displayLabel();
    ASSERT_TRUE(field("MB002").isVisible());
    // The row text is four lines joined by CR LF: field label, operator, value and joiner.
    query->sg1->SetRowText(1, label + QStringLiteral("\r\n起始于\r\n51\r\nAND"));
    save(QStringLiteral("grid"));
    query->ExtPageControl1->SetActivePage(query->TabSheet2);
    query->Memo1->setPlainText(QStringLiteral("(KPVMB.MB001 = '5A')"));
    // A checked ListBox2 entry is saved with the text page.
    query->ListBox2->addItem(QStringLiteral("MB002\tMB002"));
    query->ListBox2->SetChecked(0, true);
    save(QStringLiteral("text"));
    EXPECT_EQ(schemeNames(), QStringList({"grid", "text"}));
    EXPECT_EQ(menuRebuilds, 2);
    EXPECT_TRUE(takeMessageIds().isEmpty());
    EXPECT_TRUE(presenter->messages().isEmpty());

    // The same name again asks first; declining keeps the dialog open, so
    // the answer here is OK. Opening the name then gives what replaced it.
    const QString replaced = QStringLiteral("(KPVMB.MB001 = '5A') OR (KPVMB.MB001 = 'D2')");
    query->Memo1->setPlainText(replaced);
    // The OK answer is queued before the save, so the replace question that the repeated name
    // raises is accepted.
    presenter->answer(qx::mrOk);
    save(QStringLiteral("text"));
    ASSERT_EQ(presenter->messages().size(), 1) << "the replace question";
    EXPECT_EQ(presenter->messages().first().kind, qx::DialogKind::Confirmation)
        << presenter->messageTexts().join('\n').toStdString();
    presenter->clear();
    // The names are unchanged because the scheme was replaced, not added.
    EXPECT_EQ(schemeNames(), QStringList({"grid", "text"}));
    query->Memo1->clear();
    query->lstCondition->setCurrentItem(item(QStringLiteral("text")));
    query->btnOpenClick(query);
    EXPECT_EQ(query->Memo1->toPlainText(), replaced);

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
    // The scheme ORs natures 5A and D2. With no local index, the rows come in the server's order.
    const QStringList want = {QStringLiteral("5201"), QStringLiteral("5102"), QStringLiteral("5101")};
    for (QAction* action : screen->mnCondition->actions()) {
        // Only the "text" action is run here, and "grid" is run in the next loop.
        if (action->text() != QLatin1String("text")) continue;
        screen->RunSavedCondition(action);
        EXPECT_EQ(shownTypes(), want) << "natures 5A and D2 (the replacing scheme), types descending";
    }
    for (QAction* action : screen->mnCondition->actions()) {
        if (action->text() != QLatin1String("grid")) continue;
        screen->RunSavedCondition(action);
        const QStringList types = shownTypes();
        // The count must match the server's own count for the same condition, so no row is missing
        // and none is extra.
        EXPECT_EQ(types.size(), serverCount(QStringLiteral("MB002 LIKE '51%'")));
        for (const QString& type : types) EXPECT_TRUE(type.startsWith(QLatin1String("51"))) << type.toStdString();
    }

    // Renaming: blank, 21 characters and a used name are refused; 20 taken.
    const QString twenty = QStringLiteral("abcdefghijABCDEFGHIJ");
    // Each refusal posts a message and leaves the name unchanged, which gives the three messages
    // checked below.
    for (const QString& refused : {QStringLiteral("  "), twenty + QLatin1Char('x'), QStringLiteral("text")}) {
        EXPECT_FALSE(query->RenameScheme(item(QStringLiteral("grid")), refused));
        EXPECT_EQ(item(QStringLiteral("grid"))->text(0), QStringLiteral("grid"));
    }
    EXPECT_EQ(presenter->messages().size(), 3);
    EXPECT_TRUE(query->RenameScheme(item(QStringLiteral("grid")), twenty));
    EXPECT_EQ(schemeNames(), QStringList({twenty, "text"}));

    // Deleting asks; "no" keeps the scheme, "yes" removes it.
    query->lstCondition->setCurrentItem(item(twenty));
    // The queued "no" answers the delete question, so the scheme stays.
    presenter->answer(qx::mrNo);
    query->btnDeleteClick(query);
    EXPECT_EQ(schemeNames().size(), 2);
    query->lstCondition->setCurrentItem(item(twenty));
    presenter->answer(qx::mrYes);
    query->btnDeleteClick(query);
    EXPECT_EQ(schemeNames(), QStringList({"text"}));
}

// Each view style as the user sees it, with its screenshot under
// <build>/test-artefacts/query; a name too long for its place shows its hint.
TEST_P(QuerySchemes, TheFourViewsShowTheSchemesAndLongNamesTheirHints)
{
    // Format 3 with "-" shows the save dates as dd-MM-yyyy.
    screen->SetDateFormat(3, QStringLiteral("-"));
    const QString longName = QStringLiteral("按单别与分录类别汇总的方案");
    // Each scheme is saved from the grid page, which is the active page after init.
    for (const QString& name : {QStringLiteral("A"), QStringLiteral("B"), longName}) save(name);
    ASSERT_EQ(schemeNames(), QStringList({QStringLiteral("A"), QStringLiteral("B"), longName}));
    // The dates in the user's date format.
    EXPECT_EQ(item(longName)->text(1), QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy")));
    for (const char* name : {"A"}) {
        const QIcon icon = item(QLatin1String(name))->icon(0);
        // A single icon carries both sizes, 18 for the small views and 24 for large icons.
        EXPECT_EQ(icon.availableSizes(), QList<QSize>({QSize(18, 18), QSize(24, 24)})) << "image 0 of both lists";
    }
    query->resize(640, 420);
    query->show();
    formtest::showActive(query);
    // QX_BIN_DIR locates the build, and the screenshots go beside it.
    const QString folder = qEnvironmentVariable("QX_BIN_DIR") + QStringLiteral("/../test-artefacts/query");
    QDir().mkpath(folder);
    const struct {
        const char* handler;
        QAction* item;
        bool details;
        QListView::ViewMode mode;
        QListView::Flow flow;
        int glyph;
        bool sideBySide;  // the second scheme beside the first, else below it
        const char* shot;
    } styles[] = {
        {"ViewIconExecute", query->N7, false, QListView::IconMode, QListView::LeftToRight, 24, true, "large-icons"},
        {"ViewSmallIconExecute", query->N8, false, QListView::ListMode, QListView::LeftToRight, 18, true,
         "small-icons"},
        {"ViewListExecute", query->N9, false, QListView::ListMode, QListView::TopToBottom, 18, false, "list"},
        {"ViewReportExecute", query->N10, true, QListView::ListMode, QListView::TopToBottom, 18, false, "details"},
    };
    for (const auto& style : styles) {
        SCOPED_TRACE(style.shot);
        // The handlers are called by name through the meta-object system, with the form as the
        // sender.
        ASSERT_TRUE(QMetaObject::invokeMethod(query, style.handler, Q_ARG(QObject*, query)));
        // Pending events are processed so the view lays itself out before rectangles are measured.
        QApplication::processEvents();
        EXPECT_TRUE(style.item->isChecked());
        QListView* icons = query->SchemeViews()->IconView();
        EXPECT_EQ(query->lstCondition->isVisible(), style.details);
        EXPECT_EQ(icons->isVisible(), !style.details);
        QAbstractItemView* shown = query->SchemeViews()->ActiveView();
        // Mode and flow belong only to the icon view. The details view is the separate tree.
        if (!style.details) {
            EXPECT_EQ(icons->viewMode(), style.mode);
            EXPECT_EQ(icons->flow(), style.flow);
        }
        EXPECT_EQ(shown->iconSize(), QSize(style.glyph, style.glyph));
        // The first two schemes are on view, one beside or below the other.
        const QRect first = shown->visualRect(shown->model()->index(0, 0));
        const QRect second = shown->visualRect(shown->model()->index(1, 0));
        EXPECT_TRUE(shown->viewport()->rect().intersects(first) && shown->viewport()->rect().intersects(second));
        EXPECT_FALSE(first.intersects(second));
        // The second scheme beside the first, or below it.
        const bool beside = second.left() > first.left() && second.top() == first.top();
        const bool below = second.top() > first.top() && second.left() == first.left();
        EXPECT_TRUE(style.sideBySide ? beside : below)
            << first.x() << "," << first.y() << " " << first.width() << "x" << first.height() << " / " << second.x()
            << "," << second.y() << " viewport " << shown->viewport()->width();
        // Each screenshot is named schemes-<style>-<backend>.png, so the two backends do not
        // overwrite each other.
        EXPECT_TRUE(query->pnlCondition->grab().save(
            folder + QStringLiteral("/schemes-%1-%2.png")
                         .arg(QLatin1String(style.shot))
                         .arg(GetParam() == Backend::SQLite ? "sqlite" : "postgresql")));
    }
    // In the small icons the long name does not fit: resting on it shows it whole.
    ASSERT_TRUE(QMetaObject::invokeMethod(query, "ViewSmallIconExecute", Q_ARG(QObject*, query)));
    QApplication::processEvents();
    QAbstractItemView* view = query->SchemeViews()->ActiveView();
    // This returns (-1, -1) when no row of the active view shows the name.
    auto centreOf = [view](const QString& name) {
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            const QModelIndex index = view->model()->index(row, 0);
            if (index.data().toString() == name) return view->visualRect(index).center();
        }
        return QPoint(-1, -1);
    };
    // HintAt gives the full text only for a name cut short in its place, and nothing for "A",
    // which fits.
    EXPECT_EQ(TLongEntryHints::HintAt(*view, centreOf(longName)), longName);
    EXPECT_TRUE(TLongEntryHints::HintAt(*view, centreOf(QStringLiteral("A"))).isEmpty());
    // The tooltip event carries the position both in the viewport and on the screen, as a real
    // hover would.
    QHelpEvent hover(QEvent::ToolTip, centreOf(longName), view->viewport()->mapToGlobal(centreOf(longName)));
    QApplication::sendEvent(view->viewport(), &hover);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), longName);
    QHelpEvent shortOne(QEvent::ToolTip, centreOf(QStringLiteral("A")),
                        view->viewport()->mapToGlobal(centreOf(QStringLiteral("A"))));
    QApplication::sendEvent(view->viewport(), &shortOne);
    // This fails only if the visible tooltip reads "A". A tooltip still showing the long name is
    // allowed.
    EXPECT_FALSE(QToolTip::isVisible() && QToolTip::text() == QLatin1String("A")) << "a name that fits has no hint";
    query->hide();
}

TEST_P(QuerySchemes, ADamagedSchemeRunsWithWhatCouldBeReadAndSaysSo)
{
    // Stored by hand: a first row that reads, a second of six lines.
    const QString label = field("MB002").displayLabel();
    QString content =
        WriteGridScheme({QStringLiteral("500"),
                         {{label, QStringLiteral("等于"), QStringLiteral("5101"), QStringLiteral("AND")},
                          {label, QStringLiteral("等于"), QStringLiteral("5201"), QStringLiteral("OR")}}});
    // The damage is placed before the last QChar(8), so the second row has six lines.
    content.insert(content.lastIndexOf(QChar(8)), QStringLiteral("\r\nx\r\ny"));
    // The scheme is stored through the application server's InsertConTable under program KPVI42,
    // bypassing the form's save. An empty answer means success.
    const qx::Variant answer = qx::oleInvoke(
        dm->AppServer(), QStringLiteral("InsertConTable"),
        {qx::Variant::array({QStringLiteral("damaged"), QStringLiteral("ADMIN"), QStringLiteral("20260101000000000"),
                             QStringLiteral("KPVI42"), content, 0, false})});
    ASSERT_TRUE(answer.toString().isEmpty()) << answer.toString().toStdString();
    formtest::showActive(screen);
    main()->setIndexFieldNames(QString());
    // The one stored scheme is the only entry in the menu.
    ASSERT_EQ(screen->mnCondition->actions().size(), 1);
    presenter->clear();
    screen->RunSavedCondition(screen->mnCondition->actions().first());
    ASSERT_EQ(presenter->messages().size(), 1);
    // Running the scheme reports the damage once and still applies the row that was read, so only
    // type 5101 appears.
    EXPECT_TRUE(presenter->messageTexts().first().contains(query->MessageLine(TQBEForm::kSchemeDamagedLine)));
    EXPECT_EQ(shownTypes(), QStringList({"5101"})) << "the first row's condition ran";
}

// Each QuerySchemes test runs once per backend. The PostgreSQL runs skip when the test cluster's
// variables are unset.
INSTANTIATE_TEST_SUITE_P(Backends, QuerySchemes, ::testing::Values(Backend::SQLite, Backend::PostgreSQL), BackendName);

}  // namespace
