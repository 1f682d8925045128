// The query form's condition grid: what changing a field does to its row,
// the checks on typed values, where rows may be added and which go.

#include "controls/StringAlignGrid.h"
#include "forms/framework/RadicalCF.h"
#include "forms/query/QxQBE.h"
#include "lib/DateTexts.h"
#include "query/DateCondition.h"
#include "query/QueryPickList.h"
#include "query/QueryTexts.h"

#include <QMouseEvent>

namespace {

// Column layout of sg1 used throughout this file.
constexpr int kFieldCol = 0, kOperatorCol = 1, kValueCol = 2, kConnectiveCol = 3;

// Pick list for check-box fields; FieldChanged selects "N" by default.
const QStringList kCheckBoxValues = {QStringLiteral("Y"), QStringLiteral("N")};

}  // namespace

void TQBEForm::PrepareGrid()
{
    sg1->setStyleSheet(QStringLiteral("QTableWidget { background-color: #FBFFEC; }"));
    sg1->OnSelectCell = [this](int col, int row) { SelectGridCell(col, row); };
    sg1->OnValidateCell = [this](int col, int row, QString& text, bool& accept) {
        ValidateGridCell(col, row, text, accept);
    };
    sg1->OnPickListSelect = [this](int col, int row) {
        // Picking the same field again keeps the row's value; only a different field resets the
        // row.
        if (col == kFieldCol && sg1->Cells(kFieldCol, row).trimmed() != FLastField) FieldChanged(row);
    };
    sg1->OnKeyDown = [this](int& key, Qt::KeyboardModifiers shift) { GridKeyDown(key, shift); };
    sg1->OnCellColor = [this](int col, int row, QColor& background, QColor& text) {
        GridCellColor(col, row, background, text);
    };
    // A row may be appended only where InsertionPoint allows, that is when every row already has a
    // field.
    sg1->OnAppendRow = [this](int) { return InsertionPoint() >= 0; };
    // Kept so eventFilter can tell the grid viewport's events from those of other watched objects.
    m_gridViewport = sg1->viewport();
    sg1->viewport()->installEventFilter(this);
}

bool TQBEForm::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == m_gridViewport) {
        // A click on a value of a row with a field, or the wheel, first
        // clears away rows without a field; the event is spent if any went.
        if (Event->type() == QEvent::Wheel) return RemoveEmptyRows();
        if (Event->type() == QEvent::MouseButtonPress) {
            const QModelIndex cell = sg1->indexAt(static_cast<QMouseEvent*>(Event)->position().toPoint());
            // The +1 turns the view's row into the row number Cells uses; a click on a field cell,
            // or on a row without a field, passes through.
            if (cell.isValid() && cell.column() != kFieldCol && RowHasField(cell.row() + 1)) {
                // The edit in progress is ended before rows beneath it may be deleted.
                sg1->EndEdit();
                return RemoveEmptyRows();
            }
        }
    }
    if (Watched == cboValue && Event->type() == QEvent::FocusOut) {
        // Checked when the user moves on, not when a message takes the focus.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(Event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason)
            CheckValueEntry();
    }
    // All other events go on to the base form's filter.
    return TQXForm::eventFilter(Watched, Event);
}

void TQBEForm::FieldChanged(int Row)
{
    FLastField = sg1->Cells(kFieldCol, Row).trimmed();
    // Any value typed for the old field is cleared together with its marks, since masks and pick
    // lists differ per field.
    sg1->SetCells(kValueCol, Row, QString());
    sg1->ClearCellMarks(kValueCol, Row);
    const TRecordInfo* info = FRecordInfos.FindByLabel(FLastField);
    // A label not in the catalogue leaves the value cell plain and empty.
    if (!info) return;
    // Numeric fields without a pick list accept only numbers; numeric fields with a pick list fall
    // to the last branch and get a mask and list instead.
    if (info->TypeClass == TQueryTypeClass::Numeric && info->PickList.isEmpty()) {
        sg1->SetCellNumericOnly(kValueCol, Row, true);
    } else if (info->IsCheckBox) {
        sg1->SetCellPickList(kValueCol, Row, kCheckBoxValues);
        sg1->SetCells(kValueCol, Row, QStringLiteral("N"));
    } else {
        sg1->SetCellEditMask(kValueCol, Row, info->EditMask);
        if (!info->PickList.isEmpty()) sg1->SetCellPickList(kValueCol, Row, info->PickList);
    }
}

void TQBEForm::SelectGridCell(int Col, int Row)
{
    // Any cell selection fills a blank operator with the first operator's shown text and a blank
    // connective with AND, so a visited row always has both.
    if (sg1->Cells(kOperatorCol, Row).trimmed().isEmpty() && !FOperatorPickList.isEmpty())
        sg1->SetCells(kOperatorCol, Row, PickListShownText(FOperatorPickList.first()));
    if (sg1->Cells(kConnectiveCol, Row).trimmed().isEmpty()) sg1->SetCells(kConnectiveCol, Row, QStringLiteral("AND"));
    const QString field = sg1->Cells(kFieldCol, Row).trimmed();
    if (Col == kFieldCol) {
        FLastField = field;
    } else if (field != FLastField && !field.isEmpty()) {
        // The field was typed rather than picked: its row follows it now.
        const QString value = sg1->Cells(kValueCol, Row);
        FieldChanged(Row);
        // When the field was typed and the operator cell is then clicked, FieldChanged clears the
        // value and it is put back; entering the value cell leaves it cleared, since its mask may
        // now differ.
        if (Col != kValueCol) sg1->SetCells(kValueCol, Row, value);
    }
}

void TQBEForm::ValidateGridCell(int Col, int Row, QString& Text, bool& Accept)
{
    if (Col == kFieldCol) {
        if (Text.trimmed() != FLastField) {
            // The new text is written first so that FieldChanged reads it from the cell.
            sg1->SetCells(kFieldCol, Row, Text);
            FieldChanged(Row);
        }
        return;
    }
    if (Col != kValueCol) return;
    if (sg1->CellNumericOnly(kValueCol, Row)) {
        // Text that is not a number is cleared rather than refused, so the edit always ends.
        if (!Text.trimmed().isEmpty() && NormalisedNumberText(Text).isEmpty()) Text.clear();
        return;
    }
    const QString mask = sg1->CellEditMask(kValueCol, Row);
    if (mask.isEmpty()) return;
    // Text that IsEmptyMaskText judges empty for the mask is stored as empty text.
    if (IsEmptyMaskText(Text, mask)) {
        Text.clear();
        return;
    }
    const int problem = DateEntryProblem(Text, mask);
    // A bad date keeps the editor open through Accept and shows the message line that
    // DateEntryProblem returned.
    if (problem >= 0) {
        Accept = false;
        ShowMessageLine(problem);
    }
}

// Returns -1 when the text is acceptable, otherwise the number of the message line to show; masks
// other than the date and year-month ones are not checked.
int TQBEForm::DateEntryProblem(const QString& Text, const QString& Mask) const
{
    const int order = DateOrder();
    const QString separator = DateSeparator();
    if (Mask == DateMask()) return IsValidYMD(FmtStrToYMD(Text, order, separator)) ? -1 : kBadDateLine;
    if (Mask == YearMonthMask()) {
        const QString compact = YearMonthToCompact(Text, order, separator);
        // The compact text needs at least six characters, with characters five and six giving a
        // month from 1 to 12; toInt returns 0 for non-digits, which fails the range test.
        const int month = compact.mid(4, 2).toInt();
        return compact.size() < 6 || month < 1 || month > 12 ? kBadYearMonthLine : -1;
    }
    return -1;
}

bool TQBEForm::RowHasField(int Row) const
{
    return !sg1->Cells(kFieldCol, Row).trimmed().isEmpty();
}

int TQBEForm::InsertionPoint() const
{
    // No row can be added before the catalogue offers fields, nor while any row lacks a field.
    if (sg1->ColumnPickList(kFieldCol).isEmpty()) return -1;
    for (int row = 1; row < sg1->RowCount(); ++row)
        if (!RowHasField(row)) return -1;
    // A lone row also needs its operator and connective before a second row is added; new rows
    // always go at the end.
    if (sg1->RowCount() == 2 &&
        (sg1->Cells(kOperatorCol, 1).trimmed().isEmpty() || sg1->Cells(kConnectiveCol, 1).trimmed().isEmpty()))
        return -1;
    return sg1->RowCount();
}

bool TQBEForm::RemoveEmptyRows()
{
    bool removed = false;
    // Rows are walked from the bottom so a deletion does not shift rows still to be checked; the
    // last remaining row is emptied instead, keeping RowCount at 2.
    for (int row = sg1->RowCount() - 1; row >= 1; --row) {
        if (RowHasField(row)) continue;
        if (sg1->RowCount() > 2) {
            sg1->DeleteRow(row);
            removed = true;
        } else {
            for (int col = 0; col < sg1->ColCount(); ++col) {
                sg1->SetCells(col, row, QString());
                sg1->ClearCellMarks(col, row);
            }
        }
    }
    // True only when a row was deleted, not when the lone row was just emptied.
    return removed;
}

void TQBEForm::GridKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    // Ctrl+Delete removes the current row; setting Key to 0 stops the grid from handling the key
    // itself.
    if (Key == Qt::Key_Delete && (Shift & Qt::ControlModifier)) {
        Key = 0;
        const int row = sg1->Row();
        if (sg1->RowCount() > 2) {
            sg1->DeleteRow(row);
            // The cursor moves to the row that took its place, or to the new last row.
            sg1->SetCurrentCell(kFieldCol, qMin(row, sg1->RowCount() - 1));
        } else {
            for (int col = 0; col < sg1->ColCount(); ++col) {
                sg1->SetCells(col, 1, QString());
                sg1->ClearCellMarks(col, 1);
            }
            // Forgetting the last field makes the next field entered count as a change.
            FLastField.clear();
        }
        return;
    }
    if (Key != Qt::Key_Up && Key != Qt::Key_Down) return;
    sg1->EndEdit();
    // Up or down first drops rows without a field; if any went, the key is spent and the cursor is
    // clamped to the rows that remain.
    if (RemoveEmptyRows()) {
        Key = 0;
        sg1->SetCurrentCell(kFieldCol, qMin(sg1->Row(), sg1->RowCount() - 1));
        return;
    }
    // Down on the last row is always swallowed; a row is added only where InsertionPoint allows,
    // prefilled with the first operator and AND.
    if (Key != Qt::Key_Down || sg1->Row() != sg1->RowCount() - 1) return;
    Key = 0;
    const int point = InsertionPoint();
    if (point < 0) return;
    sg1->InsertRow(point);
    if (!FOperatorPickList.isEmpty()) sg1->SetCells(kOperatorCol, point, PickListShownText(FOperatorPickList.first()));
    sg1->SetCells(kConnectiveCol, point, QStringLiteral("AND"));
    sg1->SetCurrentCell(kFieldCol, point);
}

// Odd and even rows alternate between two background colours, and the text is always black.
void TQBEForm::GridCellColor(int, int Row, QColor& Background, QColor& Text)
{
    // The resource's $00ECFFFB and $00E7F9CE (blue, green, red).
    Background = Row % 2 == 1 ? QColor(0xFB, 0xFF, 0xEC) : QColor(0xCE, 0xF9, 0xE7);
    Text = Qt::black;
}
