#pragma once
// The spreadsheet application of this platform ("Excel.Application"): the
// automation members an export drives, writing real .xlsx workbooks.
//
//   Application   Visible (true opens the saved workbook with the desktop's
//                 program for it), SheetsInNewWorkbook, Workbooks /
//                 WorkBooks, ActiveWorkbook, Quit()
//   Workbooks     Add() → a new workbook, made active; Count
//   Workbook      ActiveSheet, Worksheets / Sheets, Styles (see
//                 ExcelStyles.h), SaveAs(FileName), Close(), FullName, Saved
//   Sheets        Add() → a new sheet after the last, made active; Count,
//                 Item(n)
//   Worksheet     Name, Cells(row, col) (see ExcelRange.h), Index
//
// Rows are written in order (the workbook keeps one row of each sheet in
// memory); a file is written whole by SaveAs or not at all.

#include "platform/core/Dispatch.h"

namespace qx::suite {

class ExcelApplication : public DispatchObject {
public:
    ExcelApplication();
    ~ExcelApplication() override;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

}  // namespace qx::suite
