#pragma once
// TExtPageControl: the page control of the record pages. Its tabs are drawn
// in caption colours (or by OnDrawTab), and it finds the last control of
// each page, where Enter moves on to the next page.

#include "platform/core/Events.h"

#include <QPointer>
#include <QTabBar>
#include <QTabWidget>

#include <functional>

class TExtPageControl;

// One page of a TExtPageControl.
class TTabSheet : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool TabVisible READ TabVisible WRITE SetTabVisible)
    Q_PROPERTY(int PageIndex READ PageIndex)

public:
    // Adds itself as the last page of `pageControl` (when given).
    explicit TTabSheet(TExtPageControl* pageControl = nullptr);

    TExtPageControl* PageControl() const { return m_pageControl; }
    void SetPageControl(TExtPageControl* pageControl);
    QString Caption() const;
    void SetCaption(const QString& caption);
    bool TabVisible() const;
    void SetTabVisible(bool visible);
    int PageIndex() const;

private:
    QPointer<TExtPageControl> m_pageControl;
    QString m_caption;
    bool m_tabVisible = true;
};

// The last control of one record page.
struct TPageLastControl {
    QString Name;
    QWidget* Control = nullptr;
};

class TExtPageControl : public QTabWidget {
    Q_OBJECT
    Q_PROPERTY(int ActivePageIndex READ ActivePageIndex WRITE SetActivePageIndex)
    Q_PROPERTY(int PageCount READ PageCount)
    Q_PROPERTY(int TabHeight READ TabHeight WRITE SetTabHeight)
    Q_PROPERTY(int TabWidth READ TabWidth WRITE SetTabWidth)

public:
    using DrawTabEvent = std::function<void(TExtPageControl* Control, int TabIndex, const QRect& Rect, bool Active)>;
    using TabChangingEvent = std::function<void(QObject* Sender, bool& AllowChange)>;

    explicit TExtPageControl(QWidget* parent = nullptr);

    int PageCount() const { return count(); }
    TTabSheet* Pages(int index) const;
    TTabSheet* ActivePage() const;
    void SetActivePage(TTabSheet* page);
    int ActivePageIndex() const { return currentIndex(); }
    void SetActivePageIndex(int index) { setCurrentIndex(index); }
    // 0 sizes the tabs to their captions.
    int TabHeight() const { return m_tabHeight; }
    void SetTabHeight(int height);
    int TabWidth() const { return m_tabWidth; }
    void SetTabWidth(int width);

    // The page behind tab `tabIndex`, counting only pages whose tab shows.
    TTabSheet* PageForTab(int tabIndex) const;

    // For each page (at most 16), the visible, enabled input control that
    // `form` owns directly on it with the highest tab order. Trailing pages
    // named "tbsBrowse" or "tbsUDF" are left out, as are pages without such
    // a control. The last entry is the form's last control.
    QList<TPageLastControl> LastControls(const QObject* form) const;

    // The painter of the tab being drawn (for OnDrawTab); null otherwise.
    QPainter* Canvas() const { return m_canvas; }

    // Replaces the built-in tab drawing.
    DrawTabEvent OnDrawTab;
    // Before a click on a tab changes the page; clearing AllowChange keeps
    // the page.
    TabChangingEvent OnChanging;
    // After the page changed.
    qx::NotifyEvent OnChange;

private:
    friend class TExtTabBar;
    friend class TTabSheet;

    void drawTab(QPainter& painter, int tabIndex, const QRect& rect, bool active);
    bool allowChange();

    int m_tabHeight = 0;
    int m_tabWidth = 0;
    QPainter* m_canvas = nullptr;
};

// The owner-drawn tab bar of TExtPageControl.
class TExtTabBar : public QTabBar {
    Q_OBJECT

public:
    explicit TExtTabBar(TExtPageControl* pageControl);

protected:
    QSize tabSizeHint(int index) const override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    TExtPageControl* m_pageControl;
};
