/*
 * Drives the spreadsheet application through automation variants. Connect creates or releases the
 * application, NewWorkbook opens a one-sheet workbook and keeps its active sheet and its Styles,
 * and every write goes through WriteCell. WriteCell fetches the cell, asks StyleFor for a named
 * workbook style that matches its number pattern, font and red flag, and then sets the value.
 * StyleFor makes such a style through MakeStyle and ApplyFont the first time it is needed. The
 * cached styles and the per-column memory belong to one workbook, so they are cleared when a
 * workbook is made or the application is let go.
 */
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
        // Creates an application only when none is held; a second Connect(true) keeps the first.
        if (!FConnected) FApplication = qx::CreateOleObject(QString::fromLatin1(kProgId));
    } else if (FConnected) {
        // The application is copied before the members are cleared so that Quit can still reach
        // it. The object counts as disconnected before Quit runs, so a Quit that throws leaves
        // nothing half released.
        const Variant application = FApplication;
        FCellStyles.clear();
        FColumnStyle.clear();
        FStyles = Variant();
        FSheet = Variant();
        FWorkbook = Variant();
        FApplication = Variant();
        FConnected = false;
        if (AutoCloseExcel) qx::oleInvoke(application, QStringLiteral("Quit"));
    }
    // Connected follows whether an application object is held; after a release the variant is
    // empty, so it is false.
    FConnected = FApplication.isObject();
}

void TOLEExcel::SetVisible(bool value)
{
    FVisible = value;
    // The wish is kept for GetVisible while disconnected, but it is sent only to a running
    // application.
    if (FConnected) qx::olePut(FApplication, QStringLiteral("Visible"), Variant(value));
}

void TOLEExcel::NewWorkbook()
{
    if (!FConnected) return;
    // Asks for a single sheet, so the workbook starts with just the one written to.
    qx::olePut(FApplication, QStringLiteral("SheetsInNewWorkbook"), Variant(1));
    FWorkbook = qx::oleInvoke(qx::oleGet(FApplication, QStringLiteral("WorkBooks")), QStringLiteral("Add"));
    FSheet = qx::oleGet(FWorkbook, QStringLiteral("ActiveSheet"));
    FStyles = qx::oleGet(FWorkbook, QStringLiteral("Styles"));
    // Styles made for an earlier workbook are not in this one's Styles, so the caches start empty.
    FCellStyles.clear();
    FColumnStyle.clear();
}

void TOLEExcel::SetSheetName(const QString& Name)
{
    if (FSheet.isObject()) qx::olePut(FSheet, QStringLiteral("Name"), Variant(Name));
}

void TOLEExcel::AddSheet(const QString& Name)
{
    if (!FWorkbook.isObject()) return;
    // The added sheet becomes the target of every later write.
    FSheet = qx::oleInvoke(qx::oleGet(FWorkbook, QStringLiteral("Worksheets")), QStringLiteral("Add"));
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
    Cell(Row, Col)->call(QStringLiteral("Select"));
}

void TOLEExcel::ApplyFont(qx::Dispatch& Target, const TExcelFont& Font) const
{
    const qx::DispatchPtr font = Target.getProperty(QStringLiteral("Font")).toObject();
    font->setProperty(QStringLiteral("Name"), Variant(Font.name));
    font->setProperty(QStringLiteral("Size"), Variant(Font.size));
    // FontStyle is set only when bold or italic is asked for; with neither, the style keeps its
    // own font style.
    if (Font.bold && Font.italic)
        font->setProperty(QStringLiteral("FontStyle"), Variant(QStringLiteral("Bold Italic")));
    else if (Font.bold)
        font->setProperty(QStringLiteral("FontStyle"), Variant(QStringLiteral("Bold")));
    else if (Font.italic)
        font->setProperty(QStringLiteral("FontStyle"), Variant(QStringLiteral("Italic")));
    font->setProperty(QStringLiteral("Underline"), Variant(Font.underline ? kUnderlineSingle : kUnderlineNone));
    // -1 and 0 are the automation's true and false.
    font->setProperty(QStringLiteral("Strikethrough"), Variant(Font.strikeOut ? -1 : 0));
    if (Font.color >= 0) font->setProperty(QStringLiteral("color"), Variant(Font.color));
}

qx::Variant TOLEExcel::MakeStyle(const QString& Format, const TExcelFont* Font, bool Red)
{
    // Names count up with the cache, so the first style made is "Export 1".
    const QString name = QStringLiteral("Export %1").arg(FCellStyles.size() + 1);
    const Variant style = qx::oleInvoke(FStyles, QStringLiteral("Add"), {Variant(name)});
    if (!Format.isEmpty()) qx::olePut(style, QStringLiteral("NumberFormatLocal"), Variant(Format));
    if (Font) {
        TExcelFont shown = *Font;
        // Red changes only a font that has no colour of its own, and it does nothing when there is
        // no font.
        if (Red && shown.color < 0) shown.color = kRed;
        ApplyFont(*style.toObject(), shown);
    }
    return style;
}

const qx::Variant& TOLEExcel::StyleFor(int Col, const QString& Format, const TExcelFont* Font, bool Red)
{
    // The cells of a column mostly share one style: its last is tried first.
    if (size_t(Col) >= FColumnStyle.size()) FColumnStyle.resize(size_t(Col) + 1, -1);
    int& last = FColumnStyle[size_t(Col)];
    if (last >= 0 && FCellStyles[size_t(last)].fits(Format, Font, Red)) return FCellStyles[size_t(last)].style;
    last = -1;
    // On a miss, every cached style is tried in order before a new one is made, so cells that
    // alternate between two formats reuse both styles.
    for (size_t i = 0; i < FCellStyles.size() && last < 0; ++i)
        if (FCellStyles[i].fits(Format, Font, Red)) last = int(i);
    if (last < 0) {
        if (!FStyles.isObject()) throw qx::DispatchError(QStringLiteral("No workbook to keep cell styles in"));
        Variant style = MakeStyle(Format, Font, Red);
        FCellStyles.push_back({Format, Font ? std::optional<TExcelFont>(*Font) : std::nullopt, Red, std::move(style)});
        last = int(FCellStyles.size()) - 1;
    }
    // The reference points into FCellStyles and stays valid only until a later style is added;
    // WriteCell uses it at once.
    return FCellStyles[size_t(last)].style;
}

void TOLEExcel::WriteCell(int Row, int Col, const QString& Format, const TExcelFont* Font, bool Red,
                          const Variant& Value)
{
    const qx::DispatchPtr cell = Cell(Row, Col);
    if (!Format.isEmpty() || Font) cell->setProperty(QStringLiteral("Style"), StyleFor(Col, Format, Font, Red));
    cell->setProperty(QStringLiteral("Value"), Value);
}

void TOLEExcel::WriteText(int Row, int Col, const TExcelFont* Font, bool SetFormat, const QString& Text)
{
    // "@" is the spreadsheet's text pattern, so the text is kept as written rather than read as a
    // number or a date.
    WriteCell(Row, Col, SetFormat ? QStringLiteral("@") : QString(), Font, false, Variant(Text));
}

void TOLEExcel::WriteInteger(int Row, int Col, bool SetFormat, qint64 Value)
{
    // The value is passed as a double, so integers beyond 2^53 in magnitude are rounded; no font
    // is passed, so the pattern alone forms the style.
    WriteCell(Row, Col, SetFormat ? QStringLiteral("0_ ") : QString(), nullptr, false, Variant(double(Value)));
}

void TOLEExcel::WriteFloat(int Row, int Col, const TExcelFont* Font, bool SetFormat, double Value)
{
    // The cell is red only when a font is given and the value is below zero by more than the 1e-8
    // tolerance: -0.5 is red, -1e-9 is not.
    const bool red = Font && CompareFloat(Value, 0) < 0;
    WriteCell(Row, Col, SetFormat ? NumberFormat() : QString(), Font, red, Variant(Value));
}

void TOLEExcel::WriteDate(int Row, int Col, const TExcelFont* Font, double DayCount)
{
    WriteCell(Row, Col, QStringLiteral("yyyy/mm/dd"), Font, false, Variant::fromDate(DayCount));
}

QString TOLEExcel::NumberFormat() const
{
    // The pattern is rebuilt only when the decimals, NumberType or ThousandSign differ from those
    // it was last made for.
    if (!FNumberFormat || FNumberFormat->decimals != FDecimals || FNumberFormat->type != NumberType ||
        FNumberFormat->thousandSign != ThousandSign)
        FNumberFormat = NumberFormatMemo{FDecimals, NumberType, ThousandSign, MakeNumberFormat()};
    return FNumberFormat->format;
}

QString TOLEExcel::MakeNumberFormat() const
{
    // With 2 decimals and ThousandSign ",", n is "#,##0.00" and tp_Number4 gives "#,##0.00_ "; an
    // empty ThousandSign drops the group part and leaves "0.00".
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
    // Values within an absolute 1e-8 of each other count as equal; otherwise the result is the
    // sign of A minus B.
    if (std::fabs(A - B) < 1e-8) return 0;
    return A > B ? 1 : -1;
}
