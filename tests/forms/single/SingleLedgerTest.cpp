// A screenshot of the browse grid with an amount shown as ledger columns,
// checked pixel by pixel: one column per digit, the red line where the
// decimals begin and green lines every third integer column, as the
// settings put them. The picture is kept under the build folder.

#include "SingleFormFixture.h"

#include "controls/CurrencyStyle.h"
#include "controls/FDBGrid.h"
#include "controls/LedgerLayout.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"

#include <QDir>
#include <QTest>

namespace {

bool HasDarkPixel(const QImage& image, const QRect& rect)
{
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (qGray(image.pixel(x, y)) < 110) return true;
    return false;
}

QString ArtefactFolder()
{
    const QString folder = qEnvironmentVariable("QX_BIN_DIR") + QStringLiteral("/../test-artefacts/single");
    QDir().mkpath(folder);
    return folder;
}

struct LedgerCase {
    const char* names;  // the ledger fields, with decimals after "="
    int decimalNumber;  // the style's decimals for fields without their own
    int digitalNumber;  // columns of a cell
    int decimals;       // what the cell shows
    const char* shot;
};

}  // namespace

class SingleLedgerTest : public SingleFormTest, public ::testing::WithParamInterface<LedgerCase> {};

TEST_P(SingleLedgerTest, DigitsAndSeparatorLinesWhereTheSettingsPutThem)
{
    const LedgerCase c = GetParam();
    locate(QStringLiteral("5201"));
    ASSERT_TRUE(screen->DoEdit());
    field("UDF51").setAsFloat(1234.5);
    ASSERT_TRUE(screen->DoSave());
    locate(QStringLiteral("5201"));

    TCurrencyStyle* style = screen->gdHead->CHNCurrencyFields();
    style->SetFixColWidth(false);
    style->SetDigitalNumber(c.digitalNumber);
    style->SetDecimalNumber(c.decimalNumber);
    style->SetCurrencyNames(QLatin1String(c.names));
    style->SetEnabled(true);

    screen->resize(900, 460);
    screen->show();
    screen->ShowBrowsePage();
    TFDBGrid* grid = screen->gdHead;
    int amountColumn = -1;
    for (int col = 0; grid->GetField(col); ++col)
        if (grid->GetField(col)->fieldName() == QLatin1String("UDF51")) amountColumn = col;
    ASSERT_GE(amountColumn, 0);
    ASSERT_EQ(grid->LedgerDecimalsOf(grid->GetField(amountColumn)), c.decimals);
    // Columns of 11 pixels: ten pixels for a digit and the line before it.
    grid->setColumnWidth(amountColumn, c.digitalNumber * 11 + 1);
    const QModelIndex cellIndex = grid->Model()->index(main()->recNo() - 1, amountColumn);
    grid->scrollTo(cellIndex);
    QTest::qWait(10);

    const QImage image = grid->viewport()->grab().toImage();
    image.save(ArtefactFolder() + QLatin1Char('/') + QLatin1String(c.shot));
    const QRect r = grid->visualRect(cellIndex);
    const TLedgerGeometry g = LedgerGeometry(r.left(), r.left() + r.width() - 1, false, 0, c.digitalNumber, 1);
    ASSERT_EQ(g.columns, c.digitalNumber);

    const int y = r.top() + 1;
    int red = 0, green = 0;
    for (int i = 1; i < g.columns; ++i) {
        const QColor line = image.pixelColor(g.lineX(i), y);
        switch (LedgerLineKind(i, g.columns, c.decimals)) {
        case TLedgerLine::Decimal:
            EXPECT_EQ(line, style->DecimalSeparatorColor()) << "line " << i;
            EXPECT_EQ(line, QColor(255, 0, 0));
            EXPECT_EQ(i, c.digitalNumber - c.decimals) << "the red line stands where the decimals begin";
            ++red;
            break;
        case TLedgerLine::Kilobit:
            EXPECT_EQ(line, style->KilobitSeparatorColor()) << "line " << i;
            EXPECT_EQ((c.digitalNumber - c.decimals - i) % 3, 0) << "every third integer column";
            ++green;
            break;
        case TLedgerLine::Grid: EXPECT_EQ(line, style->GridLineColor()) << "line " << i; break;
        }
    }
    EXPECT_EQ(red, 1);
    EXPECT_EQ(green, (c.digitalNumber - c.decimals - 1) / 3);

    // 1234.5 fills the four integer columns before the decimal line and all
    // decimal columns; the columns further left stay empty.
    const int firstDigit = c.digitalNumber - c.decimals - 4;
    for (int k = 0; k < g.columns; ++k) {
        const int left = k == 0 ? g.left : g.columnLeft(k);
        const int right = g.columnLeft(k) + g.columnWidth - 1;
        const QRect digit(left, r.top() + 2, right - left + 1, r.height() - 4);
        EXPECT_EQ(HasDarkPixel(image, digit), k >= firstDigit) << "column " << k;
    }
}

// Another version's value shows as the record's own would, the record
// keeping its value: the amount with the column's decimals, a text field
// as it is.
TEST_P(SingleLedgerTest, AnotherValueShowsAsTheColumnShowsItsOwn)
{
    const LedgerCase c = GetParam();
    locate(QStringLiteral("5201"));
    TCurrencyStyle* style = screen->gdHead->CHNCurrencyFields();
    style->SetDecimalNumber(c.decimalNumber);
    style->SetCurrencyNames(QLatin1String(c.names));
    style->SetEnabled(true);
    const QString before = field("UDF51").asString();
    const TFDBGrid* grid = screen->gdHead;
    EXPECT_EQ(grid->ValueText(field("UDF51"), qx::Variant(1234.5)),
              QStringLiteral("1234.5") + QString(c.decimals - 1, QLatin1Char('0')));
    EXPECT_EQ(grid->ValueText(field("UDF51"), qx::Variant::null()), QStringLiteral("0.") + QString(c.decimals, '0'));
    EXPECT_EQ(grid->ValueText(field("MB019"), qx::Variant(QStringLiteral("a note"))), QStringLiteral("a note"));
    EXPECT_EQ(field("UDF51").asString(), before);
    EXPECT_EQ(field("MB002").asString(), QStringLiteral("5201"));
}

INSTANTIATE_TEST_SUITE_P(Settings, SingleLedgerTest,
                         ::testing::Values(LedgerCase{"UDF51", 2, 10, 2, "ledger-2-of-10.png"},
                                           LedgerCase{"UDF51=3", 2, 12, 3, "ledger-3-of-12.png"}),
                         [](const ::testing::TestParamInfo<LedgerCase>& testCase) {
                             return "Decimals" + std::to_string(testCase.param.decimals) + "Of" +
                                    std::to_string(testCase.param.digitalNumber);
                         });
