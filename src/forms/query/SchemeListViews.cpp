/*
 * Shows one set of scheme items in four styles: the details are the given tree widget, and the
 * other three are a list view placed in the same parent, sharing the tree's model and selection
 * model. Show sets up the list for the chosen style and hides whichever view is not in use. After
 * that, FollowGeometry keeps the list over the tree's rectangle. The icons come from one drawing
 * routine at two sizes.
 */
#include "forms/query/SchemeListViews.h"

#include <QIcon>
#include <QListView>
#include <QPainter>
#include <QTreeWidget>

namespace {

// A folded sheet with three lines of text: a stored query.
QPixmap schemeImage(int size)
{
    // Draws a bordered sheet on a transparent square with three ruled lines. For size 18, margin
    // is 3 and the sheet is (3,1) with width 11 and height 16, so the lines fall at y = 5, 9 and
    // 13.
    QPixmap image(size, size);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Antialiasing is off so the one-pixel border and lines stay sharp at 18 and 24 pixels.
    painter.setRenderHint(QPainter::Antialiasing, false);
    const int margin = size / 6;
    const QRect sheet(margin, 1, size - 2 * margin - 1, size - 2);
    painter.setPen(QColor(0x40, 0x40, 0x80));
    painter.setBrush(QColor(0xFF, 0xFF, 0xE8));
    painter.drawRect(sheet);
    painter.setPen(QColor(0x20, 0x60, 0xC0));
    for (int line = 1; line <= 3; ++line) {
        const int y = sheet.top() + line * sheet.height() / 4;
        painter.drawLine(sheet.left() + 2, y, sheet.right() - 2, y);
    }
    return image;
}

}  // namespace

// The object is parented to the tree, so it is deleted with it. Sharing the model and selection
// model makes a selection in either view show in the other.
TSchemeListViews::TSchemeListViews(QTreeWidget* details)
    : QObject(details), m_details(details), m_icons(new QListView(details->parentWidget()))
{
    m_icons->setObjectName(QStringLiteral("lstConditionIcons"));
    m_icons->setModel(details->model());
    m_icons->setSelectionModel(details->selectionModel());
    m_icons->setModelColumn(0);
    m_icons->setEditTriggers(details->editTriggers());
    // A double-click in the list emits Opened, whatever item was hit.
    connect(m_icons, &QListView::doubleClicked, this, [this] { emit Opened(); });
    // Applies the full layout once, so the list is set up before the first explicit Show.
    Show(Style::LargeIcons);
}

void TSchemeListViews::Show(Style style)
{
    m_style = style;
    // The Details case changes nothing in the switch; the list keeps its last settings while it is
    // hidden.
    const bool details = style == Style::Details;
    switch (style) {
    case Style::LargeIcons:
        m_icons->setViewMode(QListView::IconMode);
        m_icons->setFlow(QListView::LeftToRight);
        m_icons->setIconSize(LargeImage().size());
        m_icons->setGridSize(QSize(64, 56));
        m_icons->setWordWrap(true);
        break;
    case Style::SmallIcons:
        m_icons->setViewMode(QListView::ListMode);
        m_icons->setFlow(QListView::LeftToRight);
        m_icons->setIconSize(SmallImage().size());
        m_icons->setGridSize(QSize());
        m_icons->setSpacing(4);
        m_icons->setWordWrap(false);
        break;
    case Style::List:
        m_icons->setViewMode(QListView::ListMode);
        m_icons->setFlow(QListView::TopToBottom);
        m_icons->setIconSize(SmallImage().size());
        m_icons->setGridSize(QSize());
        m_icons->setSpacing(0);
        m_icons->setWordWrap(false);
        break;
    case Style::Details: break;
    }
    // The view mode resets the flow's wrapping and the layout rules.
    m_icons->setWrapping(true);
    m_icons->setResizeMode(QListView::Adjust);
    m_icons->setMovement(QListView::Static);
    // The tree always uses the small image size, whatever the style.
    m_details->setIconSize(SmallImage().size());
    m_details->setHeaderHidden(!details);
    // Column 1 shows only in Details; the list view shows only column 0.
    m_details->setColumnHidden(1, !details);
    m_icons->setVisible(!details);
    m_details->setVisible(details);
    FollowGeometry();
}

QAbstractItemView* TSchemeListViews::ActiveView() const
{
    // The choice follows the last style passed to Show, not which widget is visible right now.
    if (m_style == Style::Details) return m_details;
    return m_icons;
}

void TSchemeListViews::FollowGeometry()
{
    // Both widgets share a parent, so the tree's geometry can be copied without mapping
    // coordinates.
    m_icons->setGeometry(m_details->geometry());
    // Laid out again now: a layout made for another style or size would
    // stay until the next change of the items.
    m_icons->doItemsLayout();
}

// Holding both pixmaps lets QIcon pick the 18- or 24-pixel image to match the size a view asks
// for.
QIcon TSchemeListViews::SchemeIcon()
{
    QIcon icon;
    icon.addPixmap(SmallImage());
    icon.addPixmap(LargeImage());
    return icon;
}

QPixmap TSchemeListViews::SmallImage()
{
    return schemeImage(18);
}

QPixmap TSchemeListViews::LargeImage()
{
    return schemeImage(24);
}
