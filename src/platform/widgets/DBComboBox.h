#pragma once
// The data-aware combo box of the grid package: a field of the current
// record chosen from a list. With MapList each entry of Items is the text
// shown, a tab and the value stored ("1:逐张\t1"); without it the text is
// the value. A drop-down style box also takes typed text.

#include "platform/widgets/FieldBinding.h"

#include <QComboBox>

namespace qx {

class DBComboBox : public QComboBox, public FieldBinding {
    Q_OBJECT
    Q_PROPERTY(qx::DataSource* DataSource READ DataSource WRITE SetDataSource)
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(QStringList Items READ Items WRITE SetItems)
    Q_PROPERTY(bool MapList READ MapList WRITE SetMapList)
    Q_PROPERTY(bool DropDownList READ DropDownList WRITE SetDropDownList)
    Q_PROPERTY(int DropDownCount READ maxVisibleItems WRITE setMaxVisibleItems)
    Q_PROPERTY(QString Value READ Value)

public:
    explicit DBComboBox(QWidget* parent = nullptr);

    QStringList Items() const { return m_items; }
    void SetItems(const QStringList& items);
    bool MapList() const { return m_mapList; }
    void SetMapList(bool mapList);
    // A list to choose from only, no typing (default: typing allowed).
    bool DropDownList() const { return !isEditable(); }
    void SetDropDownList(bool listOnly);

    // The shown text and the stored value of entry `index`.
    QString ItemText(int index) const;
    QString ItemValue(int index) const;
    // The entry whose stored value is `value`, or -1.
    int IndexOfValue(const QString& value) const;
    // What the box would store now.
    QString Value() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void rebuild();
    void dataChange() override;
    void updateData() override;
    void userChanged();

    QStringList m_items;
    bool m_mapList = false;
    bool m_showingField = false;
};

}  // namespace qx
