/*
 * Tests the data grid by painting it and reading pixels back. The fixture builds a client dataset
 * of three records, each with a four-character code, a float amount and a one-character flag
 * declared as a Y/N check box, and binds it to the grid. It fixes the column widths so the
 * 111-pixel amount column splits into ten 11-pixel ledger columns. The helpers shot, cell,
 * background and ledgerColumn map rows and columns to areas of the image, and hasDarkPixel decides
 * whether text is drawn in an area. Tests cover stripes and the focus colour, OnCalcCellColors,
 * drawing below the records, check box cells, the ledger currency style, appending by a click
 * below the records, and keeping record and row in step.
 */
#include "InputEvents.h"
#include "controls/ControlBitmaps.h"
#include "controls/FDBGrid.h"
#include "controls/GridControlTypes.h"
#include "platform/dataset/ClientDataSet.h"

#include <gtest/gtest.h>
#include <QHeaderView>

namespace {

bool isDark(QRgb pixel)
{
    // A gray level under 110 counts as ink, so the light stripe colours and the 192 grey lines do
    // not.
    return qGray(pixel) < 110;
}

// A dark (text) pixel anywhere inside the rectangle of the image.
bool hasDarkPixel(const QImage& image, const QRect& area)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (isDark(image.pixel(x, y))) return true;
    return false;
}

class GridFixture : public ::testing::Test {
protected:
    qx::ClientDataSet dataSet{nullptr, "cdsMain"};
    qx::DataSource source{nullptr, "dsMain"};
    TFDBGrid grid;

    void SetUp() override
    {
        dataSet.addField("CODE", qx::FieldType::String, 4);
        dataSet.addField("AMT", qx::FieldType::Float);
        dataSet.addField("FLAG", qx::FieldType::String, 1);
        // FLAG is declared a check box with Y checked and N unchecked, so the X in A3 matches
        // neither.
        dataSet.setControlType({"FLAG;CheckBox;Y;N"});
        dataSet.createDataSet();
        add("A1", 1234.56, "Y");
        add("A2", -5, "N");
        add("A3", 0, "X");
        dataSet.first();
        source.setDataSet(&dataSet);
        grid.resize(420, 300);
        grid.SetDataSource(&source);
        grid.setColumnWidth(0, 60);
        grid.setColumnWidth(1, 111);  // 110 pixels inside the column line
        grid.setColumnWidth(2, 40);
        grid.show();
    }

    void add(const QString& code, double amount, const QString& flag)
    {
        dataSet.append();
        dataSet.fieldByName("CODE")->setText(code);
        dataSet.fieldByName("AMT")->setAsFloat(amount);
        dataSet.fieldByName("FLAG")->setText(flag);
        dataSet.post();
    }

    QImage shot() { return grid.viewport()->grab().toImage(); }
    QRect cell(int row, int column) { return grid.visualRect(grid.Model()->index(row, column)); }
    // A pixel of the cell's background: right of any left-aligned text,
    // inside the grid lines.
    QColor background(const QImage& image, int row, int column)
    {
        const QRect r = cell(row, column);
        return image.pixelColor(r.right() - 3, r.top() + 2);
    }

    void enableLedger(const QString& names = "AMT")
    {
        TCurrencyStyle* style = grid.CHNCurrencyFields();
        // Names are set before enabling, and only the listed fields are drawn in ledger columns.
        style->SetFixColWidth(false);
        style->SetCurrencyNames(names);
        style->SetEnabled(true);
    }
    // Column k of the ledger cell in row `row`: its pixels between the lines.
    QRect ledgerColumn(int row, int k)
    {
        const QRect r = cell(row, 1);
        // 110 pixels, ten columns of 10, one extra pixel in front.
        return QRect(r.left() + 1 + k * 11, r.top() + 1, 10, r.height() - 3);
    }
};

}  // namespace

TEST_F(GridFixture, StripesRecordsAndMarksTheCurrentOne)
{
    const TFDBGridColors* colors = grid.GridColors();
    EXPECT_EQ(colors->EvenRecColor(), QColor(0xCE, 0xF9, 0xE7));
    EXPECT_EQ(colors->OddRecColor(), QColor(0xFB, 0xFF, 0xEC));
    EXPECT_EQ(colors->FocusRecColor(), QColor(0xB7, 0xDC, 0xF2));

    // setRecNo counts from 1, so record 2 is row 1. Record 1 is odd, so row 0 shows OddRecColor;
    // after first(), row 1, which is record 2, shows EvenRecColor.
    dataSet.setRecNo(2);
    QImage image = shot();
    EXPECT_EQ(background(image, 0, 0), colors->OddRecColor());
    EXPECT_EQ(background(image, 1, 0), colors->FocusRecColor());
    EXPECT_EQ(background(image, 2, 0), colors->OddRecColor());

    dataSet.first();
    image = shot();
    EXPECT_EQ(background(image, 0, 0), colors->FocusRecColor());
    EXPECT_EQ(background(image, 1, 0), colors->EvenRecColor());
}

TEST_F(GridFixture, TheFormRecoloursCellsAfterTheGrid)
{
    grid.OnCalcCellColors = [](QObject*, qx::Field* field, bool, QFont&, QColor& brush, QColor&) {
        // The handler runs after the grid picks its colours, so its brush wins in CODE cells while
        // the flag column keeps its stripe.
        if (field && field->fieldName() == "CODE") brush = QColor(0, 200, 200);
    };
    const QImage image = shot();
    EXPECT_EQ(background(image, 1, 0), QColor(0, 200, 200));
    EXPECT_NE(background(image, 1, 2), QColor(0, 200, 200));
}

TEST_F(GridFixture, ContinuesStripesAndLinesBelowTheRecords)
{
    dataSet.setRecNo(3);
    const QImage image = shot();
    const QRect last = cell(2, 0);
    const int rowHeight = grid.verticalHeader()->defaultSectionSize();
    // Record 3 is odd (focused here); the stripes go on with 4 (even), 5 (odd).
    const QPoint inFirstStripe(last.left() + 10, last.bottom() + 1 + rowHeight / 2);
    EXPECT_EQ(image.pixelColor(inFirstStripe), grid.GridColors()->EvenRecColor());
    EXPECT_EQ(image.pixelColor(inFirstStripe + QPoint(0, rowHeight)), grid.GridColors()->OddRecColor());
    // Column and row lines go on as well.
    EXPECT_EQ(image.pixelColor(last.right(), inFirstStripe.y()), grid.LineColor());
    EXPECT_EQ(image.pixelColor(inFirstStripe.x(), last.bottom() + rowHeight), grid.LineColor());

    // With SetGrawGridInBlank off, the blank area shows only the grid's Color.
    grid.SetGrawGridInBlank(false);
    const QImage plain = shot();
    EXPECT_EQ(plain.pixelColor(inFirstStripe), grid.Color());
}

TEST_F(GridFixture, ShowsCheckBoxFieldsAsCheckBoxes)
{
    ASSERT_TRUE(GridCheckBoxOf(dataSet.controlType(), "flag").has_value());
    const QImage image = shot();
    const QImage checked = ControlBitmap("CHECKED");
    // The middle of the tick of CHECKED is black; an unchecked box is white
    // there, and the text "Y" is not written.
    const auto tickPixel = [&](int row) {
        // The bitmap is centred in the cell minus its lines, and the pixel at (7, 8) inside it is
        // the one tested.
        const QRect r = cell(row, 2).adjusted(0, 0, -1, -1);
        const QPoint origin(r.left() + (r.width() - checked.width()) / 2,
                            r.top() + (r.height() - checked.height()) / 2);
        return image.pixelColor(origin + QPoint(7, 8));
    };
    // Makes sure the tested pixel is black in the bitmap itself before the cells are judged by it.
    ASSERT_EQ(QColor(checked.pixel(7, 8)), QColor(Qt::black));
    EXPECT_EQ(tickPixel(0), QColor(Qt::black));
    EXPECT_EQ(tickPixel(1), QColor(Qt::white));
    EXPECT_EQ(tickPixel(2), QColor(128, 128, 128)) << "neither value: a grayed box";
}

TEST_F(GridFixture, PaintsLedgerColumnsWithColouredSeparators)
{
    enableLedger();
    const QImage image = shot();
    const QRect r = cell(0, 1);
    const int y = r.top() + 1;
    // Lines left of column i at left + 1 + 11 i - 1.
    const auto lineAt = [&](int i) { return image.pixelColor(r.left() + 11 * i, y); };
    EXPECT_EQ(lineAt(8), QColor(255, 0, 0)) << "the decimal point";
    EXPECT_EQ(lineAt(5), QColor(0, 128, 0)) << "thousands";
    EXPECT_EQ(lineAt(2), QColor(0, 128, 0));
    for (int i : {1, 3, 4, 6, 7, 9}) EXPECT_EQ(lineAt(i), QColor(192, 192, 192)) << "line " << i;

    // 1234.56: digits in columns 4..9, nothing in columns 0..3.
    for (int k = 0; k < 10; ++k) EXPECT_EQ(hasDarkPixel(image, ledgerColumn(0, k)), k >= 4) << "column " << k;
}

TEST_F(GridFixture, LeavesFieldsThatAreNotListedAsText)
{
    enableLedger("OTHER");
    const QImage image = shot();
    const QRect r = cell(0, 1);
    EXPECT_NE(image.pixelColor(r.left() + 88, r.top() + 1), QColor(255, 0, 0));
    grid.CHNCurrencyFields()->SetCurrencyNames("AMT");
    grid.CHNCurrencyFields()->SetEnabled(false);
    EXPECT_NE(shot().pixelColor(r.left() + 88, r.top() + 1), QColor(255, 0, 0)) << "only while enabled";
}

TEST_F(GridFixture, ShowsNegativeValuesInTheirOwnColoursAndFont)
{
    enableLedger();
    TCurrencyStyle* style = grid.CHNCurrencyFields();
    style->SetShowNegativeColor(true);
    style->SetNegativeColor(QColor(255, 200, 200));
    QImage image = shot();
    // Row 1 holds -5, and even its empty first column takes the negative background.
    EXPECT_EQ(image.pixelColor(ledgerColumn(1, 0).topLeft()), QColor(255, 200, 200));
    EXPECT_NE(image.pixelColor(ledgerColumn(0, 0).topLeft()), QColor(255, 200, 200)) << "positive values keep theirs";
    // -5.00: minus sign in column 6.
    EXPECT_TRUE(hasDarkPixel(image, ledgerColumn(1, 6)));
    // Without the sign, column 6 is left empty.
    style->SetShowNegativeSign(false);
    EXPECT_FALSE(hasDarkPixel(shot(), ledgerColumn(1, 6)));

    style->SetShowNegativeFont(true);
    style->SetNegativeFontColor(QColor(0, 0, 255));
    image = shot();
    bool blue = false;
    const QRect digit = ledgerColumn(1, 7);
    // The units digit 5 in column 7 must contain a bluish pixel drawn in the negative font colour.
    for (int y = digit.top(); y <= digit.bottom(); ++y)
        for (int x = digit.left(); x <= digit.right(); ++x)
            blue = blue || (qBlue(image.pixel(x, y)) > 150 && qRed(image.pixel(x, y)) < 100);
    EXPECT_TRUE(blue);
}

TEST_F(GridFixture, LeavesZeroEmptyOnRequest)
{
    enableLedger();
    EXPECT_TRUE(hasDarkPixel(shot(), ledgerColumn(2, 7))) << "0.00 shows its units digit";
    // With ZeroEmpty, row 2's 0.00 draws nothing in any column.
    grid.CHNCurrencyFields()->SetZeroEmpty(true);
    const QImage image = shot();
    for (int k = 0; k < 10; ++k) EXPECT_FALSE(hasDarkPixel(image, ledgerColumn(2, k))) << "column " << k;
}

TEST_F(GridFixture, PutsTheCurrencySymbolLeftOfTheDigits)
{
    enableLedger();
    // 1234.56 fills columns 4 to 9, so an unaligned $ lands just before it in column 3; aligned,
    // it moves to column 0.
    grid.CHNCurrencyFields()->SetCurrencySymbol("$");
    QImage image = shot();
    EXPECT_TRUE(hasDarkPixel(image, ledgerColumn(0, 3)));
    EXPECT_FALSE(hasDarkPixel(image, ledgerColumn(0, 0)));
    grid.CHNCurrencyFields()->SetCurrencySymbolAligned(true);
    image = shot();
    EXPECT_TRUE(hasDarkPixel(image, ledgerColumn(0, 0)));
    EXPECT_FALSE(hasDarkPixel(image, ledgerColumn(0, 3)));
}

TEST_F(GridFixture, FillsEveryColumnWithHashesWhenTheValueIsTooWide)
{
    enableLedger();
    dataSet.first();
    dataSet.edit();
    // 123456789.50 needs eleven digits, more than the ten columns, so every column shows a hash.
    dataSet.fieldByName("AMT")->setAsFloat(123456789.5);
    dataSet.post();
    const QImage image = shot();
    for (int k = 0; k < 10; ++k) EXPECT_TRUE(hasDarkPixel(image, ledgerColumn(0, k))) << "column " << k;
}

TEST_F(GridFixture, AClickBelowTheRecordsAppendsOne)
{
    const QRect last = cell(2, 1);
    // Ten pixels below the last record lies in the blank area under the rows.
    const QPoint below(last.center().x(), last.bottom() + 10);
    // The click appends a fourth row and leaves the dataset inserting, and SelectedIndex follows
    // the clicked column, 1 here and 0 on the second click.
    clickAt(grid.viewport(), below);
    EXPECT_EQ(dataSet.state(), qx::dsInsert);
    EXPECT_EQ(dataSet.rowCount(), 4);
    EXPECT_EQ(grid.SelectedIndex(), 1);

    // The untouched new record is already at the end: no second one.
    const QRect newRow = cell(3, 0);
    clickAt(grid.viewport(), QPoint(newRow.center().x(), newRow.bottom() + 10));
    EXPECT_EQ(dataSet.rowCount(), 4);
    EXPECT_EQ(grid.SelectedIndex(), 0);
}

TEST_F(GridFixture, AClickBelowTheRecordsOfAReadOnlyDatasetOrGridDoesNothing)
{
    const QRect last = cell(2, 1);
    const QPoint below(last.center().x(), last.bottom() + 10);
    // A read-only dataset and a read-only grid each block the append.
    dataSet.setReadOnly(true);
    clickAt(grid.viewport(), below);
    EXPECT_EQ(dataSet.state(), qx::dsBrowse);
    EXPECT_EQ(dataSet.rowCount(), 3);

    dataSet.setReadOnly(false);
    grid.SetReadOnly(true);
    clickAt(grid.viewport(), below);
    EXPECT_EQ(dataSet.rowCount(), 3);
}

TEST_F(GridFixture, FollowsTheRecordBothWays)
{
    // Clicking row 2 moves the dataset to record 3, and first() moves the current row back to 0.
    clickAt(grid.viewport(), cell(2, 0).center());
    EXPECT_EQ(dataSet.recNo(), 3);
    dataSet.first();
    EXPECT_EQ(grid.currentIndex().row(), 0);
}
