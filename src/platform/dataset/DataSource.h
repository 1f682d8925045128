#pragma once
// The data source: the link between one dataset and the data-aware controls
// (through their data links). It relays the dataset's notifications while
// it is enabled, reports its own state, and offers the events forms bind:
// OnDataChange (a field or the record changed, or the cursor moved),
// OnStateChange and OnUpdateData (controls are about to write their text
// before a post).

#include "platform/dataset/DataSetTypes.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace qx {

class ClientDataSet;
class DataLink;
class Field;

class DataSource : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool Enabled READ isEnabled WRITE setEnabled)
    Q_PROPERTY(bool AutoEdit READ autoEdit WRITE setAutoEdit)

public:
    using NotifyEvent = std::function<void(DataSource& sender)>;
    using DataChangeEvent = std::function<void(DataSource& sender, Field* field)>;

    explicit DataSource(QObject* owner = nullptr, const QString& name = {});
    ~DataSource() override;

    ClientDataSet* dataSet() const { return m_dataSet; }
    void setDataSet(ClientDataSet* dataSet);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // Controls put the dataset into edit on their own when the user types.
    bool autoEdit() const { return m_autoEdit; }
    void setAutoEdit(bool on) { m_autoEdit = on; }
    // The dataset's state while enabled, else dsInactive.
    DataSetState state() const { return m_state; }
    // Puts a browsing dataset into edit when AutoEdit allows it.
    void edit();

    DataChangeEvent onDataChange() const { return m_onDataChange; }
    void setOnDataChange(DataChangeEvent handler) { m_onDataChange = std::move(handler); }
    NotifyEvent onStateChange() const { return m_onStateChange; }
    void setOnStateChange(NotifyEvent handler) { m_onStateChange = std::move(handler); }
    NotifyEvent onUpdateData() const { return m_onUpdateData; }
    void setOnUpdateData(NotifyEvent handler) { m_onUpdateData = std::move(handler); }

    QList<DataLink*> dataLinks() const { return m_links; }

signals:
    // The dataset was replaced, or the source enabled or disabled.
    void dataSetReplaced();

private:
    friend class ClientDataSet;
    friend class DataLink;

    void dataEvent(DataEvent event, Field* field, int info);
    void dataSetDestroyed(ClientDataSet* dataSet);
    void updateState();
    void addLink(DataLink* link);
    void removeLink(DataLink* link);

    ClientDataSet* m_dataSet = nullptr;
    bool m_enabled = true;
    bool m_autoEdit = true;
    DataSetState m_state = dsInactive;
    QList<DataLink*> m_links;
    DataChangeEvent m_onDataChange;
    NotifyEvent m_onStateChange;
    NotifyEvent m_onUpdateData;
};

}  // namespace qx
