// The colour conditions of the voucher screen: with colour management on,
// the browse grid paints the rows that meet a demo condition in its
// colours, read from a picture of the grid; without it, in its own.

#include "ScreenSession.h"

#include <QImage>
#include <QTableView>

namespace {

// The demo conditions: summary vouchers navy on light grey, material
// issue documents (D2) in red.
const QColor kSummaryBack(230, 230, 230);
const QColor kSummaryText(0, 0, 128);
const QColor kRed(255, 0, 0);

class ScreenColors : public ScreenSession {
protected:
    void SetUp() override
    {
        ScreenSession::SetUp();
        prepareRuntime(codePage());
    }

    virtual QString codePage() const { return QStringLiteral("936"); }

    void openBrowsePage()
    {
        openScreen();
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(control("pgHead")->setProperty("ActivePageIndex", published("tbsBrowse", "PageIndex")));
        processEvents();
    }

    void switchColourManagement(bool on)
    {
        ASSERT_TRUE(runSql(QStringLiteral("INSERT INTO QRXMV (COMPANY, MV001, MV002, MV003, MV004, CREATOR, "
                                          "CREATE_DATE, FLAG) VALUES ('DEMO', 'ADMIN', 'KPVI42', 'InputSettings003', "
                                          "?, 'ADMIN', '20260101120000000', 1)"),
                           {QStringLiteral("<InputSettings003><IsColorManage>%1</IsColorManage></InputSettings003>")
                                .arg(on ? "True" : "False")}));
    }

    QTableView* grid() const { return qobject_cast<QTableView*>(control("gdHead")); }

    int columnOf(const QString& field) const
    {
        for (int c = 0; c < grid()->model()->columnCount(); ++c) {
            QString name;
            QMetaObject::invokeMethod(grid(), "ColumnFieldName", Q_RETURN_ARG(QString, name), Q_ARG(int, c));
            if (name == field) return c;
        }
        return -1;
    }

    // The cell of document type `type` in the MB002 column.
    QRect cellOf(const QString& type) const
    {
        const int column = columnOf(QStringLiteral("MB002"));
        for (int r = 0; r < grid()->model()->rowCount(); ++r) {
            const QModelIndex index = grid()->model()->index(r, column);
            if (index.data().toString().trimmed() == type) return grid()->visualRect(index);
        }
        return {};
    }

    struct CellLook {
        QColor background;
        QColor text;  // the pixel of the cell farthest from its background
    };

    CellLook lookOf(const QString& type)
    {
        grid()->setCurrentIndex(grid()->model()->index(0, 0));  // 5101 is the current row
        processEvents();
        const QImage picture = grid()->viewport()->grab().toImage();
        const QRect cell = cellOf(type).adjusted(1, 1, -3, -3);
        EXPECT_FALSE(cell.isEmpty()) << type.toStdString();
        CellLook look{picture.pixelColor(cell.right() - 1, cell.center().y()), {}};
        int farthest = -1;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                const int distance = std::abs(c.red() - look.background.red()) +
                                     std::abs(c.green() - look.background.green()) +
                                     std::abs(c.blue() - look.background.blue());
                if (distance > farthest) {
                    farthest = distance;
                    look.text = c;
                }
            }
        return look;
    }

    static bool near(const QColor& a, const QColor& b)
    {
        return std::abs(a.red() - b.red()) <= 40 && std::abs(a.green() - b.green()) <= 40 &&
               std::abs(a.blue() - b.blue()) <= 40;
    }
};

#define EXPECT_NEAR_COLOR(actual, expected)                                                 \
    EXPECT_TRUE(near(actual, expected)) << (actual).name().toStdString() << " is not near " \
                                        << (expected).name().toStdString()

// The same colours whatever the interface code page.
class ScreenColorsByCodePage : public ScreenColors, public ::testing::WithParamInterface<const char*> {
protected:
    QString codePage() const override { return QString::fromLatin1(GetParam()); }
};

TEST_P(ScreenColorsByCodePage, DemoRowsShowTheirConditionColours)
{
    switchColourManagement(true);
    openBrowsePage();
    for (const char* summary : {"5102", "5301"}) {
        SCOPED_TRACE(summary);
        const CellLook look = lookOf(QString::fromLatin1(summary));
        EXPECT_EQ(look.background, kSummaryBack);
        EXPECT_NEAR_COLOR(look.text, kSummaryText);
    }
    const CellLook issue = lookOf(QStringLiteral("5201"));
    EXPECT_NE(issue.background, kSummaryBack);
    EXPECT_NE(issue.background, kRed);
    EXPECT_NEAR_COLOR(issue.text, kRed);
    const CellLook plain = lookOf(QStringLiteral("5101"));
    EXPECT_NE(plain.background, kSummaryBack);
    EXPECT_NEAR_COLOR(plain.text, QColor(Qt::black));
    saveScreenshot(QStringLiteral("colour-conditions-") + codePage());
}

INSTANTIATE_TEST_SUITE_P(CodePages, ScreenColorsByCodePage, ::testing::Values("936", "950", "437"));

TEST_F(ScreenColors, WithoutColourManagementTheGridKeepsItsColours)
{
    switchColourManagement(false);
    openBrowsePage();
    const CellLook summary = lookOf(QStringLiteral("5102"));
    const CellLook issue = lookOf(QStringLiteral("5201"));
    EXPECT_NE(summary.background, kSummaryBack);
    EXPECT_NEAR_COLOR(summary.text, QColor(Qt::black));
    EXPECT_NEAR_COLOR(issue.text, QColor(Qt::black));
}

TEST_F(ScreenColors, TextInTheBackgroundColourTakesTheContrast)
{
    // Red on red: the text is drawn in cyan.
    ASSERT_TRUE(runSql(QStringLiteral("UPDATE ADMNH SET NH003 = ? WHERE NH001 = 'KPVI42'"),
                       {QStringLiteral("<colormanager><head><component name=\"gdHead\" enable=\"Y\">"
                                       "<condition value=\"KPVMB.MB002 = '5201'\" colorx=\"255\" bkcolor=\"255\"/>"
                                       "</component></head></colormanager>")}));
    switchColourManagement(true);
    openBrowsePage();
    const CellLook look = lookOf(QStringLiteral("5201"));
    EXPECT_EQ(look.background, kRed);
    EXPECT_NEAR_COLOR(look.text, QColor(0, 255, 255));
    EXPECT_NE(lookOf(QStringLiteral("5102")).background, kRed);
}

TEST_F(ScreenColors, MalformedXmlLeavesTheGridUncoloured)
{
    ASSERT_TRUE(runSql(QStringLiteral("UPDATE ADMNH SET NH003 = '<colormanager><head>' WHERE NH001 = 'KPVI42'")));
    switchColourManagement(true);
    openBrowsePage();
    EXPECT_NEAR_COLOR(lookOf(QStringLiteral("5201")).text, QColor(Qt::black));
    // The administrator's mistake is told, not swallowed.
    bool told = false;
    for (const qx::MessageRequest& message : presenter->messages())
        told = told || message.text.contains(QStringLiteral("颜色管理xml格式错误"));
    EXPECT_TRUE(told);
}

}  // namespace
