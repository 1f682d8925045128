/*
 * Drives a real, shown TStringAlignGrid through mouse clicks and key presses, and reads back what
 * the grid stored. The fixture shows and activates a three-by-three grid before each test, so a
 * click on a cell opens its editor and that editor becomes the focus widget. The editAt and type
 * helpers depend on that focus: they click a cell, take the focused editor, and type into it. The
 * tests cover several behaviours: the title row and row text, per-cell marks that follow inserted
 * and deleted rows, pick lists, the validation callback, numeric and masked input, Enter
 * navigation, and owner-drawn colours.
 */
#include "controls/StringAlignGrid.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace {

void settle()
{
    // A single processEvents pass can leave events that the pass itself posted, such as focus
    // changes or the editor opening, so the loop runs a few passes.
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

class StringAlignGrid : public ::testing::Test {
protected:
    // Row 0 is the title row, so the three rows set below give two data rows.
    TStringAlignGrid grid;

    void SetUp() override
    {
        grid.SetColCount(3);
        grid.SetRowCount(3);
        grid.resize(400, 200);
        grid.show();
        // QApplication::focusWidget only reports a widget in the active window, and the helpers
        // read the cell editor through it, so the grid must be made active here.
        grid.activateWindow();
        QApplication::setActiveWindow(&grid);
        settle();
    }
    // Opens the cell's editor as a click would and types into it.
    QWidget* editAt(int col, int row)
    {
        // The model has no row for the title row, so grid row n is model row n - 1; for example,
        // grid cell (1, 2) is model index (1, 1).
        const QRect cell = grid.visualRect(grid.model()->index(row - 1, col));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
        settle();
        return QApplication::focusWidget();
    }
    // A failed ASSERT here returns only from this helper, not from the calling test, so the test
    // still runs its later checks.
    void type(int col, int row, const QString& text)
    {
        QWidget* editor = editAt(col, row);
        ASSERT_NE(editor, nullptr);
        ASSERT_NE(editor, &grid) << "the cell's editor has the focus";
        // Select-all and Delete clear the cell's old text first, so the typed text replaces it
        // rather than being appended to it. Return then commits the edit.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        settle();
    }
};

TEST_F(StringAlignGrid, TitleRowAndRowTextAndRowsWithTheirMarks)
{
    grid.SetCells(0, 0, QStringLiteral("Field"));
    EXPECT_EQ(grid.Cells(0, 0), QStringLiteral("Field"));
    EXPECT_EQ(grid.RowCount(), 3);
    // With three columns, the lines are spread one per column: a, b and c. The fourth line has no
    // column and is dropped.
    grid.SetRowText(1, QStringLiteral("a\r\nb\r\nc\r\nignored"));
    EXPECT_EQ(grid.Cells(0, 1) + grid.Cells(1, 1) + grid.Cells(2, 1), QStringLiteral("abc"));

    grid.SetCellNumericOnly(2, 1, true);
    grid.SetCellEditMask(2, 2, QStringLiteral("9999/99/99;1; "));
    // After the insert, the old row 1 moves to row 2. Its numeric mark moves with it from (2, 1)
    // to (2, 2), and the mask moves from (2, 2) to (2, 3).
    grid.InsertRow(1);  // the marks move with their rows
    EXPECT_EQ(grid.RowCount(), 4);
    EXPECT_TRUE(grid.Cells(0, 1).isEmpty());
    EXPECT_EQ(grid.Cells(0, 2), QStringLiteral("a"));
    EXPECT_FALSE(grid.CellNumericOnly(2, 1));
    EXPECT_TRUE(grid.CellNumericOnly(2, 2));
    EXPECT_EQ(grid.CellEditMask(2, 3), QStringLiteral("9999/99/99;1; "));
    grid.DeleteRow(1);
    EXPECT_EQ(grid.Cells(0, 1), QStringLiteral("a"));
    EXPECT_TRUE(grid.CellNumericOnly(2, 1));
    EXPECT_EQ(grid.CellEditMask(2, 2), QStringLiteral("9999/99/99;1; "));
    // The count stays at 3 because row 0 cannot be deleted.
    grid.DeleteRow(0);  // the title row is not a data row
    EXPECT_EQ(grid.RowCount(), 3);
}

TEST_F(StringAlignGrid, PickListsShowTheTextBeforeTheTabAndCellListsWin)
{
    grid.SetColumnPickList(1, {QStringLiteral("equal\t="), QStringLiteral("less\t<")});
    grid.SetCellPickList(1, 2, {QStringLiteral("Y"), QStringLiteral("N")});
    // Cell (1, 1) has no list of its own and falls back to the column's two entries. Cell (1, 2)
    // has its own list, which is used in place of the column's.
    EXPECT_EQ(grid.PickList(1, 1).size(), 2);
    EXPECT_EQ(grid.PickList(1, 2), QStringList({"Y", "N"}));
    auto* combo = qobject_cast<QComboBox*>(editAt(1, 1)->parentWidget());
    // The focused widget may be the combo's inner line edit, whose parent is the combo, or it may
    // be the combo itself.
    if (!combo) combo = qobject_cast<QComboBox*>(QApplication::focusWidget());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("equal"));
    int picked = 0;
    grid.OnPickListSelect = [&](int col, int row) { picked = col * 10 + row; };
    combo->setCurrentIndex(1);
    // QComboBox::activated is emitted only on user interaction, not by setCurrentIndex, so the
    // test emits it itself. The grid should then store "less", the text before the tab.
    emit combo->activated(1);
    settle();
    EXPECT_EQ(grid.Cells(1, 1), QStringLiteral("less"));
    // The callback stores col * 10 + row, so cell (1, 1) gives 11.
    EXPECT_EQ(picked, 11);
}

TEST_F(StringAlignGrid, ValidationMayChangeOrRefuseTheEdit)
{
    grid.SetCells(2, 1, QStringLiteral("old"));
    grid.OnValidateCell = [](int, int, QString& text, bool& accept) {
        if (text == QLatin1String("bad"))
            accept = false;
        else
            text = text.toUpper();
    };
    // The refused edit leaves the stored "old" in place. The accepted edit is stored as the
    // callback's uppercased text.
    type(2, 1, QStringLiteral("bad"));
    EXPECT_EQ(grid.Cells(2, 1), QStringLiteral("old"));
    type(2, 1, QStringLiteral("good"));
    EXPECT_EQ(grid.Cells(2, 1), QStringLiteral("GOOD"));
}

TEST_F(StringAlignGrid, NumericCellsTakeDigitsAndMaskedCellsTheirMask)
{
    grid.SetCellNumericOnly(0, 1, true);
    type(0, 1, QStringLiteral("-1a2.5 or 1=1-"));
    // Only digits and the dot survive the filter. In "-1a2.5 or 1=1-", the minus signs, letters,
    // spaces and "=" are dropped, which leaves 12.511.
    EXPECT_EQ(grid.Cells(0, 1), QStringLiteral("12.511"));
    grid.SetCellEditMask(1, 1, QStringLiteral("9999/99/99;1; "));
    auto* edit = qobject_cast<QLineEdit*>(editAt(1, 1));
    ASSERT_NE(edit, nullptr);
    // The grid passes only the part of the mask before the first semicolon to the QLineEdit.
    EXPECT_EQ(edit->inputMask(), QStringLiteral("9999/99/99"));
    // A text made only of the mask's blanks and literals counts as empty. Once any digit is typed,
    // as in "2026/  /  ", it no longer does.
    EXPECT_TRUE(IsEmptyMaskText(QStringLiteral("    /  /  "), QStringLiteral("9999/99/99;1; ")));
    EXPECT_FALSE(IsEmptyMaskText(QStringLiteral("2026/  /  "), QStringLiteral("9999/99/99;1; ")));
}

TEST_F(StringAlignGrid, EnterMovesOnAndTheOwnerChoosesAppendOrWrap)
{
    // Enter pressed on the last cell of the last row calls OnAppendRow. Its result decides between
    // wrapping to the first cell of the row and adding a new row.
    grid.SetRowCount(2);  // one data row
    bool append = false;
    grid.OnAppendRow = [&](int) { return append; };
    grid.SetCurrentCell(2, 1);
    settle();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
    EXPECT_EQ(grid.RowCount(), 2) << "wrapped";
    EXPECT_EQ(grid.Col(), 0);
    EXPECT_EQ(grid.Row(), 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
    EXPECT_EQ(grid.Col(), 1);
    append = true;
    grid.SetCurrentCell(2, 1);
    settle();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
    EXPECT_EQ(grid.RowCount(), 3) << "appended";
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(grid.Col(), 0);
}

TEST_F(StringAlignGrid, CellColoursComeFromTheOwner)
{
    grid.SetCells(0, 1, QStringLiteral("x"));
    QList<int> rows;
    // Every cell is painted red, so the row list fills up and any sampled cell shows red.
    grid.OnCellColor = [&](int, int row, QColor& background, QColor&) {
        rows << row;
        background = Qt::red;
    };
    const QImage picture = grid.grab().toImage();
    EXPECT_FALSE(rows.isEmpty());
    const QRect cell = grid.visualRect(grid.model()->index(1, 1));
    // The sample point sits a third of the cell width to the right of the centre, which is still
    // inside the cell. It is then mapped from viewport to grid coordinates, since the picture
    // covers the whole grid.
    const QPoint inside = grid.viewport()->mapTo(&grid, cell.center() + QPoint(cell.width() / 3, 0));
    EXPECT_EQ(QColor(picture.pixel(inside)), QColor(Qt::red));
}

}  // namespace
