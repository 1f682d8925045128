/*
 * Draws its own radio buttons and lays them out in a group box. The buttons are not
 * auto-exclusive. Each one's toggled signal reaches buttonChecked, which unchecks the others and,
 * unless m_updating marks the change as programmatic, records ItemIndex and runs Click. Group
 * buttons ask CanModify before a click checks them, and they pass keys to ButtonKeyPress first.
 * SetItems and SetColumns grow the box to fit the captions and then arrange the buttons column by
 * column; a resize only rearranges them.
 */
#include "controls/QxRadioGroup.h"

#include <QKeyEvent>
#include <QPainter>

namespace {
constexpr int kBoxSize = 12;
// "&x" marks the accelerator (drawn underlined), "&&" a literal ampersand.
constexpr int kCaptionFlags = Qt::TextSingleLine | Qt::TextShowMnemonic;
}  // namespace

// --- TQxRadioButton ---------------------------------------------------------

TQxRadioButton::TQxRadioButton(QWidget* parent) : QAbstractButton(parent)
{
    setCheckable(true);
    // The group keeps one button checked itself, in buttonChecked.
    setAutoExclusive(false);
    setFocusPolicy(Qt::StrongFocus);
}

QSize TQxRadioButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // The width is the box, a 4-pixel gap, the caption and 2 more pixels: a 40-pixel caption gives
    // 58.
    return {kBoxSize + 4 + metrics.size(kCaptionFlags, text()).width() + 2, qMax(kBoxSize, metrics.height()) + 2};
}

void TQxRadioButton::nextCheckState()
{
    if (!isChecked()) setChecked(true);
}

void TQxRadioButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int top = (height() - kBoxSize) / 2;
    // Half-pixel offsets keep the 1-pixel outline on whole pixels under antialiasing.
    const QRectF box(0.5, top + 0.5, kBoxSize - 1, kBoxSize - 1);
    p.setPen(palette().color(QPalette::Mid));
    p.setBrush(isEnabled() ? palette().color(QPalette::Base) : palette().color(QPalette::Window));
    p.drawEllipse(box);
    if (isChecked()) {
        p.setPen(Qt::NoPen);
        p.setBrush(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        p.drawEllipse(box.adjusted(3, 3, -3, -3));
    }
    p.setRenderHint(QPainter::Antialiasing, false);
    const QRect textRect(kBoxSize + 4, 0, width() - kBoxSize - 4, height());
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | kCaptionFlags, text());
    if (hasFocus()) {
        // The dotted focus frame surrounds only the drawn caption.
        const QRect used = p.boundingRect(textRect, Qt::AlignLeft | Qt::AlignVCenter | kCaptionFlags, text());
        p.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(used.adjusted(-1, 0, 0, -1));
    }
}

// --- TQxGroupButton ---------------------------------------------------------

TQxGroupButton::TQxGroupButton(TQxRadioGroup* group, int index) : TQxRadioButton(group), m_group(group), m_index(index)
{}

void TQxGroupButton::nextCheckState()
{
    if (isChecked()) return;
    // If the group refuses, the button stays unchecked, so no toggled signal and no Click follow.
    // Once the group is destroyed, the QPointer is null and the button checks itself without
    // asking.
    if (m_group && !m_group->CanModify()) return;
    setChecked(true);
}

void TQxGroupButton::keyPressEvent(QKeyEvent* event)
{
    if (m_group) {
        m_group->ButtonKeyPress(event);
        if (event->isAccepted()) return;
        // The event is set back to accepted so the base handler decides afresh whether the key
        // goes on to the parent.
        event->accept();
    }
    TQxRadioButton::keyPressEvent(event);
}

// --- TQxRadioGroup ----------------------------------------------------------

TQxRadioGroup::TQxRadioGroup(QWidget* parent) : QGroupBox(parent) {}

void TQxRadioGroup::SetItems(const QStringList& items)
{
    // After rebuilding, the old index is applied again. With index 2 and three new items, button 2
    // is checked again without a Click; with only two new items, the selection becomes -1.
    const int selected = m_itemIndex;
    m_updating = true;
    qDeleteAll(m_buttons);
    m_buttons.clear();
    m_items = items;
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new TQxGroupButton(this, i);
        button->setText(items[i]);
        button->setObjectName(QString());
        connect(button, &QAbstractButton::toggled, this, [this, i](bool on) {
            if (on) buttonChecked(i);
        });
        button->show();
        m_buttons.append(button);
    }
    m_itemIndex = -1;
    m_updating = false;
    fitToItems();
    arrangeButtons();
    if (selected >= 0 && selected < m_buttons.size()) {
        m_updating = true;  // the same selection again: no click
        m_buttons[selected]->setChecked(true);
        m_itemIndex = selected;
        m_updating = false;
    }
}

void TQxRadioGroup::SetItemIndex(int index)
{
    // For example, 5 with three buttons becomes 2, and -7 becomes -1. An unchanged index returns
    // without a Click, and -1 only unchecks the old button.
    index = qBound(-1, index, int(m_buttons.size()) - 1);
    if (index == m_itemIndex) return;
    if (m_itemIndex >= 0) {
        const bool wasUpdating = m_updating;
        m_updating = true;
        m_buttons[m_itemIndex]->setChecked(false);
        m_updating = wasUpdating;
    }
    m_itemIndex = index;
    // Checking the button reaches buttonChecked through toggled, which runs Click unless the
    // caller has set m_updating.
    if (index >= 0) m_buttons[index]->setChecked(true);
}

void TQxRadioGroup::SetColumns(int columns)
{
    m_columns = qBound(1, columns, 16);
    fitToItems();
    arrangeButtons();
}

void TQxRadioGroup::buttonChecked(int index)
{
    // One button at a time: the one selected before lets go.
    for (TQxGroupButton* button : m_buttons)
        if (button->Index() != index && button->isChecked()) {
            const bool wasUpdating = m_updating;
            m_updating = true;
            button->setChecked(false);
            m_updating = wasUpdating;
        }
    // Programmatic changes stop here, and their callers set m_itemIndex themselves.
    if (m_updating) return;
    m_itemIndex = index;
    Click();
}

void TQxRadioGroup::Click()
{
    if (OnClick) OnClick(this);
}

void TQxRadioGroup::resizeEvent(QResizeEvent* event)
{
    QGroupBox::resizeEvent(event);
    arrangeButtons();
}

void TQxRadioGroup::fitToItems()
{
    // The designed width is a minimum: a column is widened to its widest
    // caption (a translated one, say) rather than cutting it.
    // The height likewise: every button as tall as its caption.
    int widest = 0, tallest = 0;
    for (const QAbstractButton* button : m_buttons) {
        widest = qMax(widest, button->sizeHint().width());
        tallest = qMax(tallest, button->sizeHint().height());
    }
    const int rows = m_buttons.isEmpty() ? 0 : (int(m_buttons.size()) + m_columns - 1) / m_columns;
    // Five buttons in 2 columns need 3 rows. With widest 58, tallest 18 and a 16-pixel title, the
    // box needs 126 x 75. The box only ever grows here.
    const QSize needed(m_columns * widest + 10, titleHeight() + 5 + rows * tallest);
    if (width() < needed.width() || height() < needed.height()) resize(size().expandedTo(needed));
}

int TQxRadioGroup::titleHeight() const
{
    // Without a title only the frame's line is above the buttons.
    return title().isEmpty() ? 2 : QFontMetrics(font()).height();
}

void TQxRadioGroup::arrangeButtons()
{
    if (m_buttons.isEmpty()) return;
    // Column-major, as many rows as the columns need, the spare height split
    // above and below.
    const int textHeight = titleHeight();
    const int count = int(m_buttons.size());
    const int perColumn = (count + m_columns - 1) / m_columns;
    const int buttonWidth = qMax(0, (width() - 10) / m_columns);
    const int usable = qMax(0, height() - textHeight - 5);
    const int buttonHeight = usable / perColumn;
    // Take five buttons in 2 columns, a 130 x 80 box and a 16-pixel title. That gives 3 buttons
    // per column, each 60 x 19. The 59 usable pixels leave 2 spare, so the top margin is 16 + 1 +
    // 1 = 18, and button 3 lands at (68, 18).
    const int topMargin = textHeight + 1 + (usable % perColumn) / 2;
    for (int i = 0; i < count; ++i)
        m_buttons[i]->setGeometry((i / perColumn) * buttonWidth + 8, (i % perColumn) * buttonHeight + topMargin,
                                  buttonWidth, buttonHeight);
}
