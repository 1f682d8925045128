#pragma once
// Drives a spreadsheet application by automation ("Excel.Application") to
// write a result into a new workbook cell by cell, with number formats and
// fonts, and to save it. Each distinct format is made a named style of the
// workbook once; a cell is then written with three calls: its range, its
// style and its value.

#include "platform/core/Variant.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// The font a cell is written with.
struct TExcelFont {
    QString name;
    int size = 9;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int color = -1;  // 0xBBGGRR as the application counts; -1 leaves it
    bool operator==(const TExcelFont&) const = default;
};

class TOLEExcel : public QObject {
    Q_OBJECT
public:
    enum TDateType {
        tpDate_1,
        tpDate_2,
        tpDate_3,
        tpDate_4,
        tpDate_5,
        tpDate_6,
        tpDate_7,
        tpDate_8,
        tpDate_9,
        tpDate_10,
        tpDate_11
    };
    enum TTimeType { tp_Time1, tp_Time2, tp_Time3, tp_Time4, tp_Time5, tp_Time6, tp_Time7, tp_Time8 };
    enum TDateTimeType { tp_DateTime1, tp_DateTime2 };
    enum TNumberType { tp_Number1, tp_Number2, tp_Number3, tp_Number4, tp_Number5 };
    Q_ENUM(TDateType)
    Q_ENUM(TTimeType)
    Q_ENUM(TDateTimeType)
    Q_ENUM(TNumberType)

    Q_PROPERTY(bool AutoCloseExcel MEMBER AutoCloseExcel)
    Q_PROPERTY(int Decimals READ GetDecimals WRITE SetDecimals)
    Q_PROPERTY(QString DecimalSeparator MEMBER DecimalSeparator)
    Q_PROPERTY(bool ExceptRaise MEMBER ExceptRaise)
    Q_PROPERTY(bool Visible READ GetVisible WRITE SetVisible)
    Q_PROPERTY(TDateType DateType MEMBER DateType)
    Q_PROPERTY(TTimeType TimeType MEMBER TimeType)
    Q_PROPERTY(TDateTimeType DateTimeType MEMBER DateTimeType)
    Q_PROPERTY(TNumberType NumberType MEMBER NumberType)
    Q_PROPERTY(QString ThousandSign MEMBER ThousandSign)
    Q_PROPERTY(QString UICodePage MEMBER UICodePage)

public:
    explicit TOLEExcel(QObject* owner = nullptr);
    ~TOLEExcel() override;

    bool AutoCloseExcel = true;
    QString DecimalSeparator = QStringLiteral(".");
    bool ExceptRaise = true;
    TDateType DateType = tpDate_8;
    TTimeType TimeType = tp_Time1;
    TDateTimeType DateTimeType = tp_DateTime1;
    TNumberType NumberType = tp_Number4;
    QString ThousandSign = QStringLiteral(",");
    QString UICodePage;
    // Settable, not fired by the operations here.
    std::function<void(TOLEExcel&)> AfterConnect, BeforeConnect, OnOpenBook, OnCloseBook;

    quint16 GetDecimals() const { return FDecimals; }
    void SetDecimals(int value) { FDecimals = quint16(value); }
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool value);
    bool Connected() const { return FConnected; }

    // True: starts the application (raises what the automation raises).
    // False: lets it go, telling it to quit when AutoCloseExcel is set.
    void Connect(bool Active);
    void NewWorkbook();
    void SetSheetName(const QString& Name);
    // A further sheet after the last, written from then on.
    void AddSheet(const QString& Name);
    void SaveAs(const QString& FileName);
    void SelectCell(int Row, int Col);
    void WriteText(int Row, int Col, const TExcelFont* Font, bool SetFormat, const QString& Text);
    void WriteInteger(int Row, int Col, bool SetFormat, qint64 Value);
    void WriteFloat(int Row, int Col, const TExcelFont* Font, bool SetFormat, double Value);
    // A date cell shown with the date pattern ("yyyy/mm/dd").
    void WriteDate(int Row, int Col, const TExcelFont* Font, double DayCount);
    // The number pattern of NumberType, Decimals and ThousandSign.
    QString NumberFormat() const;
    static int CompareFloat(double A, double B);

private:
    // A cell's number format and font, made a named style of the workbook
    // the first time a cell needs it: every cell is then formatted with one
    // call, however many details its format has. Red: a negative number,
    // shown red unless the font has a colour of its own.
    struct CellStyle {
        QString format;
        std::optional<TExcelFont> font;
        bool red = false;
        qx::Variant style;
        bool fits(const QString& Format, const TExcelFont* Font, bool Red) const
        {
            return red == Red && format == Format && (Font ? font && *font == *Font : !font);
        }
    };
    qx::DispatchPtr Cell(int Row, int Col);
    // An empty Format and no Font leave the cell's format as it is.
    void WriteCell(int Row, int Col, const QString& Format, const TExcelFont* Font, bool Red, const qx::Variant& Value);
    const qx::Variant& StyleFor(int Col, const QString& Format, const TExcelFont* Font, bool Red);
    qx::Variant MakeStyle(const QString& Format, const TExcelFont* Font, bool Red);
    QString MakeNumberFormat() const;
    void ApplyFont(qx::Dispatch& Target, const TExcelFont& Font) const;

    qx::Variant FApplication;
    qx::Variant FWorkbook;
    qx::Variant FSheet;
    qx::Variant FStyles;  // the workbook's Styles
    std::vector<CellStyle> FCellStyles;
    std::vector<int> FColumnStyle;  // by column: the style its last cell had
    qx::VariantList FCellIndex;
    bool FConnected = false;
    bool FVisible = false;
    quint16 FDecimals = 0;
    // NumberFormat of the last settings it was made for: a number cell
    // asks for it every time.
    struct NumberFormatMemo {
        quint16 decimals = 0;
        TNumberType type = tp_Number4;
        QString thousandSign;
        QString format;
    };
    mutable std::optional<NumberFormatMemo> FNumberFormat;
};
