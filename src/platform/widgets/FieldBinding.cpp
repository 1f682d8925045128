/*
 * Wires the link's data, active and update callbacks to the control's dataChange and updateData
 * hooks. It shows the value again when the source or field name changes, and turns an updateRecord
 * failure on leaving into restored focus and a reported error.
 */
#include "platform/widgets/FieldBinding.h"

#include "platform/core/ApplicationErrors.h"

#include <exception>

namespace qx {

FieldBinding::FieldBinding()
{
    m_link.setOnDataChange([this] { dataChange(); });
    m_link.setOnActiveChange([this] { dataChange(); });
    m_link.setOnUpdateData([this] { updateData(); });
}

void FieldBinding::SetDataSource(qx::DataSource* source)
{
    m_link.setDataSource(source);
    dataChange();
}

void FieldBinding::SetDataField(const QString& name)
{
    m_link.setFieldName(name);
    dataChange();
}

bool FieldBinding::focusLeavesControl(Qt::FocusReason reason)
{
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

void FieldBinding::updateRecordOnLeave(const std::function<void()>& keepFocus)
{
    try {
        m_link.updateRecord();
    } catch (const std::exception& error) {
        // The focus is put back before the error is reported.
        keepFocus();
        HandleException(error);
    }
}

}  // namespace qx
