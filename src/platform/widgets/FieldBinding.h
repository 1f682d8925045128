#pragma once
// FieldBinding: what every control bound to one field shares. It holds the
// link to the field (DataSource, DataField, ReadOnly), shows the field again
// whenever the link reports a change or the binding changes, writes the
// control's value when the record is updated, and hands a pending value
// over when the focus leaves the control.
//
// A control derives from its widget first and from this second, declares
// the DataSource, DataField and ReadOnly properties, and implements the two
// hooks.

#include "platform/dataset/DataLink.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

#include <QString>
#include <Qt>

#include <functional>

namespace qx {

class FieldBinding {
public:
    virtual ~FieldBinding() = default;
    FieldBinding(const FieldBinding&) = delete;
    FieldBinding& operator=(const FieldBinding&) = delete;

    qx::DataSource* DataSource() const { return m_link.dataSource(); }
    void SetDataSource(qx::DataSource* source);
    QString DataField() const { return m_link.fieldName(); }
    void SetDataField(const QString& name);
    bool ReadOnly() const { return m_link.readOnly(); }
    void SetReadOnly(bool readOnly) { m_link.setReadOnly(readOnly); }
    Field* GetField() const { return m_link.field(); }

protected:
    FieldBinding();

    // Shows the field's value (none without a field).
    virtual void dataChange() = 0;
    // Writes the control's value into the field.
    virtual void updateData() = 0;

    // A focus moving to another window or into a pop-up has not left the
    // control: the person comes back to it.
    static bool focusLeavesControl(Qt::FocusReason reason);
    // Writes a pending value as the focus leaves. A value the record refuses
    // is reported, and keepFocus brings the focus back to the control.
    void updateRecordOnLeave(const std::function<void()>& keepFocus);

    FieldDataLink m_link;
};

}  // namespace qx
