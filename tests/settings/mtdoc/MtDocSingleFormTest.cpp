// The company's settings document on the single-table test screen: fetched
// from the application server when the screen shows, it moves controls onto
// the head panel and onto a page named by its caption, and its default
// texts fill the record being added.

#include "forms/single/SingleFormFixture.h"

#include "controls/ExtPage.h"
#include "controls/QrxEdit.h"
#include "platform/dataset/DataSource.h"
#include "platform/widgets/DBComboBox.h"
#include "settings/MT_Doc.h"

#include <QWidget>

namespace {

class SettingsOnSingleForm : public SingleFormTest {
protected:
    void SetUp() override
    {
        SingleFormTest::SetUp();
        db.direct().runAffected(
            "INSERT INTO \"QRXMU\" (\"COMPANY\", \"MU001\", \"MU002\") VALUES ('DEMO', 'KPVI42', ?)",
            {QStringLiteral("<MT_User CompanyID=\"DEMO\" ProgID=\"KPVI42\"><Components>"
                            "<Component ID=\"edMB003\"><Parent>单头</Parent></Component>"
                            "<Component ID=\"edMB001\"><Parent>科目设置</Parent></Component>"
                            "<Component ID=\"cbMB019\"><DEFAULTTEXT>默认分录</DEFAULTTEXT></Component>"
                            "</Components></MT_User>")});
    }
};

TEST_F(SettingsOnSingleForm, ParentSettingsMoveControlsWhenTheScreenShows)
{
    ASSERT_EQ(screen->edMB003->parentWidget(), screen->tbsHead1);
    screen->AfterFormShow();
    EXPECT_EQ(screen->edMB003->parentWidget(), screen->pnlHead);
    EXPECT_EQ(screen->edMB001->parentWidget(), screen->tbsHead2);
    EXPECT_EQ(screen->edMB002->parentWidget(), screen->tbsHead1) << "controls without a setting stay";
}

TEST_F(SettingsOnSingleForm, DefaultTextFillsTheAddedRecord)
{
    auto* combo = new qx::DBComboBox(screen->tbsHead2);
    combo->setObjectName("cbMB019");
    qx::setOwner(combo, screen.data());
    combo->SetDataSource(dm->dsMain);
    combo->SetDataField("MB019");
    ASSERT_TRUE(screen->DoAdd(true));
    EXPECT_EQ(field("MB019").asString(), "默认分录");
}

}  // namespace
