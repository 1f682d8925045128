#include "export/OleExcel.h"

#include "platform/core/ClassRegistry.h"
#include "platform/core/Dispatch.h"

#include <cmath>

using qx::Variant;
using qx::VariantList;

namespace {

const char* const kProgId = "Excel.Application";
const int kRed = 255;  // the application's colours are 0xBBGGRR
const int kUnderlineSingle = 2;
const int kUnderlineNone = -4142;

}  // namespace

TOLEExcel::TOLEExcel(QObject* owner) : QObject(owner), UICodePage(QStringLiteral("936")) {}

TOLEExcel::~TOLEExcel()
{
    try {
        Connect(false);
    } catch (const std::exception&) {
        // An application that went away has nothing left to quit.
    }
}

void TOLEExcel::Connect(bool Active)
{
    if (Active) {
        if (!FConnected) FApplication = qx::CreateOleObject(QString::fromLatin1(kProgId));
    } else if (FConnected) {
        const Variant application = FApplication;
        FFirstCell.reset();
        FSheet = Variant();
        FWorkbook = Variant();
        FApplication = Variant();
        FConnected = false;
        if (AutoCloseExcel) qx::oleInvoke(application, QStringLiteral("Quit"));
    }
    FConnected = FApplication.isObject();
}

void TOLEExcel::SetVisible(bool value)
{
    FVisible = value;
    if (FConnected) qx::olePut(FApplication, QStringLiteral("Visible"), Variant(value));
}

void TOLEExcel::NewWorkbook()
{
    if (!FConnected) return;
    qx::olePut(FApplication, QStringLiteral("SheetsInNewWorkbook"), Variant(1));
    FWorkbook = qx::oleInvoke(qx::oleGet(FApplication, QStringLiteral("WorkBooks")), QStringLiteral("Add"));
    FSheet = qx::oleGet(FWorkbook, QStringLiteral("ActiveSheet"));
    FFirstCell.reset();
}

void TOLEExcel::SetSheetName(const QString& Name)
{
    if (FSheet.isObject()) qx::olePut(FSheet, QStringLiteral("Name"), Variant(Name));
}

void TOLEExcel::AddSheet(const QString& Name)
{
    if (!FWorkbook.isObject()) return;
    FSheet = qx::oleInvoke(qx::oleGet(FWorkbook, QStringLiteral("Worksheets")), QStringLiteral("Add"));
    FFirstCell.reset();
    SetSheetName(Name);
}

void TOLEExcel::SaveAs(const QString& FileName)
{
    if (FWorkbook.isObject()) qx::oleInvoke(FWorkbook, QStringLiteral("SaveAs"), {Variant(FileName)});
}

qx::DispatchPtr TOLEExcel::Cell(int Row, int Col)
{
    if (!FSheet.isObject()) throw qx::DispatchError(QStringLiteral("No sheet to write a cell on"));
    // One index list for every cell: a cell costs no allocation for it.
    if (FCellIndex.size() != 2) FCellIndex = {Variant(), Variant()};
    FCellIndex[0] = Variant(Row);
    FCellIndex[1] = Variant(Col);
    return FSheet.toObject()->getProperty(QStringLiteral("Cells"), FCellIndex).toObject();
}

void TOLEExcel::SelectCell(int Row, int Col)
{
    // The first cell is selected before every formatted write; its range
    // is asked for once per sheet.
    if (Row == 1 && Col == 1) {
        if (!FFirstCell) FFirstCell = Cell(1, 1);
        FFirstCell->call(QStringLiteral("Select"));
        return;
    }
    Cell(Row, Col)->call(QStringLiteral("Select"));
}

void TOLEExcel::SetCellFormat(qx::Dispatch& Cell, const QString& Format)
{
    SelectCell(1, 1);
    Cell.setProperty(QStringLiteral("NumberFormatLocal"), Variant(Format));
}

void TOLEExcel::ApplyFont(qx::Dispatch& Cell, const TExcelFont& Font, bool SizeFirst) const
{
    const qx::DispatchPtr font = Cell.getProperty(QStringLiteral("Font")).toObject();
    font->setProperty(QStringLiteral("Name"), Variant(Font.name));
    if (SizeFirst) font->setProperty(QStringLiteral("Size"), Variant(Font.size));
    if (Font.bold && Font.italic)
        font->setProperty(QStringLiteral("FontStyle"), Variant(QStringLiteral("Bold Italic")));
    else if (Font.bold)
        font->setProperty(QStringLiteral("FontStyle"), Variant(QStringLiteral("Bold")));
    else if (Font.italic)
        font->setProperty(QStringLiteral("FontStyle"), Variant(QStringLiteral("Italic")));
    font->setProperty(QStringLiteral("Underline"), Variant(Font.underline ? kUnderlineSingle : kUnderlineNone));
    font->setProperty(QStringLiteral("Strikethrough"), Variant(Font.strikeOut ? -1 : 0));
    if (Font.color >= 0) font->setProperty(QStringLiteral("color"), Variant(Font.color));
    if (!SizeFirst) font->setProperty(QStringLiteral("Size"), Variant(Font.size));
}

void TOLEExcel::WriteText(int Row, int Col, const TExcelFont* Font, bool SetFormat, const QString& Text)
{
    const qx::DispatchPtr cell = Cell(Row, Col);
    if (SetFormat) SetCellFormat(*cell, QStringLiteral("@"));
    if (Font) ApplyFont(*cell, *Font, false);
    cell->setProperty(QStringLiteral("Value"), Variant(Text));
}

void TOLEExcel::WriteInteger(int Row, int Col, bool SetFormat, qint64 Value)
{
    const qx::DispatchPtr cell = Cell(Row, Col);
    if (SetFormat) SetCellFormat(*cell, QStringLiteral("0_ "));
    cell->setProperty(QStringLiteral("Value"), Variant(double(Value)));
}

void TOLEExcel::WriteFloat(int Row, int Col, const TExcelFont* Font, bool SetFormat, double Value)
{
    const qx::DispatchPtr cell = Cell(Row, Col);
    if (SetFormat) SetCellFormat(*cell, NumberFormat());
    if (Font) {
        if (CompareFloat(Value, 0) < 0)
            cell->getProperty(QStringLiteral("Font")).toObject()->setProperty(QStringLiteral("color"), Variant(kRed));
        ApplyFont(*cell, *Font, true);
    }
    cell->setProperty(QStringLiteral("Value"), Variant(Value));
}

void TOLEExcel::WriteDate(int Row, int Col, const TExcelFont* Font, double DayCount)
{
    const qx::DispatchPtr cell = Cell(Row, Col);
    SetCellFormat(*cell, QStringLiteral("yyyy/mm/dd"));
    if (Font) ApplyFont(*cell, *Font, false);
    cell->setProperty(QStringLiteral("Value"), Variant::fromDate(DayCount));
}

QString TOLEExcel::NumberFormat() const
{
    if (!FNumberFormat || FNumberFormat->decimals != FDecimals || FNumberFormat->type != NumberType ||
        FNumberFormat->thousandSign != ThousandSign)
        FNumberFormat = NumberFormatMemo{FDecimals, NumberType, ThousandSign, MakeNumberFormat()};
    return FNumberFormat->format;
}

QString TOLEExcel::MakeNumberFormat() const
{
    const QString d = FDecimals == 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(FDecimals, u'0');
    const QString g = ThousandSign.isEmpty() ? QString() : QStringLiteral("#") + ThousandSign + QStringLiteral("##");
    const QString n = g + d;
    switch (NumberType) {
    case tp_Number1:
    case tp_Number2: return n + QStringLiteral("_);(") + n + QStringLiteral(")");
    case tp_Number3: return n + QStringLiteral(";") + n;
    case tp_Number4: return n + QStringLiteral("_ ");
    case tp_Number5: return n + QStringLiteral("_ ;-") + n + QStringLiteral(" ");
    }
    return n;
}

int TOLEExcel::CompareFloat(double A, double B)
{
    if (std::fabs(A - B) < 1e-8) return 0;
    return A > B ? 1 : -1;
}
