/*
 * Draws a check box from per-state bitmap strips with a caption beside it. The state steps on a
 * left click released inside the box or on an unmodified Space. Every change goes through
 * SetState, which repaints and then runs Click, so OnClick also fires when code sets the state.
 * NextCheckBoxState sets the cycle: unchecked, grayed, checked when grayed is allowed, otherwise
 * unchecked and checked alternate.
 */
#include "controls/BtChkBox.h"

#include "controls/ControlBitmaps.h"
#include "controls/GlyphImage.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

TCheckBoxState NextCheckBoxState(TCheckBoxState state, bool allowGrayed)
{
    switch (state) {
    case cbUnchecked: return allowGrayed ? cbGrayed : cbChecked;
    case cbChecked: return cbUnchecked;
    case cbGrayed: break;
    }
    // A grayed box always moves to checked, even after grayed has been disallowed.
    return cbChecked;
}

TBitCheckBox::TBitCheckBox(QWidget* parent) : QWidget(parent)
{
    resize(97, 17);
    setFocusPolicy(Qt::StrongFocus);
    // Each glyph may be a horizontal strip of several images; m_numGlyphs holds how many.
    m_glyphs[cbChecked] = ControlBitmap("CHECK");
    m_glyphs[cbUnchecked] = ControlBitmap("UNCHECK");
    m_glyphs[cbGrayed] = ControlBitmap("GRAY");
}

void TBitCheckBox::SetCaption(const QString& caption)
{
    m_caption = caption;
    update();
}

void TBitCheckBox::SetAlignment(TLeftRight alignment)
{
    m_alignment = alignment;
    update();
}

void TBitCheckBox::SetAllowGrayed(bool allow)
{
    // Only what a click does changes: a field can still show a grayed box.
    m_allowGrayed = allow;
}

void TBitCheckBox::SetState(TCheckBoxState state)
{
    // Setting the current state again returns before Click, so OnClick does not fire.
    if (state == m_state) return;
    m_state = state;
    update();
    Click();
}

void TBitCheckBox::Toggle()
{
    SetState(NextCheckBoxState(m_state, m_allowGrayed));
}

void TBitCheckBox::Click()
{
    if (OnClick) OnClick(this);
}

void TBitCheckBox::setGlyph(TCheckBoxState state, const QImage& glyph)
{
    m_glyphs[state] = glyph;
    update();
}

void TBitCheckBox::setNumGlyphs(TCheckBoxState state, int count)
{
    // Counts below 1 become 1, which keeps the width division in paintEvent away from zero.
    m_numGlyphs[state] = qMax(1, count);
    update();
}

void TBitCheckBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());

    const QImage& glyph = m_glyphs[m_state];
    const int count = m_numGlyphs[m_state];
    // Each cell is the strip width divided by the count: for example, a 26-pixel strip of two
    // images gives 13-pixel cells.
    const int imageWidth = glyph.isNull() ? 0 : glyph.width() / count;
    // A disabled box shows the second image of a two-image strip.
    const int cell = !isEnabled() && count == 2 ? 1 : 0;
    const QPixmap image = GlyphCell(glyph, count, cell);

    // "&x" marks the accelerator (drawn underlined), "&&" a literal ampersand.
    const int textFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic;
    const QFontMetrics metrics(font());
    const int textWidth = metrics.size(Qt::TextSingleLine | Qt::TextShowMnemonic, m_caption).width();
    const int textHeight = metrics.height();
    // The text is centred vertically and then lifted 2 pixels: with height 17 and text height 13,
    // the top is (17-13)/2-2 = 0.
    const int textTop = (height() - textHeight) / 2 - 2;
    int textLeft = 1;
    // By default the image sits flush right and the text starts at x 1; taRightJustify puts the
    // image at x 0 and the text 4 pixels past it.
    int imageLeft = width() - imageWidth;
    if (m_alignment == taRightJustify) {
        imageLeft = 0;
        textLeft = imageWidth + 4;
    }
    const QRect textRect(textLeft, textTop, textWidth, textHeight);

    if (!image.isNull()) p.drawPixmap(imageLeft, (height() - glyph.height()) / 2, image);
    if (isEnabled()) {
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(textRect, textFlags, m_caption);
    } else {
        // Embossed: a highlight copy one pixel down-right, the grey text on top.
        p.setPen(palette().color(QPalette::Light));
        p.drawText(textRect.translated(1, 1), textFlags, m_caption);
        p.setPen(palette().color(QPalette::Disabled, QPalette::WindowText));
        p.drawText(textRect, textFlags, m_caption);
    }
    // The dotted focus frame surrounds only the caption's rectangle, so a box without a caption
    // shows no focus mark.
    if (hasFocus() && !m_caption.isEmpty()) {
        p.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(textRect.adjusted(-1, -1, 0, 0));
    }
}

void TBitCheckBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    m_pressed = true;
    // A press only arms the click and takes focus; the state changes on release.
    if (focusPolicy() != Qt::NoFocus) setFocus(Qt::MouseFocusReason);
}

void TBitCheckBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_pressed) return QWidget::mouseReleaseEvent(event);
    m_pressed = false;
    // Releasing outside the widget drops the click, because m_pressed is already cleared.
    if (rect().contains(event->position().toPoint())) Toggle();
}

void TBitCheckBox::keyPressEvent(QKeyEvent* event)
{
    // Space with any modifier goes on to QWidget's own handling.
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        Toggle();
        return;
    }
    QWidget::keyPressEvent(event);
}
