// Named cell styles of the spreadsheet application: made once, given to
// cells by the style or by its name, and what another program reads of the
// cells given them.

#include "XlsReadBack.h"

#include "platform/core/Dispatch.h"
#include "suite/ExcelApplication.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qx;
using qxtest::readWorkbook;

namespace {

// Each member below is built from the ones above it: the book from the application, then the sheet
// and the styles from the book. Their declaration order is therefore their initialization order.
class ExcelStylesTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    const Variant application{DispatchPtr(std::make_shared<suite::ExcelApplication>())};
    const Variant book = oleInvoke(oleGet(application, "Workbooks"), "Add");
    const Variant sheet = oleGet(book, "ActiveSheet");
    const Variant styles = oleGet(book, "Styles");

    // Cells takes 1-based row and column, while the read-back sheet's at() is 0-based, so
    // cell(1,1) is read as at(0,0).
    Variant cell(int row, int column) { return sheet.toObject()->getProperty("Cells", {row, column}); }
    Variant addStyle(const QString& name) { return oleInvoke(styles, "Add", {name}); }
    qxtest::ReadSheet saved()
    {
        // The book is saved as xlsx and read back by a separate reader, so the tests check what
        // was written rather than the object's own state. A failed read is reported, and value(0)
        // returns an empty sheet instead of failing.
        const QString file = dir.path() + "/styled.xlsx";
        oleInvoke(book, "SaveAs", {file});
        const auto read = readWorkbook(file);
        EXPECT_TRUE(read.ok) << read.error.toStdString();
        return read.sheets.value(0);
    }
};

TEST_F(ExcelStylesTest, CellsTakeTheFormatAndFontOfTheirStyle)
{
    const Variant amount = addStyle("Amount");
    olePut(amount, "NumberFormatLocal", "#,##0.00_ ");
    const Variant font = oleGet(amount, "Font");
    olePut(font, "Name", "Noto Sans");
    olePut(font, "Size", 11);
    olePut(font, "FontStyle", "Bold Italic");
    // Underline 2 and Strikethrough -1 both read back as true. Color 255, which is red in BGR
    // order, is saved as the ARGB text FFFF0000.
    olePut(font, "Underline", 2);
    olePut(font, "Strikethrough", -1);
    olePut(font, "Color", 255);
    const Variant code = addStyle("Code");
    olePut(code, "NumberFormat", "@");

    olePut(cell(1, 1), "Style", amount);  // by the style
    olePut(cell(1, 1), "Value", -12.5);
    olePut(cell(1, 2), "Style", "cODE");  // by its name, in any letter case
    olePut(cell(1, 2), "Value", 7);
    olePut(cell(1, 3), "Value", 8);  // no style: General, the default font

    const auto read = saved();
    const auto& styled = read.at(0, 0).style;
    EXPECT_EQ(read.at(0, 0).value.toDouble(), -12.5);
    EXPECT_EQ(styled.numberFormat, "#,##0.00_ ");
    EXPECT_EQ(styled.font, "Noto Sans");
    EXPECT_EQ(styled.size, 11.0);
    EXPECT_TRUE(styled.bold);
    EXPECT_TRUE(styled.italic);
    EXPECT_TRUE(styled.underline);
    EXPECT_TRUE(styled.strike);
    EXPECT_EQ(styled.color, "FFFF0000");
    EXPECT_EQ(read.at(0, 1).kind, "s") << "a number under the text format is a text";
    EXPECT_EQ(read.text(0, 1), "7");
    EXPECT_EQ(read.at(0, 1).style.numberFormat, "@");
    EXPECT_EQ(read.at(0, 2).kind, "n");
    EXPECT_EQ(read.at(0, 2).style.numberFormat, "General");
    EXPECT_FALSE(read.at(0, 2).style.bold);
}

// A style replaces the whole format of the cell; one changed later reaches
// the cells given it from then on, not those given it before.
TEST_F(ExcelStylesTest, AStyleReplacesTheCellsFormatAndItsChangesReachLaterCells)
{
    const Variant plain = addStyle("Plain");
    olePut(oleGet(plain, "Font"), "Name", "Noto Sans");
    // The bold and the 0_ format set on A1 are wiped when the style is given, and only the style's
    // font name remains. The Bold added to the style afterwards shows on B1 alone.
    olePut(oleGet(cell(1, 1), "Font"), "Bold", true);
    olePut(cell(1, 1), "NumberFormatLocal", "0_ ");
    olePut(cell(1, 1), "Style", plain);
    olePut(cell(1, 1), "Value", "a");
    olePut(oleGet(plain, "Font"), "Bold", true);
    olePut(cell(1, 2), "Style", "Plain");
    olePut(cell(1, 2), "Value", "b");

    const auto read = saved();
    EXPECT_FALSE(read.at(0, 0).style.bold);
    EXPECT_EQ(read.at(0, 0).style.numberFormat, "General");
    EXPECT_EQ(read.at(0, 0).style.font, "Noto Sans");
    EXPECT_TRUE(read.at(0, 1).style.bold);
}

TEST_F(ExcelStylesTest, TheCollectionCountsAndFindsItsStyles)
{
    // A new book starts with only the Normal style. Item takes a 1-based index or a name in any
    // letter case.
    EXPECT_EQ(oleGet(styles, "Count").toInt(), 1);
    EXPECT_EQ(oleGet(oleInvoke(styles, "Item", {1}), "Name").toString(), "Normal");
    addStyle("Amount");
    EXPECT_EQ(oleGet(styles, "Count").toInt(), 2);
    EXPECT_EQ(oleGet(oleInvoke(styles, "Item", {"amount"}), "Name").toString(), "Amount");
    EXPECT_EQ(oleGet(oleInvoke(styles, "Item", {2}), "Name").toString(), "Amount");
}

TEST_F(ExcelStylesTest, WhatCannotBeDoneIsRefusedAndChangesNothing)
{
    const Variant amount = addStyle("Amount");
    olePut(amount, "NumberFormatLocal", "0.00");
    // Names collide without regard to letter case, so AMOUNT clashes with Amount. A style cannot
    // be renamed, and a cell's Style cannot be read back.
    EXPECT_THROW(addStyle("AMOUNT"), DispatchError) << "a name in use";
    EXPECT_THROW(addStyle(" "), DispatchError) << "a blank name";
    EXPECT_THROW(oleInvoke(styles, "Item", {"Missing"}), DispatchError);
    EXPECT_THROW(oleInvoke(styles, "Item", {3}), DispatchError);
    EXPECT_THROW(olePut(amount, "Name", "Other"), DispatchError);
    EXPECT_THROW(olePut(cell(1, 1), "Style", "Missing"), DispatchError);
    EXPECT_THROW(olePut(cell(1, 1), "Style", sheet), DispatchError) << "an object that is no style";
    EXPECT_THROW(oleGet(cell(1, 1), "Style"), DispatchError);
    // After the refusals the collection still holds Normal and Amount, and Amount's format remains
    // the text set through NumberFormatLocal.
    EXPECT_EQ(oleGet(styles, "Count").toInt(), 2);
    EXPECT_EQ(oleGet(amount, "NumberFormat").toString(), "0.00");
    olePut(cell(1, 1), "Value", 1.5);

    const auto read = saved();
    EXPECT_EQ(read.at(0, 0).value.toDouble(), 1.5);
    EXPECT_EQ(read.at(0, 0).style.numberFormat, "General") << "the refused styles left the cell as it was";
}

}  // namespace
