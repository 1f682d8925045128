#pragma once
// TFDbCheckBox: the bitmap check box bound to a field. A Boolean field
// takes the check state; any other field holds one of the texts of
// ValueChecked or ValueUnchecked (several separated by ";", the first one is
// written); a text matching neither shows a grayed box.

#include "controls/BtChkBox.h"
#include "platform/widgets/FieldBinding.h"

// The state a field's text stands for (case-insensitive).
TCheckBoxState CheckStateFromText(const QString& text, const QString& valueChecked, const QString& valueUnchecked);
// The state a field shows: unchecked without field or for Null.
TCheckBoxState CheckStateOfField(const qx::Field* field, const QString& valueChecked, const QString& valueUnchecked);

class TFDbCheckBox : public TBitCheckBox, public qx::FieldBinding {
    Q_OBJECT
    Q_PROPERTY(qx::DataSource* DataSource READ DataSource WRITE SetDataSource)
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(QString ValueChecked READ ValueChecked WRITE SetValueChecked)
    Q_PROPERTY(QString ValueUnchecked READ ValueUnchecked WRITE SetValueUnchecked)
    Q_PROPERTY(bool AutoCaption READ AutoCaption WRITE SetAutoCaption)

public:
    explicit TFDbCheckBox(QWidget* parent = nullptr);

    QString ValueChecked() const { return m_valueChecked; }
    void SetValueChecked(const QString& values);
    QString ValueUnchecked() const { return m_valueUnchecked; }
    void SetValueUnchecked(const QString& values);
    bool AutoCaption() const { return m_autoCaption; }
    void SetAutoCaption(bool autoCaption);

    // Toggles only once the dataset is in edit.
    void Toggle() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void dataChange() override;
    void updateData() override;

    QString m_valueChecked = "Y";
    QString m_valueUnchecked = "N";
    bool m_autoCaption = true;
};
