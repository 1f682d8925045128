#pragma once
// TQxDBRadioGroup: the radio group bound to a field. Button i stands for
// entry i of Values (or of Items where Values has none); the field's text
// selects the button with the same value, and a click writes the selected
// button's value when the record is updated.

#include "controls/QxRadioGroup.h"
#include "platform/widgets/FieldBinding.h"

// The value of button `index`: Values[index] when present and not empty,
// else Items[index], else empty.
QString RadioButtonValue(const QStringList& items, const QStringList& values, int index);

class TQxDBRadioGroup : public TQxRadioGroup, public qx::FieldBinding {
    Q_OBJECT
    Q_PROPERTY(qx::DataSource* DataSource READ DataSource WRITE SetDataSource)
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(QStringList Values READ Values WRITE SetValues)
    Q_PROPERTY(QString Value READ Value WRITE SetValue)

public:
    explicit TQxDBRadioGroup(QWidget* parent = nullptr);

    QStringList Values() const { return m_values; }
    void SetValues(const QStringList& values);

    // The group's value; setting it selects the button with that value
    // (case-sensitive), or none.
    QString Value() const { return m_value; }
    void SetValue(const QString& value);

protected:
    bool CanModify() override;
    void Click() override;
    void ButtonKeyPress(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void childEvent(QChildEvent* event) override;

private:
    void dataChange() override;
    void updateData() override;
    void leaveGroup();

    QStringList m_values;
    QString m_value;
    bool m_inSetValue = false;
};
