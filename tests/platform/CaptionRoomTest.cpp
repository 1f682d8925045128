// Room for translated captions on a window laid out by coordinates.

#include "platform/widgets/CaptionRoom.h"

#include "GuiTestApp.h"

#include <gtest/gtest.h>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

namespace {

// Two groups side by side, a label under them, as a designer placed them
// for short captions.
struct PlacedWindow {
    bool application = (ensureGuiTestApp(), true);
    QDialog window;
    QGroupBox* left = new QGroupBox(QStringLiteral("Options"), &window);
    QRadioButton* choice = new QRadioButton(QStringLiteral("&Up"), left);
    QGroupBox* right = new QGroupBox(QStringLiteral("Origin"), &window);
    QLabel* below = new QLabel(QStringLiteral("Note"), &window);

    PlacedWindow()
    {
        left->setGeometry(8, 8, 100, 50);
        choice->setGeometry(8, 20, 60, 20);
        right->setGeometry(116, 8, 100, 50);
        below->setGeometry(8, 66, 60, 16);
        window.setFixedSize(224, 90);
    }
};

TEST(CaptionRoom, ShortCaptionsKeepTheDesign)
{
    PlacedWindow placed;
    const QRect designed = placed.right->geometry();
    qx::growToCaptions(&placed.window);
    EXPECT_EQ(placed.choice->geometry(), QRect(8, 20, 60, 20));
    EXPECT_EQ(placed.right->geometry(), designed);
    EXPECT_EQ(placed.window.size(), QSize(224, 90));
}

TEST(CaptionRoom, ALongCaptionGrowsItsControlItsGroupAndTheWindowAndPushesItsNeighbour)
{
    PlacedWindow placed;
    placed.choice->setText(QStringLiteral("From the b&eginning of the list"));
    qx::growToCaptions(&placed.window);
    EXPECT_GE(placed.choice->width(), placed.choice->sizeHint().width());
    EXPECT_GT(placed.left->geometry().right(), placed.choice->geometry().right());
    // The group to the right moved along and still lies clear of it.
    EXPECT_GT(placed.right->x(), placed.left->geometry().right());
    EXPECT_EQ(placed.right->width(), 100);
    EXPECT_GT(placed.window.width(), placed.right->geometry().right());
    EXPECT_EQ(placed.window.minimumSize(), placed.window.maximumSize()) << "a fixed window stays fixed";
    // What lies below and does not meet the row keeps its place.
    EXPECT_EQ(placed.below->pos(), QPoint(8, 66));
}

TEST(CaptionRoom, ATallCaptionPushesWhatLiesBelow)
{
    PlacedWindow placed;
    QFont big = placed.below->font();
    big.setPointSize(big.pointSize() * 3);
    placed.choice->setFont(big);
    qx::growToCaptions(&placed.window);
    EXPECT_GE(placed.choice->height(), placed.choice->sizeHint().height());
    EXPECT_GT(placed.below->y(), placed.left->geometry().bottom());
    EXPECT_GT(placed.window.height(), placed.below->geometry().bottom());
}

}  // namespace
