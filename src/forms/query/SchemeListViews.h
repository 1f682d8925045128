#pragma once
// The four ways the query form shows its schemes: large icons, small icons,
// a list, and details (name and date under column titles). The details are
// the tree of schemes itself; the other three are a list view over the same
// items and the same selection, so that choosing, opening and renaming work
// the same in every style. Every scheme carries image 0 of the two image
// lists, 18 and 24 pixels.

#include <QObject>
#include <QPixmap>

class QAbstractItemView;
class QIcon;
class QListView;
class QTreeWidget;

class TSchemeListViews : public QObject {
    Q_OBJECT

public:
    enum class Style { LargeIcons, SmallIcons, List, Details };

    // The list view is made beside `details`, in the same parent.
    explicit TSchemeListViews(QTreeWidget* details);

    void Show(Style style);
    Style Current() const { return m_style; }
    // The view the user sees now.
    QAbstractItemView* ActiveView() const;
    QListView* IconView() const { return m_icons; }
    // The list view takes the place the details have.
    void FollowGeometry();

    // Image 0 of the 18- and 24-pixel image lists, as one icon.
    static QIcon SchemeIcon();
    static QPixmap SmallImage();  // 18 x 18
    static QPixmap LargeImage();  // 24 x 24

signals:
    void Opened();

private:
    QTreeWidget* m_details;
    QListView* m_icons;
    Style m_style = Style::LargeIcons;
};
