#pragma once
// TFCheckListBox: an owner-drawn list whose items carry a check state,
// shown as a glyph in a box left of the text. A click in the box or Space
// on the current item toggles it; a click on the text only selects.

#include <QColor>
#include <QListWidget>

#include <functional>

// The glyph an item shows, by check style (1 to 4) and state: the codes of
// the symbol font (0xFE ballot box with check, 0xA8 empty box, 0xE9 up
// arrow, 0xEA down arrow). 0 for a style without boxes.
int CheckListGlyph(int checkStyle, bool checked);
// Glyphs 0xFE and 0xE9 are red, the others black.
bool IsRedCheckListGlyph(int glyph);

class TFCheckListBox : public QListWidget {
    Q_OBJECT
    Q_PROPERTY(int BoxSize READ BoxSize WRITE SetBoxSize)
    Q_PROPERTY(QColor BarColor READ BarColor WRITE SetBarColor)
    Q_PROPERTY(int CheckStyle READ CheckStyle WRITE SetCheckStyle)
    Q_PROPERTY(int ItemHeight READ ItemHeight WRITE SetItemHeight)
    Q_PROPERTY(QStringList Items READ Items WRITE SetItems)

public:
    using CheckEvent = std::function<void(QObject* Sender, int Index)>;

    explicit TFCheckListBox(QWidget* parent = nullptr);

    int BoxSize() const { return m_boxSize; }
    // Never more than the item height.
    void SetBoxSize(int size);
    QColor BarColor() const { return m_barColor; }
    void SetBarColor(const QColor& color);
    int CheckStyle() const { return m_checkStyle; }
    void SetCheckStyle(int style);
    int ItemHeight() const { return m_itemHeight; }
    void SetItemHeight(int height);
    QStringList Items() const;
    void SetItems(const QStringList& items);

    bool Checked(int index) const;
    // Stores the state, redraws the item and raises OnCheck.
    void SetChecked(int index, bool checked);

    // The check box of item `index` in viewport coordinates.
    QRect BoxRect(int index) const;

    CheckEvent OnCheck;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class TCheckListDelegate;
    void toggle(int index);

    int m_boxSize = 18;
    QColor m_barColor;
    int m_checkStyle = 1;
    int m_itemHeight = 24;
};
