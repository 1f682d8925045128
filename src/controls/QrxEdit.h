#pragma once
// Edits and combo boxes that carry their own caption label, and the button
// edit whose look-up button asks the form to open the look-up window.

#include "controls/CaptionedControl.h"
#include "controls/ControlTypes.h"
#include "platform/core/Events.h"
#include "platform/widgets/DBComboBox.h"
#include "platform/widgets/DBEdit.h"

#include <QComboBox>

class TGSpeedButton;

// The message a look-up request sends to the owner form; lParam is the
// control to look up for.
inline constexpr unsigned WM_QXLOOKUP = 0x0400 + 10;

class TQxDBEdit : public qx::DBEdit, public TCaptionedControl {
    Q_OBJECT
    // The tool tip, under the name language packages and the converter use.
    Q_PROPERTY(QString Hint READ toolTip WRITE setToolTip)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(QxControls::TLabelPosition LabelPosition READ LabelPosition WRITE SetLabelPosition)
    Q_PROPERTY(int LabelSpacing READ LabelSpacing WRITE SetLabelSpacing)

public:
    explicit TQxDBEdit(QWidget* parent = nullptr);

    // Moves and sizes the edit and places its label (and button) at once.
    Q_INVOKABLE void SetBounds(int left, int top, int width, int height) { PlaceAt(left, top, width, height); }
};

class TQxBtnDBEdit : public TQxDBEdit {
    Q_OBJECT
    Q_PROPERTY(QString ButtonHint READ ButtonHint WRITE SetButtonHint)
    Q_PROPERTY(int ButtonSpacing READ ButtonSpacing WRITE SetButtonSpacing)
    Q_PROPERTY(int GlyphIndex READ GlyphIndex WRITE SetGlyphIndex)

public:
    explicit TQxBtnDBEdit(QWidget* parent = nullptr);

    TGSpeedButton* F2Button() const { return m_companions->Button(); }
    QString ButtonHint() const;
    void SetButtonHint(const QString& hint);
    int ButtonSpacing() const { return m_companions->ButtonSpacing(); }
    void SetButtonSpacing(int spacing) { m_companions->SetButtonSpacing(spacing); }
    int GlyphIndex() const;
    void SetGlyphIndex(int index);

    // What a click on the button does: OnDialog when assigned; otherwise
    // the edit takes the focus if it can and, once focused, asks its owner
    // form for the look-up (WM_QXLOOKUP).
    Q_INVOKABLE void ButtonClick();

    // Replaces the look-up request; the sender is the edit.
    qx::NotifyEvent OnDialog;
};

class TQxDBComboBox : public qx::DBComboBox, public TCaptionedControl {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(QxControls::TLabelPosition LabelPosition READ LabelPosition WRITE SetLabelPosition)
    Q_PROPERTY(int LabelSpacing READ LabelSpacing WRITE SetLabelSpacing)

public:
    explicit TQxDBComboBox(QWidget* parent = nullptr);

    Q_INVOKABLE void SetBounds(int left, int top, int width, int height) { PlaceAt(left, top, width, height); }
};

class TQxComboBox : public QComboBox, public TCaptionedControl {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(QxControls::TLabelPosition LabelPosition READ LabelPosition WRITE SetLabelPosition)
    Q_PROPERTY(int LabelSpacing READ LabelSpacing WRITE SetLabelSpacing)

public:
    explicit TQxComboBox(QWidget* parent = nullptr);

    Q_INVOKABLE void SetBounds(int left, int top, int width, int height) { PlaceAt(left, top, width, height); }
};
