#pragma once
// TGSpeedButton: a flat-capable tool button whose glyph is chosen by number
// from the suite's bitmap library.

#include "platform/core/Events.h"

#include <QImage>
#include <QToolButton>

class TGSpeedButton : public QToolButton {
    Q_OBJECT
    Q_PROPERTY(int GlyphIndex READ GlyphIndex WRITE SetGlyphIndex)
    Q_PROPERTY(int HintIndex READ HintIndex WRITE SetHintIndex)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
    Q_PROPERTY(QImage Glyph READ Glyph WRITE SetGlyph)
    Q_PROPERTY(int NumGlyphs READ NumGlyphs WRITE SetNumGlyphs)
    Q_PROPERTY(bool Flat READ Flat WRITE SetFlat)

public:
    explicit TGSpeedButton(QWidget* parent = nullptr);

    int GlyphIndex() const { return m_glyphIndex; }
    // Loads glyph `index` from the bitmap library and shows the number as
    // the caption until a glyph is loaded; 0 or a number the library does
    // not hold leaves the button without glyph.
    void SetGlyphIndex(int index);

    // Kept for the language files, which look hints up by number.
    int HintIndex() const { return m_hintIndex; }
    void SetHintIndex(int index) { m_hintIndex = index; }

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }
    QString Hint() const { return toolTip(); }
    void SetHint(const QString& hint) { setToolTip(hint); }

    QImage Glyph() const { return m_glyph; }
    // A strip whose width is a whole multiple of its height also sets
    // NumGlyphs (up to 4).
    void SetGlyph(const QImage& glyph);
    int NumGlyphs() const { return m_numGlyphs; }
    void SetNumGlyphs(int count);

    bool Flat() const { return autoRaise(); }
    void SetFlat(bool flat) { setAutoRaise(flat); }

    // Runs OnClick; the button's own click ends here.
    virtual void Click();

    qx::NotifyEvent OnClick;

private:
    void showGlyph();

    int m_glyphIndex = 0;
    int m_hintIndex = 0;
    QImage m_glyph;
    int m_numGlyphs = 1;
};
