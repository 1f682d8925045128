// The query dialog on the small test screen: its row limit, the key rows it
// starts with, the grid's row rules, a damaged scheme, and the row limit
// reaching only a server that understands it.

#include "SingleFormFixture.h"

#include "../FormFixtureSupport.h"
#include "controls/QrxEdit.h"
#include "controls/StringAlignGrid.h"
#include "forms/QxQBE.h"
#include "platform/dataset/ClientDataSet.h"
#include "query/SchemeContent.h"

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
    EXPECT_FALSE(label.isEmpty());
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

TEST_F(QueryFormTest, RowLimitGoesOnlyToAServerOfSqlType0)
{
    const int all = serverCount(QStringLiteral("1=1"));
    ASSERT_GT(all, 1);
    screen->FServerSqlType = 1;
    ASSERT_TRUE(screen->ApplyQueryRequest({QStringLiteral("1=1"), QString(), 1}));
    main()->fetchAll();
    EXPECT_EQ(main()->recordCount(), all);
    screen->FServerSqlType = 0;
    ASSERT_TRUE(screen->ApplyQueryRequest({QStringLiteral("1=1"), QString(), 1}));
    main()->fetchAll();
    EXPECT_EQ(main()->recordCount(), 1);
}

}  // namespace
