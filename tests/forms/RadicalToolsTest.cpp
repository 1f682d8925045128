// The radical form's helpers for descendants: moving bindings to the
// running data module's data sources and packing a bar of buttons.

#include "RadicalScreenFixture.h"

#include "platform/dataset/DataSource.h"
#include "platform/widgets/DBEdit.h"

#include <gtest/gtest.h>
#include <QToolButton>

namespace {

using RadicalTools = RadicalScreenTest;

TEST_F(RadicalTools, BindingsMoveToTheDataSourceOfTheSameName)
{
    qx::DataSource designed;
    designed.setObjectName(QStringLiteral("dsMain"));
    qx::DataSource other;
    other.setObjectName(QStringLiteral("dsDetail"));
    qx::DataSource running;
    running.setObjectName(QStringLiteral("DSMAIN"));  // names compare without case

    auto* boundToMain = new qx::DBEdit(form);
    boundToMain->SetDataSource(&designed);
    auto* boundElsewhere = new qx::DBEdit(form);
    boundElsewhere->SetDataSource(&other);
    auto* unbound = new qx::DBEdit(form);

    form->RebindDataSource(&running);
    EXPECT_EQ(boundToMain->DataSource(), &running);
    EXPECT_EQ(boundElsewhere->DataSource(), &other);
    EXPECT_EQ(unbound->DataSource(), nullptr);
    // The edits go before the data sources they are bound to.
    delete boundToMain;
    delete boundElsewhere;
    delete unbound;
}

TEST_F(RadicalTools, PackedBarPlacesVisibleButtonsWithoutGaps)
{
    QWidget bar;
    QList<QToolButton*> buttons;
    for (int i = 0; i < 4; ++i) {
        auto* button = new QToolButton(&bar);
        button->setGeometry(i * 50 + 7, 3, 20 + i, 22);
        buttons << button;
    }
    buttons[1]->hide();
    form->PackToolBar(&bar);
    EXPECT_EQ(buttons[0]->x(), 0);
    EXPECT_EQ(buttons[2]->x(), 20);       // right after the first (width 20)
    EXPECT_EQ(buttons[3]->x(), 20 + 22);  // right after the third (width 22)
    EXPECT_EQ(buttons[3]->y(), 3);        // rows stay
}

}  // namespace
