/*
 * Connects a data-aware control to a DataSource. A link registers with its source and unregisters
 * when the source is replaced or the link is destroyed. updateState turns the source's state into
 * the active and editing flags and calls the hooks only when a flag flips. dataEvent routes each
 * source notification to an overridable hook. FieldDataLink resolves one field by name and reports
 * through copied callbacks.
 */
#include "platform/dataset/DataLink.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSource.h"

namespace qx {

DataLink::~DataLink()
{
    if (m_dataSource) m_dataSource->removeLink(this);
}

void DataLink::setDataSource(DataSource* source)
{
    // Setting the same source again returns early, so the link is not removed and re-added and
    // updateState does not run.
    if (source == m_dataSource) return;
    if (m_dataSource) m_dataSource->removeLink(this);
    m_dataSource = source;
    if (m_dataSource) m_dataSource->addLink(this);
    updateState();
}

ClientDataSet* DataLink::dataSet() const
{
    return m_dataSource ? m_dataSource->dataSet() : nullptr;
}

void DataLink::setReadOnly(bool readOnly)
{
    if (readOnly == m_readOnly) return;
    m_readOnly = readOnly;
    updateState();
}

// Only the pointer is cleared: the source is going away, so the link does not call removeLink on
// it.
void DataLink::sourceDestroyed()
{
    m_dataSource = nullptr;
    updateState();
}

void DataLink::updateState()
{
    const DataSetState state = m_dataSource ? m_dataSource->state() : dsInactive;
    const bool active = state != dsInactive;
    if (active != m_active) {
        m_active = active;
        activeChanged();
    }
    // A read-only link never counts as editing. For example, a source in dsEdit yields m_editing
    // false when m_readOnly is set.
    const bool editing = !m_readOnly && (state == dsEdit || state == dsInsert);
    if (editing != m_editing) {
        m_editing = editing;
        editingChanged();
    }
}

bool DataLink::edit()
{
    if (!m_readOnly && m_dataSource && !m_editing) m_dataSource->edit();
    return m_editing;
}

void DataLink::updateRecord()
{
    m_updating = true;
    try {
        updateData();
    } catch (...) {
        m_updating = false;
        throw;
    }
    m_updating = false;
}

void DataLink::dataEvent(DataEvent event, Field* field, int info)
{
    if (event == deUpdateState) {
        updateState();
        return;
    }
    // An inactive link ignores every event except deUpdateState, which is what can make it active.
    if (!m_active) return;
    switch (event) {
    case deFieldChange:
    case deRecordChange:
        // A field written by this link's own control needs no echo.
        if (!m_updating) recordChanged(field);
        break;
    case deDataSetChange: dataSetChanged(); break;
    case deDataSetScroll: dataSetScrolled(info); break;
    case deLayoutChange: layoutChanged(); break;
    case deUpdateRecord: updateRecord(); break;
    case deCheckBrowseMode: checkBrowseMode(); break;
    case deFocusControl: focusControl(field); break;
    default: break;
    }
}

// ---------------------------------------------------------------- FieldDataLink

void FieldDataLink::setFieldName(const QString& name)
{
    if (name == m_fieldName) return;
    m_fieldName = name;
    updateField();
}

bool FieldDataLink::canModify() const
{
    return !readOnly() && m_field && m_field->canModify();
}

void FieldDataLink::reset()
{
    recordChanged(nullptr);
}

void FieldDataLink::notify(const Callback& callback) const
{
    if (callback) {
        // Calls a copy, so the std::function stays alive even if the callback replaces its own
        // stored member.
        Callback copy = callback;
        copy();
    }
}

void FieldDataLink::updateField()
{
    ClientDataSet* ds = dataSet();
    // The field is looked up only while the link is active, has a dataset and has a name;
    // otherwise it becomes null.
    Field* field = (active() && ds && !m_fieldName.isEmpty()) ? ds->findField(m_fieldName) : nullptr;
    // An unchanged field keeps the control's modified flag and sends no data-change notice.
    if (field == m_field) return;
    m_field = field;
    m_modified = false;
    notify(m_onDataChange);
}

void FieldDataLink::activeChanged()
{
    updateField();
    notify(m_onActiveChange);
}

void FieldDataLink::editingChanged()
{
    notify(m_onEditingChange);
}

void FieldDataLink::layoutChanged()
{
    updateField();
    DataLink::layoutChanged();
}

void FieldDataLink::recordChanged(Field* field)
{
    // A null field means the whole record changed. A change to some other field leaves this
    // control alone.
    if (field && field != m_field) return;
    m_modified = false;
    notify(m_onDataChange);
}

void FieldDataLink::updateData()
{
    // Writes only after the control called modified(). The flag is cleared after the callback, so
    // it stays set if the callback throws.
    if (!m_modified) return;
    notify(m_onUpdateData);
    m_modified = false;
}

void FieldDataLink::focusControl(Field* field)
{
    if (field && field == m_field && m_onFocusControl) {
        FieldCallback copy = m_onFocusControl;
        copy(field);
    }
}

}  // namespace qx
