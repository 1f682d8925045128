// Pictures of the browse and the entry page in the three interface code
// pages, kept under the build folder as artefacts of the test run.

#include "ScreenSession.h"

#include <QImage>
#include <QLabel>

namespace {

struct PictureCase {
    const char* codePage;
    const char* language;
    const char* mb002Caption;  // what the entry page shows in that language
    const char* mb021Caption;  // a caption taken from the field's label
    const char* stateText;     // status panel 0 while browsing
    const char* countLabel;    // status panel 2
};

class ScreenPictures : public ScreenSession, public ::testing::WithParamInterface<PictureCase> {};

// A picture with something drawn on it: more than one colour.
bool hasInk(const QString& file)
{
    const QImage image(file);
    if (image.isNull()) return false;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            if (image.pixel(x, y) != first) return true;
    return false;
}

TEST_P(ScreenPictures, BrowseAndEntryPages)
{
    const PictureCase& c = GetParam();
    prepareRuntime(QString::fromLatin1(c.codePage));
    openScreen();
    EXPECT_EQ(caption("edMB002"), QString::fromUtf8(c.mb002Caption));
    EXPECT_EQ(caption("chkMB021"), QString::fromUtf8(c.mb021Caption));
    ASSERT_NE(statusPanel(0), nullptr);
    EXPECT_EQ(statusPanel(0)->text(), QString::fromUtf8(c.stateText));
    EXPECT_EQ(statusPanel(2)->text(), QString::fromUtf8(c.countLabel));
    // Every panel but the free one shows its whole text.
    for (int panel : {0, 2, 3, 4}) {
        const QLabel* label = statusPanel(panel);
        ASSERT_NE(label, nullptr) << "panel " << panel;
        EXPECT_GE(label->width(), label->sizeHint().width())
            << "panel " << panel << " cuts " << label->text().toStdString();
    }
    const QString browse = saveScreenshot(QStringLiteral("browse-%1").arg(c.language));
    EXPECT_TRUE(hasInk(browse)) << browse.toStdString();
    press(Qt::Key_F5);
    const QString entry = saveScreenshot(QStringLiteral("entry-%1").arg(c.language));
    EXPECT_TRUE(hasInk(entry)) << entry.toStdString();
}

INSTANTIATE_TEST_SUITE_P(CodePages, ScreenPictures,
                         ::testing::Values(PictureCase{"936", "CHS", "单别", "同单号科目汇总", "浏览", "单据笔数"},
                                           PictureCase{"950", "CHT", "單別", "同單號科目匯總", "瀏覽", "單據筆數"},
                                           PictureCase{"437", "ENG", "Doc. type", "Sum per doc. no.", "Browse",
                                                       "Records"}),
                         [](const auto& testCase) { return std::string(testCase.param.language); });

}  // namespace
