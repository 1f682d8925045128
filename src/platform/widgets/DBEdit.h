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

#include "platform/dataset/DataLink.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

#include <QLineEdit>

namespace qx {

class DBEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(qx::DataSource* DataSource READ DataSource WRITE SetDataSource)
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)

public:
    explicit DBEdit(QWidget* parent = nullptr);

    qx::DataSource* DataSource() const { return m_link.dataSource(); }
    void SetDataSource(qx::DataSource* source);
    QString DataField() const { return m_link.fieldName(); }
    void SetDataField(const QString& name);
    bool ReadOnly() const { return m_link.readOnly(); }
    void SetReadOnly(bool readOnly);
    Field* GetField() const { return m_link.field(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void dataChange();
    void updateData();
    bool isModifyingKey(const QKeyEvent* event) const;

    FieldDataLink m_link;
};

}  // namespace qx
