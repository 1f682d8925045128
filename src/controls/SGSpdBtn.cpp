/*
 * A tool button whose glyph comes from the bitmap library by number. SetGlyphIndex loads the
 * image, SetGlyph and SetNumGlyphs store it and its frame count, and showGlyph turns both into the
 * icon. A click goes only to OnClick.
 */
#include "controls/SGSpdBtn.h"

#include "controls/BitmapLibrary.h"
#include "controls/GlyphImage.h"
#include "platform/core/Presenter.h"

namespace {

const char* const kLoadError = "读取 BMP 发生错误";

}  // namespace

TGSpeedButton::TGSpeedButton(QWidget* parent) : QToolButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setIconSize(QSize(16, 16));
    connect(this, &QToolButton::clicked, this, [this] { Click(); });
}

void TGSpeedButton::Click()
{
    if (OnClick) OnClick(this);
}

void TGSpeedButton::SetGlyphIndex(int index)
{
    // Setting the same number again loads nothing and shows no second error.
    if (index == m_glyphIndex) return;
    m_glyphIndex = index;
    SetCaption(QString::number(index));
    const TBitmapLibrary& library = BitmapLibrary();
    bool failed = false;
    try {
        // Number 0, or one above the library's highest ID, clears the glyph without an error box,
        // because this return skips the failure step below.
        if (index == 0 || index > library.GetMaxBmpID()) {
            SetGlyph(QImage());
            return;
        }
        QImage loaded;
        failed = !library.LoadBmp(index, &loaded) || loaded.isNull();
        if (!failed) {
            SetCaption(QString());
            SetGlyph(loaded);
            // The strip holds one frame per square. 64x16 gives 4, and SetNumGlyphs clamps to
            // 1..4, so 80x16 also gives 4.
            SetNumGlyphs(loaded.width() / loaded.height());
        }
    } catch (const std::exception&) {
        failed = true;
    }
    if (failed) {
        // Whatever glyph the button had belongs to another number.
        SetGlyph(QImage());
        qx::messageDlg(QString::fromUtf8(kLoadError), qx::DialogKind::Error, qx::mbOK);
    }
}

void TGSpeedButton::SetGlyph(const QImage& glyph)
{
    m_glyph = glyph;
    m_numGlyphs = GlyphImageCount(glyph);
    showGlyph();
}

void TGSpeedButton::SetNumGlyphs(int count)
{
    m_numGlyphs = qBound(1, count, 4);
    showGlyph();
}

void TGSpeedButton::showGlyph()
{
    setIcon(GlyphIcon(m_glyph, m_numGlyphs));
}
