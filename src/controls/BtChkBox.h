/*
 * Declares TBitCheckBox with its caption, alignment, grayed permission, state and per-state glyph
 * strips exposed as Qt properties, readable and writable by name through the meta-object. Checked
 * is a view over State: it is true only for cbChecked, and setting it chooses checked or
 * unchecked, never grayed. Each of the three states has its own image and image count, stored in
 * arrays of three indexed by the state value.
 */
#pragma once
// TBitCheckBox: a check box drawn from bitmaps, with an optional third
// (grayed) state.

#include "controls/ControlTypes.h"
#include "platform/core/Events.h"

#include <QImage>
#include <QWidget>

// What a click or Space does to a check box.
TCheckBoxState NextCheckBoxState(TCheckBoxState state, bool allowGrayed);

class TBitCheckBox : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(QxControls::TLeftRight Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(bool AllowGrayed READ AllowGrayed WRITE SetAllowGrayed)
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
    Q_PROPERTY(QxControls::TCheckBoxState State READ State WRITE SetState)
    Q_PROPERTY(QImage CheckedGlyph READ CheckedGlyph WRITE SetCheckedGlyph)
    Q_PROPERTY(QImage UncheckedGlyph READ UncheckedGlyph WRITE SetUncheckedGlyph)
    Q_PROPERTY(QImage GrayedGlyph READ GrayedGlyph WRITE SetGrayedGlyph)
    Q_PROPERTY(int CheckedNumGlyphs READ CheckedNumGlyphs WRITE SetCheckedNumGlyphs)
    Q_PROPERTY(int UncheckedNumGlyphs READ UncheckedNumGlyphs WRITE SetUncheckedNumGlyphs)
    Q_PROPERTY(int GrayedNumGlyphs READ GrayedNumGlyphs WRITE SetGrayedNumGlyphs)

public:
    explicit TBitCheckBox(QWidget* parent = nullptr);

    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption);
    TLeftRight Alignment() const { return m_alignment; }
    void SetAlignment(TLeftRight alignment);
    bool AllowGrayed() const { return m_allowGrayed; }
    void SetAllowGrayed(bool allow);
    bool Checked() const { return m_state == cbChecked; }
    // Both values go through SetState, so a real change runs OnClick, and false from grayed gives
    // unchecked.
    void SetChecked(bool checked) { SetState(checked ? cbChecked : cbUnchecked); }
    TCheckBoxState State() const { return m_state; }
    // A change of state runs Click.
    void SetState(TCheckBoxState state);

    QImage CheckedGlyph() const { return m_glyphs[cbChecked]; }
    void SetCheckedGlyph(const QImage& glyph) { setGlyph(cbChecked, glyph); }
    QImage UncheckedGlyph() const { return m_glyphs[cbUnchecked]; }
    void SetUncheckedGlyph(const QImage& glyph) { setGlyph(cbUnchecked, glyph); }
    QImage GrayedGlyph() const { return m_glyphs[cbGrayed]; }
    void SetGrayedGlyph(const QImage& glyph) { setGlyph(cbGrayed, glyph); }
    int CheckedNumGlyphs() const { return m_numGlyphs[cbChecked]; }
    void SetCheckedNumGlyphs(int count) { setNumGlyphs(cbChecked, count); }
    int UncheckedNumGlyphs() const { return m_numGlyphs[cbUnchecked]; }
    void SetUncheckedNumGlyphs(int count) { setNumGlyphs(cbUnchecked, count); }
    int GrayedNumGlyphs() const { return m_numGlyphs[cbGrayed]; }
    void SetGrayedNumGlyphs(int count) { setNumGlyphs(cbGrayed, count); }

    // Moves to the next state (click or Space).
    virtual void Toggle();

    // Called with the box itself after each state change; when it is empty, nothing runs.
    qx::NotifyEvent OnClick;

    // Fixed at 97 by 17, the same size the constructor gives.
    QSize sizeHint() const override { return {97, 17}; }

protected:
    // Runs OnClick after every change of state.
    virtual void Click();

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setGlyph(TCheckBoxState state, const QImage& glyph);
    void setNumGlyphs(TCheckBoxState state, int count);

    QString m_caption;
    // With this default the image is drawn at the left edge and the caption 4 pixels after it.
    TLeftRight m_alignment = taRightJustify;
    // When false, a click only alternates between checked and unchecked.
    bool m_allowGrayed = false;
    TCheckBoxState m_state = cbUnchecked;
    // Indexed by TCheckBoxState; each image is a horizontal strip whose cells are its width
    // divided by the matching count.
    QImage m_glyphs[3];
    // Kept at 1 or more by setNumGlyphs.
    int m_numGlyphs[3] = {1, 1, 1};
    // Set by a left press and cleared by the next left release, so only a press followed by a
    // release toggles.
    bool m_pressed = false;
};
