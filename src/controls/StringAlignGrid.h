#pragma once
// TStringAlignGrid: a grid of text cells with one fixed title row (row 0)
// for dialogs that gather rows of values, such as the query form's
// condition grid.
//
// Cells may offer a pick list (per column, or per cell overriding the
// column's) whose lines may carry a TAB-separated code: the editor shows the
// text before the TAB and the cell keeps that text. A cell may have an edit
// mask (the data module's mask notation, "9999/99/99;1; ") or be marked
// numeric-only (typing then accepts digits, "-", "." and backspace only).
// The owner decides through events how cells are coloured, whether an edit
// is accepted and whether Enter after the last cell appends a row or wraps
// to the first cell.

#include <QColor>
#include <QHash>
#include <QPoint>
#include <QStringList>
#include <QTableWidget>

#include <functional>

// The Qt input mask of a data-module edit mask: the part before the first
// ";" without a leading "!", with the mask's blank character; empty for an
// empty mask.
QString QtInputMaskOf(const QString& editMask);
// The text a masked cell shows when nothing was typed: the mask's literal
// characters, blanks elsewhere (compared after trimming).
bool IsEmptyMaskText(const QString& text, const QString& editMask);

class TStringAlignGrid : public QTableWidget {
    Q_OBJECT
    Q_PROPERTY(int ColCount READ ColCount WRITE SetColCount)
    Q_PROPERTY(int RowCount READ RowCount WRITE SetRowCount)

public:
    // Col, row in grid coordinates (row 0 is the title row).
    using CellColorEvent = std::function<void(int Col, int Row, QColor& Background, QColor& Text)>;
    // Text may be changed; Accept false refuses the edit (the cell keeps its
    // former text).
    using ValidateEvent = std::function<void(int Col, int Row, QString& Text, bool& Accept)>;
    using CellEvent = std::function<void(int Col, int Row)>;
    // True: append a row after Enter in the last cell; false: wrap.
    using AppendQuery = std::function<bool(int Row)>;
    // Key strokes before the grid handles them; set Key to 0 to consume.
    using KeyEvent = std::function<void(int& Key, Qt::KeyboardModifiers Shift)>;

    explicit TStringAlignGrid(QWidget* parent = nullptr);

    int ColCount() const { return columnCount(); }
    void SetColCount(int count) { setColumnCount(count); }
    // Rows including the title row.
    int RowCount() const { return rowCount() + 1; }
    void SetRowCount(int count);

    QString Cells(int col, int row) const;
    void SetCells(int col, int row, const QString& text);
    // Fills the cells of a row from CR LF (or LF) separated lines, from
    // column 0 on; missing lines leave their cells as they are.
    void SetRowText(int row, const QString& lines);

    void InsertRow(int row);
    void DeleteRow(int row);

    int Col() const;
    int Row() const;
    void SetCurrentCell(int col, int row);

    void SetColumnPickList(int col, const QStringList& lines);
    QStringList ColumnPickList(int col) const { return m_columnPickLists.value(col); }
    void SetCellPickList(int col, int row, const QStringList& lines);
    void ClearCellPickList(int col, int row);
    // The cell's own pick list, else its column's.
    QStringList PickList(int col, int row) const;

    void SetCellEditMask(int col, int row, const QString& mask);
    QString CellEditMask(int col, int row) const { return m_masks.value(key(col, row)); }
    void SetCellNumericOnly(int col, int row, bool on);
    bool CellNumericOnly(int col, int row) const { return m_numeric.value(key(col, row)); }
    // Every mark of a cell: pick list, mask, numeric-only.
    void ClearCellMarks(int col, int row);

    // Ends an edit in progress, keeping what was typed (when accepted).
    void EndEdit();
    bool IsEditing() const;

    CellColorEvent OnCellColor;
    ValidateEvent OnValidateCell;
    CellEvent OnSelectCell;
    CellEvent OnPickListSelect;  // a pick-list entry was chosen
    AppendQuery OnAppendRow;
    KeyEvent OnKeyDown;

    // Runs the validation event on an edit's text and stores it when
    // accepted; used by the cell editor. An unchanged text is kept as it is.
    bool CommitCellText(int col, int row, QString text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    friend class TStringAlignGridDelegate;
    static quint64 key(int col, int row) { return (quint64(quint32(col)) << 32) | quint32(row); }
    void shiftMarks(int fromRow, int delta);
    void moveToNextCell();
    // The cell editor is always open on the current cell and has the focus.
    void openCurrentEditor();

    QHash<int, QStringList> m_columnPickLists;
    QHash<quint64, QStringList> m_cellPickLists;
    QHash<quint64, QString> m_masks;
    QHash<quint64, bool> m_numeric;
    bool m_advancing = false;
    bool m_closing = false;
};
