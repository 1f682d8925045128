/*
 * A single-selection list whose entries each carry a check state under a custom data role, painted
 * row by row by its own delegate. CheckListGlyph turns the list's check style and an entry's state
 * into one of four glyph codes, and drawGlyph draws each code as vector shapes rather than font
 * characters. The delegate reads the list's box size, bar colour, item height and style through
 * its getters, so each setter only stores a value and repaints. A click inside BoxRect and the
 * Space key both go through toggle and SetChecked, which queues a repaint and then raises OnCheck.
 */
#include "controls/ChkList.h"

#include "controls/SystemColors.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// The check state lives with the entry; an entry never checked has none
// yet and counts as unchecked.
constexpr int kCheckRole = Qt::UserRole + 1;

enum Glyph { kCheckedBox = 0xFE, kEmptyBox = 0xA8, kUpArrow = 0xE9, kDownArrow = 0xEA };

// Draws inside the box inset by 2.5 pixels on each side, so an 18-pixel box gives a 13 by 13
// shape. Save and restore keep the pen, brush and antialiasing from reaching the text drawn
// afterwards, and an unknown code draws nothing.
void drawGlyph(QPainter& p, int glyph, const QRect& box, const QColor& colour)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(box).adjusted(2.5, 2.5, -2.5, -2.5);
    p.setPen(QPen(colour, 1.5));
    p.setBrush(Qt::NoBrush);
    switch (glyph) {
    case kCheckedBox:
        p.drawRect(r);
        p.setPen(QPen(colour, 2));
        p.drawPolyline(QPolygonF({QPointF(r.left() + r.width() * 0.2, r.center().y()),
                                  QPointF(r.left() + r.width() * 0.42, r.bottom() - r.height() * 0.2),
                                  QPointF(r.right() - r.width() * 0.15, r.top() + r.height() * 0.2)}));
        break;
    case kEmptyBox: p.drawRect(r); break;
    case kUpArrow:
    case kDownArrow: {
        const bool up = glyph == kUpArrow;
        const qreal tip = up ? r.top() : r.bottom();
        const qreal base = r.center().y();
        p.setBrush(colour);
        // An arrow is a filled triangle from the tip to the centre line, plus a stem a third wide
        // and half high on the other side: below the centre for up, above it for down.
        p.drawPolygon(QPolygonF({QPointF(r.center().x(), tip), QPointF(r.right(), base), QPointF(r.left(), base)}));
        p.drawRect(QRectF(r.center().x() - r.width() / 6, up ? base : r.top(), r.width() / 3, r.height() / 2));
        break;
    }
    default: break;
    }
    p.restore();
}

}  // namespace

// Style 2 swaps the boxes of style 1, and style 4 swaps the arrows of style 3. Style 0, a negative
// style or one above 4 gives 0, which the delegate reads as no glyph.
int CheckListGlyph(int checkStyle, bool checked)
{
    switch (checkStyle) {
    case 1: return checked ? kCheckedBox : kEmptyBox;
    case 2: return checked ? kEmptyBox : kCheckedBox;
    case 3: return checked ? kUpArrow : kDownArrow;
    case 4: return checked ? kDownArrow : kUpArrow;
    default: return 0;
    }
}

bool IsRedCheckListGlyph(int glyph)
{
    return glyph == kCheckedBox || glyph == kUpArrow;
}

// Paints one entry: the bar of a selected row, the glyph box and the text.
class TCheckListDelegate : public QStyledItemDelegate {
public:
    explicit TCheckListDelegate(TFCheckListBox* list) : QStyledItemDelegate(list), m_list(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), m_list->ItemHeight()};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QRect row = option.rect;
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& palette = m_list->palette();
        // A selected row takes the list's bar colour, not the palette highlight.
        p->fillRect(row, selected ? m_list->BarColor() : palette.color(QPalette::Base));

        int textLeft = 8;
        const int glyph = CheckListGlyph(m_list->CheckStyle(), index.data(kCheckRole).toBool());
        if (glyph != 0) {
            const int size = m_list->BoxSize();
            // The box sits 4 pixels in and is centred vertically: a 24-pixel row with an 18-pixel
            // box starts it 3 pixels below the row top. BoxRect repeats this formula, so the two
            // must change together.
            const QRect box(row.left() + 4, row.top() + (row.height() - size) / 2, size, size);
            QColor colour = IsRedCheckListGlyph(glyph) ? QColor(Qt::red) : QColor(Qt::black);
            // Red glyphs stay red on a selected bar; only black ones switch to the highlighted
            // text colour.
            if (selected && !IsRedCheckListGlyph(glyph)) colour = palette.color(QPalette::HighlightedText);
            drawGlyph(*p, glyph, box, colour);
            // Text starts 8 pixels past the box, at 26 for an 18-pixel box, or at 8 when there is
            // no glyph.
            textLeft = size + 8;
        }
        p->setFont(m_list->font());
        p->setPen(selected ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::Text));
        p->drawText(row.adjusted(textLeft, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    index.data(Qt::DisplayRole).toString());
    }

private:
    TFCheckListBox* m_list;
};

TFCheckListBox::TFCheckListBox(QWidget* parent) : QListWidget(parent), m_barColor(ActiveCaptionColor())
{
    QFont listFont(QString::fromUtf8("宋体"));
    listFont.setPointSize(11);
    setFont(listFont);
    // Uniform sizes let the view measure one row and reuse it, which is why SetItemHeight has to
    // force a new measurement.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new TCheckListDelegate(this));
}

void TFCheckListBox::SetBoxSize(int size)
{
    // Clamped to 0 .. ItemHeight: with a 24-pixel height, 30 becomes 24 and -3 becomes 0.
    m_boxSize = qBound(0, size, m_itemHeight);
    viewport()->update();
}

void TFCheckListBox::SetBarColor(const QColor& color)
{
    m_barColor = color;
    viewport()->update();
}

void TFCheckListBox::SetCheckStyle(int style)
{
    m_checkStyle = style;
    viewport()->update();
}

void TFCheckListBox::SetItemHeight(int height)
{
    // Heights below 1 become 1, and the box shrinks with the row so it never overflows it.
    m_itemHeight = qMax(1, height);
    m_boxSize = qMin(m_boxSize, m_itemHeight);
    // Rows are measured once with uniform sizes: have them measured again.
    setUniformItemSizes(false);
    setUniformItemSizes(true);
    doItemsLayout();
}

QStringList TFCheckListBox::Items() const
{
    QStringList items;
    for (int i = 0; i < count(); ++i) items.append(item(i)->text());
    return items;
}

void TFCheckListBox::SetItems(const QStringList& items)
{
    // Replacing the items drops every stored check state, since the states live on the entries.
    clear();
    addItems(items);
}

bool TFCheckListBox::Checked(int index) const
{
    const QListWidgetItem* entry = item(index);
    // An index out of range also reads as unchecked.
    return entry && entry->data(kCheckRole).toBool();
}

void TFCheckListBox::SetChecked(int index, bool checked)
{
    QListWidgetItem* entry = item(index);
    if (!entry) return;
    // OnCheck is raised even when the stored state does not change, and only after the row has
    // been queued for repaint.
    entry->setData(kCheckRole, checked);
    viewport()->update(visualItemRect(entry));
    if (OnCheck) OnCheck(this, index);
}

QRect TFCheckListBox::BoxRect(int index) const
{
    const QRect row = visualItemRect(item(index));
    return {row.left() + 4, row.top() + (row.height() - m_boxSize) / 2, m_boxSize, m_boxSize};
}

void TFCheckListBox::toggle(int index)
{
    SetChecked(index, !Checked(index));
}

void TFCheckListBox::mousePressEvent(QMouseEvent* event)
{
    // The base handler runs first, so the row under the click is selected before its box toggles.
    QListWidget::mousePressEvent(event);
    // Only left clicks toggle, and only while the check style is above 0.
    if (event->button() != Qt::LeftButton || m_checkStyle <= 0) return;
    const QPoint at = event->position().toPoint();
    const QModelIndex index = indexAt(at);
    if (index.isValid() && BoxRect(index.row()).contains(at)) toggle(index.row());
}

void TFCheckListBox::keyPressEvent(QKeyEvent* event)
{
    // Space toggles the current row and is consumed. Every other key, and Space with no current
    // row, goes to the list's own handling.
    if (event->key() == Qt::Key_Space && currentRow() >= 0) {
        toggle(currentRow());
        return;
    }
    QListWidget::keyPressEvent(event);
}
