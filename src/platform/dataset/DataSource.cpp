/*
 * Binds one dataset to the data links of its controls. It enters itself in the dataset's list of
 * sources, so the dataset can call dataEvent and dataSetDestroyed back. Each event goes out to
 * every link and then to the matching form handler. m_state follows the dataset's state only while
 * the source is enabled, and links hear of it only when it actually changes.
 */
#include "platform/dataset/DataSource.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataLink.h"

namespace qx {

DataSource::DataSource(QObject* owner, const QString& name) : QObject(owner)
{
    setObjectName(name);
}

DataSource::~DataSource()
{
    // Links are notified from a copy because sourceDestroyed may remove the link from m_links
    // during the loop.
    if (m_dataSet) m_dataSet->m_dataSources.removeAll(this);
    const auto links = m_links;
    for (DataLink* link : links) link->sourceDestroyed();
}

void DataSource::setDataSet(ClientDataSet* dataSet)
{
    if (dataSet == m_dataSet) return;
    // Leaves the old dataset's list before joining the new one, so the source is listed in at most
    // one dataset.
    if (m_dataSet) m_dataSet->m_dataSources.removeAll(this);
    m_dataSet = dataSet;
    if (m_dataSet) m_dataSet->m_dataSources.append(this);
    updateState();
    emit dataSetReplaced();
}

void DataSource::dataSetDestroyed(ClientDataSet* dataSet)
{
    // A call about any other dataset is ignored.
    if (dataSet != m_dataSet) return;
    m_dataSet = nullptr;
    updateState();
    emit dataSetReplaced();
}

void DataSource::setEnabled(bool enabled)
{
    if (enabled == m_enabled) return;
    m_enabled = enabled;
    updateState();
    emit dataSetReplaced();
}

void DataSource::edit()
{
    // A disabled source reports dsInactive, so it never starts an edit.
    if (m_autoEdit && m_dataSet && m_state == dsBrowse) m_dataSet->edit();
}

void DataSource::updateState()
{
    const DataSetState state = (m_dataSet && m_enabled) ? m_dataSet->state() : dsInactive;
    if (state == m_state) return;
    m_state = state;
    const auto links = m_links;
    for (DataLink* link : links) link->dataEvent(deUpdateState, nullptr, 0);
    if (m_onStateChange) {
        // The handler is called through a copy, so a handler that replaces itself during the call
        // still runs to its end.
        NotifyEvent handler = m_onStateChange;
        handler(*this);
    }
}

void DataSource::dataEvent(DataEvent event, Field* field, int info)
{
    if (event == deUpdateState) {
        updateState();
        return;
    }
    // Nothing is relayed while disabled or without a dataset; only deUpdateState gets through, to
    // recompute the state.
    if (m_state == dsInactive) return;
    const auto links = m_links;
    // Works on a snapshot: a link removed by an earlier link's handling is skipped, and one added
    // during the loop hears only later events.
    for (DataLink* link : links)
        if (m_links.contains(link)) link->dataEvent(event, field, info);
    switch (event) {
    case deFieldChange:
    case deRecordChange:
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange:
        if (m_onDataChange) {
            DataChangeEvent handler = m_onDataChange;
            // Only a single-field change passes the field; whole-record, scroll, dataset and
            // layout changes pass nullptr.
            handler(*this, event == deFieldChange ? field : nullptr);
        }
        break;
    case deUpdateRecord:
        if (m_onUpdateData) {
            NotifyEvent handler = m_onUpdateData;
            handler(*this);
        }
        break;
    default: break;
    }
}

void DataSource::addLink(DataLink* link)
{
    // A link added twice is listed once.
    if (!m_links.contains(link)) m_links.append(link);
}

void DataSource::removeLink(DataLink* link)
{
    m_links.removeAll(link);
}

}  // namespace qx
