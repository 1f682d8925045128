// The query dialog of the voucher-setting screen, driven by keys and clicks
// over the demo database with a thousand more settings of the company and
// some of another company. What the screen shows is compared with what SQL
// written here finds in the same database.

#include "ScreenSession.h"

#include "platform/dataset/ClientDataSet.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// The key columns in the order that `expected` sorts by. `shown` and `browseRows` read them in
// this same order.
const QStringList kKeys = {QStringLiteral("MB001"), QStringLiteral("MB002"), QStringLiteral("MB020")};

// The query dialog while it runs modally: its parts by name, filled as a
// user would.
class QueryDialog {
public:
    // Showing and activating the window lets key clicks and mouse clicks reach its parts while it
    // runs modally.
    explicit QueryDialog(QWidget* window) : m_window(window)
    {
        m_window->show();
        m_window->activateWindow();
        QApplication::setActiveWindow(m_window);
        settle();
    }

    // Looks a part up by object name among all descendants, giving null when none has that name.
    template <class T = QWidget>
    T* part(const char* name) const
    {
        return m_window->findChild<T*>(QLatin1String(name));
    }
    QTableWidget* grid() const { return part<QTableWidget>("sg1"); }

    // Clicks the cell (grid row 1 is the first data row), replaces its text
    // by typing and confirms with Enter.
    void typeInto(int col, int row, const QString& text)
    {
        QTableWidget* g = grid();
        // Grid row 1 is model row 0, since the caller counts data rows from 1.
        const QRect cell = g->visualRect(g->model()->index(row - 1, col));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
        settle();
        // A click on the cell that was current already leaves the editor
        // closed: F2 opens it.
        if (!g->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == g->viewport())
            QTest::keyClick(g, Qt::Key_F2);
        settle();
        // The keys below must reach a cell editor. If the grid itself still had focus, they would
        // move the selection instead.
        ASSERT_NE(QApplication::focusWidget(), g);
        // Ctrl+A followed by Delete empties the editor, so the typed text replaces the old value
        // instead of adding to it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        typeText(QApplication::focusWidget(), text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        settle();
    }
    // Latin text by keys; other text as the input method commits it.
    static void typeText(QWidget* target, const QString& text)
    {
        // Text made only of characters below 0x80 is sent as key clicks. A single other character,
        // as in "备注" or "note 特殊", sends the whole text as one input-method commit.
        bool latin = true;
        for (const QChar c : text) latin = latin && c.unicode() < 0x80;
        if (latin) {
            for (const QChar c : text) QTest::keyClick(target, c.toLatin1());
            return;
        }
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(target, &commit);
    }
    QString cell(int col, int row) const
    {
        // A cell with no item reads as an empty string.
        const QTableWidgetItem* item = grid()->item(row - 1, col);
        return item ? item->text() : QString();
    }
    void click(const char* name)
    {
        auto* button = part<QAbstractButton>(name);
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }
    void showPage(int index)
    {
        // Page 0 holds the condition grid and page 1 holds the free-text memo, as the tests use
        // them.
        QWidget* pages = part("ExtPageControl1");
        ASSERT_TRUE(pages->setProperty("ActivePageIndex", index));
        settle();
    }
    // Picks the free-text page's field whose SQL name is `name`.
    void chooseField(const QString& name)
    {
        // Each entry reads caption, tab, SQL name, and is matched on the trimmed part after the
        // first tab. When no entry matches, a failure is added and the selection stays as it was.
        auto* fields = part<QComboBox>("cboField");
        for (int i = 0; i < fields->count(); ++i)
            if (fields->itemText(i).section(QLatin1Char('\t'), 1).trimmed() == name) {
                fields->setCurrentIndex(i);
                settle();
                return;
            }
        ADD_FAILURE() << "no field " << name.toStdString();
    }
    // Builds one free-text line: field, operator by index, value typed into the editable box, then
    // BbAssign. The tests use index 0 for 等于, 3 for 大于 and 6 for 起始于.
    void addLine(const QString& field, int op, const QString& value)
    {
        chooseField(field);
        part<QComboBox>("CbOperator")->setCurrentIndex(op);
        auto* box = part<QComboBox>("cboValue");
        box->setFocus();
        box->lineEdit()->selectAll();
        typeText(box->lineEdit(), value);
        click("BbAssign");
    }
    // Read after BBOK, this is what the handler returns to the presenter as the dialog's result.
    int result() const { return m_window->property("ModalResult").toInt(); }

    static void settle()
    {
        // Three passes also deliver events that were posted while the earlier passes ran.
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }

private:
    QWidget* m_window;
};

class ScreenQuery : public ScreenSession {
protected:
    void SetUp() override
    {
        ScreenSession::SetUp();
        prepareRuntime(QStringLiteral("936"));
        // A thousand settings of the company, fifty of another one with
        // the same keys and texts.
        const QString rows = QStringLiteral(
            "INSERT INTO KPVMB (COMPANY, MB001, MB002, MB020, MB003, MB019, MB021, CREATE_DATE, FLAG, CREATOR) "
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "SELECT '%2', 'Q' || (i % 10), printf('%04d', i), '1', '9101', "
            "CASE WHEN i % 7 = 0 THEN 'note ' || i || ' 特殊' ELSE 'note ' || i END, "
            "CASE WHEN i % 3 = 0 THEN 'Y' ELSE 'N' END, '202601' || substr('0' || (1 + i % 28), -2) || '120000000', i "
            "% 5, "
            "'ADMIN' FROM n");
        // With %1 = 999 the recursion yields i from 0 to 999, which is 1000 DEMO rows; with 49 it
        // yields the 50 OTHER rows that the count at the end of the grid test checks. For example,
        // i = 14 gives MB001 Q4, MB002 0014, a note containing 特殊 (14 % 7 = 0), MB021 N and FLAG
        // 4.
        execSql({{rows.arg(999).arg(QStringLiteral("DEMO")), {}}, {rows.arg(49).arg(QStringLiteral("OTHER")), {}}});
        openScreen();
        ASSERT_NE(form, nullptr);
    }

    // Rows of the company by the test's own SQL, keys joined with "|".
    QStringList expected(const QString& where, const QString& order = QStringLiteral("MB001, MB002, MB020")) const
    {
        // The company is fixed to DEMO, and `where` sits in parentheses, so an OR inside it cannot
        // widen the result past the company.
        return sqlRows(QStringLiteral("SELECT MB001, MB002, MB020 FROM KPVMB WHERE COMPANY = 'DEMO' AND (%1) "
                                      "ORDER BY %2")
                           .arg(where, order));
    }
    QStringList shown() const
    {
        // Sorted as strings, which matches the column order of `expected` only because MB001 and
        // MB002 have fixed widths and MB020 is always '1'.
        QStringList rows = browseRows(kKeys);
        rows.sort();
        return rows;
    }
    // Counts rows of every company, so any insert or delete anywhere changes it.
    int storedRows() const { return sqlRows(QStringLiteral("SELECT COUNT(*) FROM KPVMB")).value(0).toInt(); }

    // Runs the query dialog with `fill` as the user's work, then OK.
    void query(const std::function<void(QueryDialog&)>& fill)
    {
        // Queued before F6 opens the dialog. It runs the user's work, presses OK, and hands back
        // the dialog's own modal result.
        presenter->onModal([&](QWidget* window) {
            QueryDialog dialog(window);
            fill(dialog);
            dialog.click("BBOK");
            return dialog.result();
        });
        // The dialog was the active window while it ran: the screen is again.
        form->activateWindow();
        QApplication::setActiveWindow(form);
        // The number of modal windows before F6 is taken so that a larger count afterwards proves
        // the dialog opened.
        const int before = int(presenter->modalWindows().size());
        press(Qt::Key_F6);
        ASSERT_GT(presenter->modalWindows().size(), before) << "F6 opens the query dialog";
    }
};

struct GridCase {
    const char* field;
    const char* op;
    const char* value;
    const char* where;  // the same rows in the test's SQL
};

TEST_F(ScreenQuery, GridConditionsShowTheRowsSqlFinds)
{
    // Each case types field, operator and value into the first grid row. `where` is the same
    // condition written by hand, with doubled quotes where a value holds one.
    const GridCase cases[] = {
        {"单别", "等于", "0005", "MB002 = '0005'"},
        {"单别", "起始于", "001", "MB002 LIKE '001%'"},
        {"备注", "包含", "特殊", "MB019 LIKE '%特殊%'"},
        {"单别", "存在于", "0001, 0002,0999", "MB002 IN ('0001', '0002', '0999')"},
        {"同单号科目汇总", "等于", "Y", "MB021 = 'Y'"},
        // Hostile values are compared as the literal text they are.
        {"备注", "等于", "x' OR '1'='1", "MB019 = 'x'' OR ''1''=''1'"},
        {"单别", "等于", "0005' OR 1=1 --", "MB002 = '0005'' OR 1=1 --'"},
        {"备注", "包含", "'; DELETE FROM KPVMB; --", "MB019 LIKE '%''; DELETE FROM KPVMB; --%'"},
    };
    const int stored = storedRows();
    // The key-filter checks run only on the first pass. Later passes type over the grid that the
    // previous case left.
    bool keyRowSeen = false;
    for (const GridCase& c : cases) {
        SCOPED_TRACE(c.where);
        query([&](QueryDialog& dialog) {
            if (!keyRowSeen) {
                // The visible key field is offered from the start.
                EXPECT_EQ(dialog.cell(0, 1), QStringLiteral("单别"));
                // The voucher screen has no use for key-filter rows 1 and 3.
                for (const char* name : {"lblKeyField1", "cboKeyFilter3", "edKeyValue1"})
                    EXPECT_TRUE(dialog.part(name) && dialog.part(name)->isHidden()) << name;
                EXPECT_FALSE(dialog.part("lblKeyField2")->isHidden());
                keyRowSeen = true;
            }
            dialog.typeInto(0, 1, QString::fromUtf8(c.field));
            dialog.typeInto(1, 1, QString::fromUtf8(c.op));
            dialog.typeInto(2, 1, QString::fromUtf8(c.value));
            // The value cell must keep every typed character, quotes and dashes included, before
            // OK.
            EXPECT_EQ(dialog.cell(2, 1), QString::fromUtf8(c.value));
        });
        // Each case's rows must equal what the hand-written SQL finds among the DEMO rows.
        const QStringList want = expected(QString::fromUtf8(c.where));
        EXPECT_EQ(shown().join(' ').toStdString(), want.join(' ').toStdString());
        EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join('\n').toStdString();
        // Messages are cleared so that the next case's check covers only its own run.
        presenter->clear();
    }
    // After all cases, no row of any company was added or removed, and the 50 OTHER rows are still
    // there.
    EXPECT_EQ(storedRows(), stored) << "no value may change the database";
    EXPECT_TRUE(sqlRows(QStringLiteral("SELECT 1 FROM KPVMB WHERE COMPANY = 'OTHER'")).size() == 50);
}

TEST_F(ScreenQuery, FreeTextLinesWithOrAndTwoSortFields)
{
    query([](QueryDialog& dialog) {
        dialog.showPage(1);
        // FLAG is a number field, so "> 3" compares numbers.
        dialog.addLine(QStringLiteral("FLAG"), 3, QStringLiteral("3"));     // 大于: a number
        // ItemIndex 1 joins the next line with OR, which the expected SQL matches with FLAG > 3 OR
        // MB002 LIKE '002%'.
        dialog.part<QWidget>("rgLogic")->setProperty("ItemIndex", 1);       // OR
        dialog.addLine(QStringLiteral("MB002"), 6, QStringLiteral("002"));  // 起始于
        // MB021 descending, then MB002 ascending.
        auto* all = dialog.part<QListWidget>("ListBox1");
        // Only one entry is selected before each move, so the two sort fields arrive in ListBox2
        // in the order MB021, MB002.
        for (const char* name : {"MB021", "MB002"}) {
            all->clearSelection();
            for (int i = 0; i < all->count(); ++i)
                if (all->item(i)->text().section(QLatin1Char('\t'), 1).trimmed() == QLatin1String(name))
                    all->item(i)->setSelected(true);
            dialog.click("SpeedButton1");
        }
        auto* chosen = dialog.part<QListWidget>("ListBox2");
        ASSERT_EQ(chosen->count(), 2);
        // Space on the current entry checks it: descending.
        chosen->setCurrentRow(0);
        chosen->setFocus();
        QTest::keyClick(chosen, Qt::Key_Space);
    });
    const QStringList want = sqlRows(
        QStringLiteral("SELECT MB021, MB002 FROM KPVMB WHERE COMPANY = 'DEMO' AND (FLAG > 3 OR MB002 LIKE '002%') "
                       "ORDER BY MB021 DESC, MB002 ASC"));
    ASSERT_FALSE(want.isEmpty());
    // `browseRows` is compared unsorted here, so the order of the rows is checked too.
    EXPECT_EQ(browseRows({QStringLiteral("MB021"), QStringLiteral("MB002")}).join(' ').toStdString(),
              want.join(' ').toStdString());
}

TEST_F(ScreenQuery, ADateIsComparedAsTheStoredDate)
{
    query([](QueryDialog& dialog) {
        dialog.showPage(1);
        // The date is typed with slashes. The stored value starts with the eight digits of the
        // day, so the expected SQL compares only that prefix.
        dialog.addLine(QStringLiteral("CREATE_DATE"), 0, QStringLiteral("2026/01/05"));
    });
    const QStringList want = expected(QStringLiteral("substr(CREATE_DATE, 1, 8) = '20260105'"));
    ASSERT_FALSE(want.isEmpty());
    EXPECT_EQ(shown().join(' ').toStdString(), want.join(' ').toStdString());
    EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join('\n').toStdString();
}

TEST_F(ScreenQuery, TheValueBoxOffersTheEntriesOfTheFieldsComboBox)
{
    // Rows with FLAG 2 get MB048 '1' and all others get '2', so both values occur. The size check
    // below then shows that the filter really narrows the rows.
    execSql({{QStringLiteral("UPDATE KPVMB SET MB048 = CASE WHEN FLAG = 2 THEN '1' ELSE '2' END"), {}}});
    query([](QueryDialog& dialog) {
        dialog.showPage(1);
        dialog.chooseField(QStringLiteral("MB048"));
        auto* box = dialog.part<QComboBox>("cboValue");
        QStringList entries;
        for (int i = 0; i < box->count(); ++i) entries << box->itemText(i);
        EXPECT_EQ(entries, QStringList({QStringLiteral("1:逐张"), QStringLiteral("2:汇总")}));
        // Entry 0 is "1:逐张", and the line it adds must select MB048 = '1'.
        box->setCurrentIndex(0);
        dialog.click("BbAssign");
    });
    const QStringList want = expected(QStringLiteral("MB048 = '1'"));
    ASSERT_FALSE(want.isEmpty());
    ASSERT_NE(want.size(), expected(QStringLiteral("1 = 1")).size());
    EXPECT_EQ(shown().join(' ').toStdString(), want.join(' ').toStdString());
    EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join('\n').toStdString();
}

TEST_F(ScreenQuery, TheValueBoxRefusesAnImpossibleDateAsTheUserLeavesIt)
{
    query([this](QueryDialog& dialog) {
        // The messages shown since `from`.
        auto since = [this](qsizetype from) { return messageTexts().mid(from); };
        dialog.showPage(1);
        dialog.chooseField(QStringLiteral("CREATE_DATE"));
        auto* box = dialog.part<QComboBox>("cboValue");
        box->setFocus();
        box->lineEdit()->selectAll();
        QueryDialog::typeText(box->lineEdit(), QStringLiteral("2026a/13/40"));
        // The masked box drops the letter and keeps the digits, even though the month and day
        // cannot exist.
        EXPECT_EQ(box->currentText(), QStringLiteral("2026/13/40")) << "the mask takes digits only";
        qsizetype from = messageTexts().size();
        // Leaving the box with Tab is what checks the date, and it must give exactly one message.
        QTest::keyClick(box, Qt::Key_Tab);
        QueryDialog::settle();
        ASSERT_EQ(since(from).size(), 1);
        EXPECT_TRUE(since(from).value(0).contains(QStringLiteral("日期输入错误!")))
            << since(from).join('\n').toStdString();
        EXPECT_EQ(box->currentText(), QStringLiteral("2026/13/40")) << "the text stays to be corrected";
        // Adding the line refuses it the same way, once.
        from = messageTexts().size();
        // BbAssign repeats the refusal once and adds no line to Memo1.
        dialog.click("BbAssign");
        EXPECT_EQ(since(from).size(), 1);
        EXPECT_TRUE(dialog.part<QPlainTextEdit>("Memo1")->toPlainText().isEmpty());
        from = messageTexts().size();
        // A valid date is then accepted silently, and it is the only line that OK runs.
        dialog.addLine(QStringLiteral("CREATE_DATE"), 0, QStringLiteral("2026/01/07"));
        EXPECT_TRUE(since(from).isEmpty()) << since(from).join('\n').toStdString();
    });
    const QStringList want = expected(QStringLiteral("substr(CREATE_DATE, 1, 8) = '20260107'"));
    ASSERT_FALSE(want.isEmpty());
    EXPECT_EQ(shown().join(' ').toStdString(), want.join(' ').toStdString());
}

TEST_F(ScreenQuery, RowLimitShowsThatManyRows)
{
    query([](QueryDialog& dialog) {
        auto* limit = dialog.part<QComboBox>("cbTopRow");
        limit->setFocus();
        limit->lineEdit()->selectAll();
        // The letter is dropped, so the box holds 100.
        QTest::keyClicks(limit->lineEdit(), QStringLiteral("1x00"));  // only digits are taken
        EXPECT_EQ(limit->currentText(), QStringLiteral("100"));
    });
    // More than 1000 DEMO rows exist, so the 100-row limit is what cuts the result.
    EXPECT_GE(expected(QStringLiteral("1 = 1")).size(), 1000);
    EXPECT_EQ(browseRows(kKeys).size(), 100);
}

// Free text goes to the server as it stands: its grammar keeps a second
// statement or a comment out, and the company rule keeps other companies'
// rows out whatever the condition says.
TEST_F(ScreenQuery, FreeTextCannotReachOtherRowsOrChangeAnything)
{
    const int stored = storedRows();
    const struct {
        const char* text;
        // True where the server must turn the text down with a message.
        bool refused;
    } cases[] = {
        {"(KPVMB.MB002 = '0001') OR 1=1", false},
        {"(KPVMB.MB002 = '0001'); DELETE FROM KPVMB", true},
        {"(KPVMB.MB002 = '0001') -- AND KPVMB.MB001 = 'x'", true},
        {"KPVMB.COMPANY = 'OTHER'", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Messages are cleared so that each case's message check covers only its own run.
        presenter->clear();
        query([&](QueryDialog& dialog) {
            dialog.showPage(1);
            auto* memo = dialog.part<QPlainTextEdit>("Memo1");
            memo->setFocus();
            // Selecting all first makes the typed text replace whatever the memo held.
            memo->selectAll();
            QueryDialog::typeText(memo, QString::fromUtf8(c.text));
        });
        if (c.refused) {
            EXPECT_FALSE(messageTexts().isEmpty()) << "a refused condition is told ";
        } else {
            EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join('\n').toStdString();
        }
        // Even the case asking for OTHER shows only DEMO rows.
        for (const QString& row : browseRows({QStringLiteral("COMPANY")})) EXPECT_EQ(row, QStringLiteral("DEMO"));
        // No case, refused or not, changes the number of stored rows.
        EXPECT_EQ(storedRows(), stored);
    }
    // A number field takes only what can be part of a number.
    query([](QueryDialog& dialog) {
        dialog.showPage(1);
        dialog.part<QPlainTextEdit>("Memo1")->clear();
        // Only characters that can belong to a number are kept, so "1 or 1=1" becomes 111.
        dialog.addLine(QStringLiteral("FLAG"), 0, QStringLiteral("1 or 1=1"));
        EXPECT_EQ(dialog.part<QPlainTextEdit>("Memo1")->toPlainText(), QStringLiteral("(KPVMB.FLAG = 111)"));
    });
    EXPECT_EQ(storedRows(), stored);
}

// Names a scheme in the save dialog: the next modal window.
void nameScheme(qx::ScriptedPresenter& presenter, const QString& name)
{
    // The handler is queued for the next modal window, the save dialog that btnInsert opens. It
    // types the name, clicks btnOk, and returns the window's modal result.
    presenter.onModal([name](QWidget* window) {
        window->show();
        auto* edit = window->findChild<QLineEdit*>(QStringLiteral("edConName"));
        edit->setFocus();
        QTest::keyClicks(edit, name);
        QTest::mouseClick(window->findChild<QAbstractButton*>(QStringLiteral("btnOk")), Qt::LeftButton);
        return window->property("ModalResult").toInt();
    });
}

QAction* schemeItem(QWidget* menuOwner, const QString& name)
{
    // Gives the first action with exactly this text, or null when none has it.
    for (QAction* item : menuOwner->actions())
        if (item->text() == name) return item;
    return nullptr;
}

TEST_F(ScreenQuery, SavedSchemesRunFromTheQueryButtonAfterReopening)
{
    const QString gridName = QStringLiteral("grid scheme");
    const QString textName = QStringLiteral("text scheme");
    // Row 1's field cell already offers 单别, so only the operator and value are typed.
    query([&](QueryDialog& dialog) {
        dialog.typeInto(1, 1, QStringLiteral("起始于"));
        dialog.typeInto(2, 1, QStringLiteral("001"));
        nameScheme(*presenter, gridName);
        dialog.click("btnInsert");
    });
    const QStringList gridRows = browseRows(kKeys);
    ASSERT_EQ(gridRows.size(), expected(QStringLiteral("MB002 LIKE '001%'")).size());
    query([&](QueryDialog& dialog) {
        dialog.showPage(1);
        dialog.addLine(QStringLiteral("MB002"), 6, QStringLiteral("002"));
        auto* all = dialog.part<QListWidget>("ListBox1");
        for (int i = 0; i < all->count(); ++i)
            all->item(i)->setSelected(all->item(i)->text().endsWith(QLatin1String("\tMB002")));
        dialog.click("SpeedButton1");
        auto* chosen = dialog.part<QListWidget>("ListBox2");
        chosen->setCurrentRow(0);
        chosen->setFocus();
        // Checking the only sort entry makes MB002 descending, as the SQL below expects.
        QTest::keyClick(chosen, Qt::Key_Space);
        nameScheme(*presenter, textName);
        dialog.click("btnInsert");
    });
    const QStringList textRows = browseRows(kKeys);
    ASSERT_FALSE(textRows.isEmpty());
    EXPECT_EQ(browseRows({QStringLiteral("MB002")}),
              sqlRows(QStringLiteral("SELECT MB002 FROM KPVMB WHERE COMPANY = 'DEMO' AND MB002 LIKE '002%' "
                                     "ORDER BY MB002 DESC")));
    EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join('\n').toStdString();

    // The same name again, for another condition: asked first, replaced on
    // OK; the scheme runs the new condition from now on.
    presenter->answer(qx::mrOk);
    query([&](QueryDialog& dialog) {
        dialog.showPage(0);
        // Only the value changes to 00. The rows below match LIKE '00%', so the starts-with
        // operator typed earlier is still in place.
        dialog.typeInto(2, 1, QStringLiteral("00"));
        nameScheme(*presenter, gridName);
        dialog.click("btnInsert");
    });
    // Exactly one message must appear, and the line below checks that it is the confirmation.
    ASSERT_EQ(presenter->messages().size(), 1) << messageTexts().join('\n').toStdString();
    EXPECT_EQ(presenter->messages().first().kind, qx::DialogKind::Confirmation) << "the replace question";
    presenter->clear();
    const QStringList replacedRows = browseRows(kKeys);
    ASSERT_EQ(replacedRows.size(), expected(QStringLiteral("MB002 LIKE '00%'")).size());
    // The prefix 00 covers every 001 row and more, so the replaced scheme shows more rows.
    ASSERT_GT(replacedRows.size(), gridRows.size());
    // In the same session, opening the scheme puts the new condition back.
    query([&](QueryDialog& dialog) {
        // The value 0012 is typed first, so only opening the scheme can put 00 back into the cell.
        dialog.typeInto(2, 1, QStringLiteral("0012"));
        auto* list = dialog.part<QTreeWidget>("lstCondition");
        const QList<QTreeWidgetItem*> found = list->findItems(gridName, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        list->setCurrentItem(found.first());
        dialog.click("btnOpen");
        EXPECT_EQ(dialog.cell(2, 1), QStringLiteral("00")) << "the replacing scheme's value";
    });
    // OK runs the opened scheme's condition, giving the replaced rows again.
    EXPECT_EQ(browseRows(kKeys), replacedRows);

    // The screen is rebuilt from nothing, so the menu below can only come from the stored schemes.
    controller->FreeForm(1);
    controller.reset();
    processEvents();
    openScreen();
    ASSERT_NE(form, nullptr);
    QWidget* button = control("btnQuery");
    ASSERT_NE(button, nullptr);
    auto* menu = qobject_cast<QToolButton*>(button) ? qobject_cast<QToolButton*>(button)->menu() : nullptr;
    ASSERT_NE(menu, nullptr) << "saved schemes make the query button a drop-down";
    // Two schemes were saved: the replaced grid scheme and the text scheme.
    ASSERT_EQ(menu->actions().size(), 2);
    QAction* gridItem = schemeItem(menu, gridName);
    ASSERT_NE(gridItem, nullptr);
    gridItem->trigger();
    processEvents();
    EXPECT_EQ(browseRows(kKeys), replacedRows);
    QAction* textItem = schemeItem(menu, textName);
    ASSERT_NE(textItem, nullptr);
    textItem->trigger();
    processEvents();
    EXPECT_EQ(browseRows(kKeys), textRows);

    // Renaming: 21 characters refused, 20 taken; deleting asks and the menu shrinks.
    const QString twenty = QStringLiteral("12345678901234567890");
    // Renaming edits the item text. A 21-character name is refused and the old name stays, while
    // 20 characters are taken. The Yes answer is queued for the delete question.
    presenter->onModal([&](QWidget* window) {
        QueryDialog dialog(window);
        auto* list = dialog.part<QTreeWidget>("lstCondition");
        const QList<QTreeWidgetItem*> found = list->findItems(gridName, Qt::MatchExactly);
        EXPECT_EQ(found.size(), 1);
        if (found.isEmpty()) return int(qx::mrCancel);
        found.first()->setText(0, twenty + QLatin1Char('1'));
        EXPECT_EQ(found.first()->text(0), gridName) << "21 characters are refused";
        found.first()->setText(0, twenty);
        EXPECT_EQ(found.first()->text(0), twenty);
        const QList<QTreeWidgetItem*> renamed = list->findItems(twenty, Qt::MatchExactly);
        EXPECT_EQ(renamed.size(), 1);
        if (!renamed.isEmpty()) list->setCurrentItem(renamed.first());
        presenter->answer(qx::mrYes);
        dialog.click("btnDelete");
        EXPECT_TRUE(list->findItems(twenty, Qt::MatchExactly).isEmpty());
        // Cancel leaves the browse rows as they were. The deletion has already reached the menu,
        // as the check below shows.
        return int(qx::mrCancel);
    });
    press(Qt::Key_F6);
    // One message for the refused name and one for the delete question.
    EXPECT_EQ(messageTexts().size(), 2)
        << messageTexts().join('\n').toStdString();  // the refused name, the delete question
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().first()->text(), textName);
}

}  // namespace

namespace {

// The screen over a database whose saved query schemes cannot be read.
class ScreenWithoutSchemes : public ScreenSession {
protected:
    void TearDown() override
    {
        // The table is given its name back before the base TearDown runs, and only when a test
        // left it renamed.
        if (m_hidden) showSchemes();
        ScreenSession::TearDown();
    }
    // The schemes' table takes another name, as when it is restored or
    // dropped under the server.
    void hideSchemes()
    {
        // Renaming the table makes the schemes unreadable without losing them, and `showSchemes`
        // reverses it.
        execSql({{QStringLiteral("ALTER TABLE DOCUS RENAME TO DOCUS_gone"), {}}});
        m_hidden = true;
    }
    void showSchemes()
    {
        execSql({{QStringLiteral("ALTER TABLE DOCUS_gone RENAME TO DOCUS"), {}}});
        m_hidden = false;
    }

private:
    bool m_hidden = false;
};

}  // namespace

// The screen opens without its schemes: the user is told once, in the
// interface language, the alert log says why, and F6 queries as before.
TEST_F(ScreenWithoutSchemes, TheUserIsToldOnceAndTheScreenQueriesWithoutThem)
{
    const struct {
        const char* codePage;
        const char* told;
        const char* startsWith;  // the operator as the grid offers it
    } cases[] = {
        {"936", "查询方案无法读取", "起始于"},
        {"437", "The saved query schemes cannot be read", "starts with"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codePage);
        prepareRuntime(QString::fromLatin1(c.codePage));
        hideSchemes();
        // The earlier count of matching log entries is taken so that only entries written by this
        // opening are counted.
        const int logged = int(alertLog(QStringLiteral("QxQBE-Schemes")).count(QStringLiteral("cannot be read")));
        presenter->clear();
        openScreen();
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(form->isVisible());
        // Exactly one message is shown: the notice that the schemes cannot be read.
        ASSERT_EQ(messageTexts().size(), 1) << messageTexts().join('\n').toStdString();
        EXPECT_TRUE(messageTexts().first().contains(QString::fromUtf8(c.told))) << messageTexts().first().toStdString();
        EXPECT_GT(alertLog(QStringLiteral("QxQBE-Schemes")).count(QStringLiteral("cannot be read")), logged);
        auto* queryButton = qobject_cast<QToolButton*>(control("btnQuery"));
        ASSERT_NE(queryButton, nullptr);
        EXPECT_EQ(queryButton->menu(), nullptr) << "no schemes to offer";

        // F6: the dialog opens with no schemes and its condition runs.
        presenter->clear();
        int schemesShown = -1;
        presenter->onModal([&](QWidget* window) {
            QueryDialog dialog(window);
            // With no schemes readable, the scheme tree must be empty.
            schemesShown = dialog.part<QTreeWidget>("lstCondition")->topLevelItemCount();
            // The operator is typed as the grid offers it in this case's language.
            dialog.typeInto(1, 1, QString::fromUtf8(c.startsWith));
            dialog.typeInto(2, 1, QStringLiteral("51"));
            dialog.click("BBOK");
            return dialog.result();
        });
        press(Qt::Key_F6);
        EXPECT_EQ(schemesShown, 0);
        EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join('\n').toStdString();
        EXPECT_EQ(browseRows({QStringLiteral("MB002")}),
                  sqlRows(QStringLiteral("SELECT MB002 FROM KPVMB WHERE COMPANY = 'DEMO' AND MB002 LIKE '51%' "
                                         "ORDER BY MB001, MB002, MB020")));
        // The screen is freed and the table renamed back, so the next case prepares its runtime
        // and hides the schemes afresh.
        controller->FreeForm(1);
        controller.reset();
        processEvents();
        showSchemes();
    }
}
