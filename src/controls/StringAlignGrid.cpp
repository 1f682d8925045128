/*
 * A table of text cells numbered the grid's way: grid row r is table row r-1, and row 0 is the
 * horizontal header. Per-cell pick lists, edit masks and numeric-only marks live in hashes keyed
 * by column and row; the delegate reads them to build each cell's editor. Edited text comes back
 * through CommitCellText, where OnValidateCell may refuse it. An editor stays open on the current
 * cell, and Enter moves on to the next cell, appending a row when OnAppendRow agrees.
 */
#include "controls/StringAlignGrid.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyledItemDelegate>

namespace {

QString shownPart(const QString& line)
{
    // The list shows the text before the first tab, so "Red\tR" shows as Red.
    const qsizetype tab = line.indexOf(QLatin1Char('\t'));
    return tab < 0 ? line : line.left(tab);
}

// Typing in a numeric-only cell: digits, "." and editing keys; a sign is
// no key of the grid's number typing.
class TNumericKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Only printable characters are judged. Arrows, Backspace and other keys without text pass
        // through.
        if (event->type() != QEvent::KeyPress) return false;
        const QString text = static_cast<QKeyEvent*>(event)->text();
        if (text.isEmpty() || !text.at(0).isPrint()) return false;
        const QChar c = text.at(0);
        // Returning true eats the key: "-" or "a" is dropped, while "7" and "." get through.
        return !(c.isDigit() || c == QLatin1Char('.'));
    }
};

// The grid's own key handling sees the keys of its cell editors too.
class TEditorKeyForwarder : public QObject {
public:
    explicit TEditorKeyForwarder(TStringAlignGrid* grid) : QObject(grid), m_grid(grid) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !m_grid->OnKeyDown) return false;
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        int key = keyEvent->key();
        // If OnKeyDown leaves the key at 0, the press is eaten; other keys go on to the editor.
        m_grid->OnKeyDown(key, keyEvent->modifiers());
        return key == 0;
    }

private:
    TStringAlignGrid* m_grid;
};

}  // namespace

QString QtInputMaskOf(const QString& editMask)
{
    // Turns a ';'-separated edit mask into Qt's mask;blank form. "!99/99/0000;1;_" gives
    // "99/99/0000;_", dropping the leading "!" and the middle part. Without a third part the blank
    // is a space, so "000" gives "000; ".
    if (editMask.isEmpty()) return {};
    const QStringList parts = editMask.split(QLatin1Char(';'));
    QString mask = parts.value(0);
    if (mask.startsWith(QLatin1Char('!'))) mask.remove(0, 1);
    const QString blank = parts.size() > 2 && !parts[2].isEmpty() ? parts[2].left(1) : QStringLiteral(" ");
    return mask + QLatin1Char(';') + blank;
}

bool IsEmptyMaskText(const QString& text, const QString& editMask)
{
    // A text counts as empty when it holds only spaces, underscores and characters found in the
    // mask. A digit or letter always makes it non-empty. With mask "99/99/0000", "  /  /    " is
    // empty and "1 /  /    " is not.
    QString mask = editMask.section(QLatin1Char(';'), 0, 0);
    if (mask.startsWith(QLatin1Char('!'))) mask.remove(0, 1);
    for (const QChar c : text) {
        if (c.isSpace() || c == QLatin1Char('_')) continue;
        if (c.isDigit() || c.isLetter()) return false;
        if (!mask.contains(c)) return false;
    }
    return true;
}

// ---------------------------------------------------------------- delegate

class TStringAlignGridDelegate : public QStyledItemDelegate {
public:
    explicit TStringAlignGridDelegate(TStringAlignGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        const int col = index.column();
        const int row = index.row() + 1;
        QWidget* editor = nullptr;
        // A pick list, whether the cell's own or its column's, gives a combo. Otherwise the cell
        // gets a plain edit with its mask and numeric filter.
        const QStringList pickList = m_grid->PickList(col, row);
        if (!pickList.isEmpty()) {
            auto* combo = new QComboBox(parent);
            combo->setObjectName(QStringLiteral("InplaceCombo"));
            combo->setEditable(true);
            combo->setInsertPolicy(QComboBox::NoInsert);
            for (const QString& line : pickList) combo->addItem(shownPart(line));
            // Choosing an entry commits it at once, through the same validation as typed text,
            // before OnPickListSelect hears of it.
            QObject::connect(combo, &QComboBox::activated, m_grid, [this, combo, col, row](int) {
                m_grid->CommitCellText(col, row, combo->currentText());
                if (m_grid->OnPickListSelect) m_grid->OnPickListSelect(col, row);
            });
            editor = combo;
        } else {
            auto* edit = new QLineEdit(parent);
            edit->setObjectName(QStringLiteral("InplaceEdit"));
            edit->setFrame(false);
            const QString mask = m_grid->CellEditMask(col, row);
            if (!mask.isEmpty()) edit->setInputMask(QtInputMaskOf(mask));
            if (m_grid->CellNumericOnly(col, row)) edit->installEventFilter(new TNumericKeyFilter(edit));
            editor = edit;
        }
        editor->installEventFilter(new TEditorKeyForwarder(m_grid));
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        const QString text = index.data(Qt::EditRole).toString();
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            // The matching list entry is selected if there is one. setEditText then shows the
            // cell's text even when no entry matches.
            combo->setCurrentIndex(combo->findText(text));
            combo->setEditText(text);
        } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            edit->setText(text);
        }
    }

    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        // A masked edit whose input is not acceptable and holds only blanks stores an empty text.
        // Every other case stores the displayed text.
        QString text;
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            text = combo->currentText();
        else if (auto* edit = qobject_cast<QLineEdit*>(editor))
            text = edit->inputMask().isEmpty() || edit->hasAcceptableInput() || !edit->text().trimmed().isEmpty()
                       ? edit->displayText()
                       : QString();
        m_grid->CommitCellText(index.column(), index.row() + 1, text);
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // The default colors are handed to OnCellColor and then written back into the option used
        // for painting.
        if (!m_grid->OnCellColor) return;
        QColor background = option->backgroundBrush.color();
        QColor text = option->palette.color(QPalette::Text);
        m_grid->OnCellColor(index.column(), index.row() + 1, background, text);
        option->backgroundBrush = background;
        option->palette.setColor(QPalette::Text, text);
    }

private:
    TStringAlignGrid* m_grid;
};

// ---------------------------------------------------------------- grid

TStringAlignGrid::TStringAlignGrid(QWidget* parent) : QTableWidget(parent)
{
    setItemDelegate(new TStringAlignGridDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // The cell editor is always open on the current cell.
    setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::AllEditTriggers);
    setTabKeyNavigation(true);
    verticalHeader()->hide();
    // Starts with one table row, which is grid row 1 under the header.
    setRowCount(1);
}

void TStringAlignGrid::SetRowCount(int count)
{
    const int old = rowCount();
    // Counts include the header row: SetRowCount(5) keeps 4 table rows, and 0 or 1 keeps none.
    setRowCount(qMax(0, count - 1));
    // Shrinking from 6 table rows to 3 clears the marks of grid rows 4 to 6, so a row added there
    // later starts clean.
    if (rowCount() < old) {
        // Marks of rows that went are forgotten.
        for (int row = rowCount() + 1; row <= old; ++row)
            for (int col = 0; col < columnCount(); ++col) ClearCellMarks(col, row);
    }
}

QString TStringAlignGrid::Cells(int col, int row) const
{
    if (row == 0) {
        const QTableWidgetItem* header = horizontalHeaderItem(col);
        return header ? header->text() : QString();
    }
    const QTableWidgetItem* cell = item(row - 1, col);
    return cell ? cell->text() : QString();
}

void TStringAlignGrid::SetCells(int col, int row, const QString& text)
{
    // Cells outside the grid are ignored. Row 0 replaces the column's header item.
    if (col < 0 || col >= columnCount() || row < 0 || row >= RowCount()) return;
    if (row == 0) {
        setHorizontalHeaderItem(col, new QTableWidgetItem(text));
        return;
    }
    if (QTableWidgetItem* cell = item(row - 1, col))
        cell->setText(text);
    else
        setItem(row - 1, col, new QTableWidgetItem(text));
}

void TStringAlignGrid::SetRowText(int row, const QString& lines)
{
    QString text = lines;
    // One line goes to each column: "a\r\nb" sets columns 0 and 1, and lines beyond the last
    // column are dropped.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList cells = text.split(QLatin1Char('\n'));
    for (int col = 0; col < cells.size() && col < columnCount(); ++col) SetCells(col, row, cells[col]);
}

void TStringAlignGrid::InsertRow(int row)
{
    // Row 0 is raised to 1. RowCount() appends after the last row, which is how moveToNextCell
    // uses it.
    row = qBound(1, row, RowCount());
    // An open editor commits before the rows shift, so its text lands in the cell it was edited
    // in.
    EndEdit();
    insertRow(row - 1);
    shiftMarks(row, +1);
}

void TStringAlignGrid::DeleteRow(int row)
{
    if (row < 1 || row >= RowCount()) return;
    EndEdit();
    // The deleted row's marks are cleared first, so none of them stays on the row that moves up
    // into its place.
    for (int col = 0; col < columnCount(); ++col) ClearCellMarks(col, row);
    removeRow(row - 1);
    shiftMarks(row + 1, -1);
}

void TStringAlignGrid::shiftMarks(int fromRow, int delta)
{
    // Each key holds the column in its high 32 bits and the row in its low 32 bits. With fromRow 3
    // and delta +1, (2,5) becomes (2,6) and (2,1) stays. Building a new hash keeps a moved key
    // from overwriting one not yet visited.
    auto shift = [&](auto& hash) {
        std::remove_reference_t<decltype(hash)> moved;
        for (auto it = hash.cbegin(); it != hash.cend(); ++it) {
            const int col = int(it.key() >> 32);
            const int row = int(quint32(it.key()));
            moved.insert(key(col, row >= fromRow ? row + delta : row), it.value());
        }
        hash = moved;
    };
    shift(m_cellPickLists);
    shift(m_masks);
    shift(m_numeric);
}

int TStringAlignGrid::Col() const
{
    return currentColumn();
}

int TStringAlignGrid::Row() const
{
    // Adding 1 converts the table row to grid numbering; with no current cell the result is 0.
    return currentRow() + 1;
}

void TStringAlignGrid::SetCurrentCell(int col, int row)
{
    if (row < 1 || row >= RowCount()) return;
    setCurrentCell(row - 1, col);
}

void TStringAlignGrid::SetColumnPickList(int col, const QStringList& lines)
{
    m_columnPickLists.insert(col, lines);
}

void TStringAlignGrid::SetCellPickList(int col, int row, const QStringList& lines)
{
    m_cellPickLists.insert(key(col, row), lines);
}

void TStringAlignGrid::ClearCellPickList(int col, int row)
{
    m_cellPickLists.remove(key(col, row));
}

QStringList TStringAlignGrid::PickList(int col, int row) const
{
    const auto own = m_cellPickLists.constFind(key(col, row));
    // A cell's own list wins even when it is empty, which hides the column's list and gives a
    // plain editor.
    return own != m_cellPickLists.cend() ? *own : m_columnPickLists.value(col);
}

void TStringAlignGrid::SetCellEditMask(int col, int row, const QString& mask)
{
    if (mask.isEmpty())
        m_masks.remove(key(col, row));
    else
        m_masks.insert(key(col, row), mask);
}

void TStringAlignGrid::SetCellNumericOnly(int col, int row, bool on)
{
    if (on)
        m_numeric.insert(key(col, row), true);
    else
        m_numeric.remove(key(col, row));
}

void TStringAlignGrid::ClearCellMarks(int col, int row)
{
    m_cellPickLists.remove(key(col, row));
    m_masks.remove(key(col, row));
    m_numeric.remove(key(col, row));
}

bool TStringAlignGrid::IsEditing() const
{
    return state() == QAbstractItemView::EditingState;
}

void TStringAlignGrid::EndEdit()
{
    // commitData sends the text through setModelData and CommitCellText. Calling the base
    // closeEditor, not the override, means ending an edit never moves the current cell.
    if (!IsEditing()) return;
    QWidget* editor = indexWidget(currentIndex());
    if (!editor) return;
    commitData(editor);
    QTableWidget::closeEditor(editor, QAbstractItemDelegate::NoHint);
}

bool TStringAlignGrid::CommitCellText(int col, int row, QString text)
{
    // An editor closed without a change has nothing to check.
    if (text == Cells(col, row)) return true;
    // OnValidateCell refuses a text by clearing accept. A refused text leaves the cell unchanged,
    // and the call returns false.
    bool accept = true;
    if (OnValidateCell) OnValidateCell(col, row, text, accept);
    if (accept) SetCells(col, row, text);
    return accept;
}

void TStringAlignGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    if (current.isValid() && OnSelectCell) OnSelectCell(current.column(), current.row() + 1);
    QTableWidget::currentChanged(current, previous);
}

void TStringAlignGrid::openCurrentEditor()
{
    const QModelIndex current = currentIndex();
    if (!current.isValid()) return;
    // An editor that is already open just gets the focus back. Otherwise EditKeyPressed, one of
    // AllEditTriggers, opens a new one.
    if (QWidget* editor = indexWidget(current)) {
        editor->setFocus();
        return;
    }
    edit(current, QAbstractItemView::EditKeyPressed, nullptr);
}

void TStringAlignGrid::focusInEvent(QFocusEvent* event)
{
    QTableWidget::focusInEvent(event);
    if (!m_closing) openCurrentEditor();
}

void TStringAlignGrid::mouseReleaseEvent(QMouseEvent* event)
{
    QTableWidget::mouseReleaseEvent(event);
    // A click on the current cell edits it at once, as on any other cell.
    if (indexAt(event->position().toPoint()) == currentIndex()) openCurrentEditor();
}

void TStringAlignGrid::keyPressEvent(QKeyEvent* event)
{
    int key = event->key();
    // OnKeyDown sees each key first; a key it sets to 0 is eaten here.
    if (OnKeyDown) OnKeyDown(key, event->modifiers());
    if (key == 0) {
        event->accept();
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Enter in an editor reaches here too; the editor's own commit
        // moves on once it has closed (closeEditor).
        if (!IsEditing()) moveToNextCell();
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

void TStringAlignGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // An editor closed because the current cell moved elsewhere moves nothing.
    const bool advance =
        (hint == QAbstractItemDelegate::SubmitModelCache || hint == QAbstractItemDelegate::EditNextItem) &&
        indexWidget(currentIndex()) == editor;
    // The focus coming back to the grid opens no editor on the cell being left.
    m_closing = true;
    // When advancing, the base gets NoHint so it does not move the cell itself; moveToNextCell
    // makes the move after m_closing is cleared.
    QTableWidget::closeEditor(editor, advance ? QAbstractItemDelegate::NoHint : hint);
    m_closing = false;
    // m_advancing stops an editor closed by moveToNextCell's own cell change from starting a
    // second move.
    if (advance && !m_advancing) moveToNextCell();
}

void TStringAlignGrid::moveToNextCell()
{
    // The order is: the next column of the row, then the first column of the next row, then a new
    // row if OnAppendRow(row) returns true, else back to cell (0,1). With 3 columns and RowCount()
    // 4, leaving (2,3) calls OnAppendRow(3). On true, InsertRow(4) appends a row and (0,4) becomes
    // current.
    m_advancing = true;
    const int col = Col();
    const int row = Row();
    if (col + 1 < ColCount()) {
        SetCurrentCell(col + 1, row);
    } else if (row + 1 < RowCount()) {
        SetCurrentCell(0, row + 1);
    } else if (OnAppendRow && OnAppendRow(row)) {
        InsertRow(RowCount());
        SetCurrentCell(0, RowCount() - 1);
    } else {
        SetCurrentCell(0, 1);
    }
    m_advancing = false;
}
