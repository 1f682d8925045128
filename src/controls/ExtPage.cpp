/*
 * Puts TTabSheet pages into a QTabWidget whose own TExtTabBar sizes and paints the tabs. Each
 * sheet keeps its caption and tab visibility in its own fields and applies them again whenever it
 * joins a page control. The tab bar numbers only the tabs that show and asks the control's drawTab
 * to paint each one; drawTab either hands the painter to OnDrawTab through Canvas or fills the tab
 * in caption colours itself. A left click on another tab goes through OnChanging first, and every
 * change of the current page then raises OnChange. LastControls searches the components a form
 * owns for the last input control of each page.
 */
#include "controls/ExtPage.h"

#include "controls/SystemColors.h"
#include "controls/TabOrder.h"
#include "platform/core/Component.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kMaxPages = 16;

// Labels and focus-less buttons stand for drawn (not windowed) controls,
// which have no tab order and never take Enter.
bool isWindowedControl(const QWidget* w)
{
    // A QLabel never counts as windowed, and a button counts only when it can take focus.
    if (qobject_cast<const QLabel*>(w)) return false;
    if (qobject_cast<const QAbstractButton*>(w) && w->focusPolicy() == Qt::NoFocus) return false;
    return true;
}

bool isTrailingOmittedPage(const QWidget* page)
{
    const QString name = page->objectName();
    // The names match regardless of case, so "TBSBROWSE" is left out as well.
    return name.compare("tbsBrowse", Qt::CaseInsensitive) == 0 || name.compare("tbsUDF", Qt::CaseInsensitive) == 0;
}

}  // namespace

// --- TTabSheet --------------------------------------------------------------

TTabSheet::TTabSheet(TExtPageControl* pageControl)
{
    SetPageControl(pageControl);
}

void TTabSheet::SetPageControl(TExtPageControl* pageControl)
{
    // Setting the same control again returns here; otherwise the page would be removed and added
    // back as the last tab.
    if (pageControl == m_pageControl) return;
    if (m_pageControl) m_pageControl->removeTab(m_pageControl->indexOf(this));
    m_pageControl = pageControl;
    if (pageControl) {
        // A new tab always goes last and always shows, so the stored visibility has to be applied
        // to it again.
        const int index = pageControl->addTab(this, m_caption);
        pageControl->setTabVisible(index, m_tabVisible);
    }
}

QString TTabSheet::Caption() const
{
    return m_caption;
}

void TTabSheet::SetCaption(const QString& caption)
{
    m_caption = caption;
    if (m_pageControl) m_pageControl->setTabText(m_pageControl->indexOf(this), caption);
}

bool TTabSheet::TabVisible() const
{
    return m_tabVisible;
}

void TTabSheet::SetTabVisible(bool visible)
{
    m_tabVisible = visible;
    if (m_pageControl) m_pageControl->setTabVisible(m_pageControl->indexOf(this), visible);
}

int TTabSheet::PageIndex() const
{
    // The index counts hidden tabs too, unlike the tab numbers used by PageForTab and drawTab.
    return m_pageControl ? m_pageControl->indexOf(this) : -1;
}

// --- TExtPageControl --------------------------------------------------------

TExtPageControl::TExtPageControl(QWidget* parent) : QTabWidget(parent)
{
    setTabBar(new TExtTabBar(this));
    // Raised for every change of the current page, including SetActivePage and SetActivePageIndex,
    // not only for clicks.
    connect(this, &QTabWidget::currentChanged, this, [this] {
        if (OnChange) OnChange(this);
    });
}

TTabSheet* TExtPageControl::Pages(int index) const
{
    return qobject_cast<TTabSheet*>(widget(index));
}

TTabSheet* TExtPageControl::ActivePage() const
{
    return qobject_cast<TTabSheet*>(currentWidget());
}

void TExtPageControl::SetActivePage(TTabSheet* page)
{
    // A null page, or a page of another control, leaves the current page as it is.
    if (page && indexOf(page) >= 0) setCurrentWidget(page);
}

void TExtPageControl::SetTabHeight(int height)
{
    // Negative heights become 0. The bar has to recompute its geometry so that it asks tabSizeHint
    // again.
    m_tabHeight = qMax(0, height);
    tabBar()->updateGeometry();
    tabBar()->adjustSize();
}

void TExtPageControl::SetTabWidth(int width)
{
    m_tabWidth = qMax(0, width);
    tabBar()->updateGeometry();
    tabBar()->adjustSize();
}

TTabSheet* TExtPageControl::PageForTab(int tabIndex) const
{
    if (tabIndex < 0) return nullptr;
    int shown = -1;
    for (int i = 0; i < count(); ++i) {
        if (!isTabVisible(i)) continue;
        // Example: tab 0 is hidden and tabs 1 and 2 show. For tabIndex 1, shown reaches 1 at i 2,
        // so the result is Pages(2).
        if (++shown == tabIndex) return Pages(i);
    }
    return nullptr;
}

QList<TPageLastControl> TExtPageControl::LastControls(const QObject* form) const
{
    // Only the first 16 pages are examined. A tbsBrowse or tbsUDF page that is followed by other
    // pages stays in.
    int pages = qMin(count(), kMaxPages);
    while (pages > 0 && isTrailingOmittedPage(widget(pages - 1))) --pages;
    const QList<QObject*> owned = qx::components(form);
    QList<TPageLastControl> result;
    for (int i = 0; i < pages; ++i) {
        const QWidget* page = widget(i);
        TPageLastControl last;
        int highest = -1;
        for (QObject* component : owned) {
            auto* control = qobject_cast<QWidget*>(component);
            // Only direct children of the page count, so controls inside a group box on the page
            // are skipped. Visibility and enabled state are judged up to the page, not up to the
            // window.
            if (!control || control->parentWidget() != page || !isWindowedControl(control) ||
                !control->isVisibleTo(page) || !control->isEnabledTo(page))
                continue;
            const int order = TabOrderOf(control);
            // An unnamed control found first gives way to any later one.
            if (order > highest || last.Name.isEmpty()) {
                highest = order;
                last = {control->objectName(), control};
            }
        }
        // A page with no candidate adds no entry, so an entry's position can differ from its page
        // index.
        if (last.Control) result.append(last);
    }
    return result;
}

bool TExtPageControl::allowChange()
{
    bool allow = true;
    // Without a handler, every click may change the page.
    if (OnChanging) OnChanging(this, allow);
    return allow;
}

void TExtPageControl::drawTab(QPainter& painter, int tabIndex, const QRect& rect, bool active)
{
    if (OnDrawTab) {
        // Canvas is non-null only while the handler runs.
        m_canvas = &painter;
        OnDrawTab(this, tabIndex, rect, active);
        m_canvas = nullptr;
        return;
    }
    const TTabSheet* page = PageForTab(tabIndex);
    const QString caption = page ? page->Caption() : QString();
    QFont font = this->font();
    QRect textRect = rect;
    if (active) {
        // The active tab is inset by 2 pixels on each side. An inactive tab fills its whole rect,
        // and its text is moved 2 pixels down.
        textRect = rect.adjusted(2, 2, -2, -2);
        painter.fillRect(textRect, ActiveCaptionColor());
        painter.setPen(CaptionTextColor());
        font.setBold(true);
    } else {
        painter.fillRect(rect, InactiveCaptionColor());
        painter.setPen(InactiveCaptionTextColor());
        font.setBold(false);
        textRect.translate(0, 2);
    }
    painter.setFont(font);
    painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, caption);
}

// --- TExtTabBar -------------------------------------------------------------

TExtTabBar::TExtTabBar(TExtPageControl* pageControl) : QTabBar(pageControl), m_pageControl(pageControl)
{
    setDrawBase(false);
}

QSize TExtTabBar::tabSizeHint(int index) const
{
    QSize size = QTabBar::tabSizeHint(index);
    // A value of 0 keeps the size Qt computes from the caption.
    if (m_pageControl->TabWidth() > 0) size.setWidth(m_pageControl->TabWidth());
    if (m_pageControl->TabHeight() > 0) size.setHeight(m_pageControl->TabHeight());
    return size;
}

void TExtTabBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    int tabIndex = 0;
    for (int i = 0; i < count(); ++i) {
        if (!isTabVisible(i)) continue;
        // tabIndex counts only the shown tabs, which is the numbering PageForTab expects; tabRect
        // takes the real index.
        m_pageControl->drawTab(painter, tabIndex++, tabRect(i), i == currentIndex());
    }
}

void TExtTabBar::mousePressEvent(QMouseEvent* event)
{
    const int index = tabAt(event->position().toPoint());
    // Only a left press on another tab asks OnChanging. When the change is refused, the press
    // never reaches QTabBar and the page stays. Presses on the current tab or outside any tab go
    // straight through.
    if (event->button() == Qt::LeftButton && index >= 0 && index != currentIndex() && !m_pageControl->allowChange())
        return;
    QTabBar::mousePressEvent(event);
}
