#pragma once
// The data-aware edit: shows one field of the current record of a data
// source and writes what the person types back into it.
//
// A sized text field takes no more than its size in the database's bytes: a
// character typed beyond it is refused, a pasted text is cut to it when it
// is written.
//
// It shows the field's display text, and its edit text while it has the
// focus and the field can be changed. Typing puts the dataset into edit
// first (refused: the key is swallowed); the text goes into the field when
// the record is updated (before a post, or when the focus leaves the edit;
// if that fails, the focus comes back and the error is shown). Esc gives up
// the typed text.

#include "platform/widgets/FieldBinding.h"

#include <QLineEdit>

#include <optional>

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
    struct TextBeforeKey {
        QString text;
        int cursor = 0;
    };

    bool isModifyingKey(const QKeyEvent* event) const;
    // Shows an edited text; refuses a typed character beyond the size.
    void showEdited(const QString& edited);

    std::optional<TextBeforeKey> m_beforeKey;  // while a key is being handled
};

}  // namespace qx
