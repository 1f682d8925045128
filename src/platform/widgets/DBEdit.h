#pragma once
// The data-aware edit: shows one field of the current record of a data
// source and writes what the person types back into it.
//
// It shows the field's display text, and its edit text while it has the
// focus and the field can be changed. Typing puts the dataset into edit
// first (refused: the key is swallowed); the text goes into the field when
// the record is updated (before a post, or when the focus leaves the edit;
// if that fails, the focus comes back and the error is shown). Esc gives up
// the typed text.

#include "platform/widgets/FieldBinding.h"

#include <QLineEdit>

namespace qx {

class DBEdit : public QLineEdit, public FieldBinding {
    Q_OBJECT
    Q_PROPERTY(qx::DataSource* DataSource READ DataSource WRITE SetDataSource)
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)

public:
    explicit DBEdit(QWidget* parent = nullptr);

    // Read-only for the link and for typing alike.
    void SetReadOnly(bool readOnly);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void dataChange() override;
    void updateData() override;

private:
    bool isModifyingKey(const QKeyEvent* event) const;
};

}  // namespace qx
