#pragma once
// Data links: what a data-aware control holds to follow a data source.
// DataLink turns the source's notifications into calls a control can
// override (active, record, dataset, scroll, layout, editing, update-data,
// focus); FieldDataLink follows one field by name (DataField) and reports
// through callbacks, which is all most controls need.

#include "platform/dataset/DataSetTypes.h"

#include <QPointer>
#include <QString>

#include <functional>

namespace qx {

class ClientDataSet;
class DataSource;
class Field;

class DataLink {
public:
    DataLink() = default;
    virtual ~DataLink();
    DataLink(const DataLink&) = delete;
    DataLink& operator=(const DataLink&) = delete;

    DataSource* dataSource() const { return m_dataSource; }
    void setDataSource(DataSource* source);
    ClientDataSet* dataSet() const;
    bool active() const { return m_active; }
    bool editing() const { return m_editing; }
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);
    // Puts the dataset into edit (through the source's AutoEdit); true when
    // the dataset is editing afterwards.
    bool edit();
    // Writes the control's pending data (updateData) outside a post.
    void updateRecord();

protected:
    virtual void activeChanged() {}
    virtual void editingChanged() {}
    virtual void recordChanged(Field* field) { (void)field; }
    virtual void dataSetChanged() { recordChanged(nullptr); }
    virtual void dataSetScrolled(int distance)
    {
        (void)distance;
        dataSetChanged();
    }
    virtual void layoutChanged() { dataSetChanged(); }
    virtual void updateData() {}
    virtual void checkBrowseMode() {}
    virtual void focusControl(Field* field) { (void)field; }

private:
    friend class DataSource;
    void dataEvent(DataEvent event, Field* field, int info);
    void sourceDestroyed();
    void updateState();

    QPointer<DataSource> m_dataSource;
    bool m_active = false;
    bool m_editing = false;
    bool m_readOnly = false;
    bool m_updating = false;
};

class FieldDataLink : public DataLink {
public:
    using Callback = std::function<void()>;
    using FieldCallback = std::function<void(Field* field)>;

    QString fieldName() const { return m_fieldName; }
    void setFieldName(const QString& name);
    Field* field() const { return m_field; }
    bool canModify() const;
    // The control's text differs from the field: updateData will write it.
    void modified() { m_modified = true; }
    bool isModified() const { return m_modified; }
    // The control gives up its text and shows the field again.
    void reset();

    void setOnDataChange(Callback callback) { m_onDataChange = std::move(callback); }
    void setOnUpdateData(Callback callback) { m_onUpdateData = std::move(callback); }
    void setOnActiveChange(Callback callback) { m_onActiveChange = std::move(callback); }
    void setOnEditingChange(Callback callback) { m_onEditingChange = std::move(callback); }
    void setOnFocusControl(FieldCallback callback) { m_onFocusControl = std::move(callback); }

protected:
    void activeChanged() override;
    void editingChanged() override;
    void recordChanged(Field* field) override;
    void layoutChanged() override;
    void updateData() override;
    void focusControl(Field* field) override;

private:
    void updateField();
    void notify(const Callback& callback) const;

    QString m_fieldName;
    QPointer<Field> m_field;
    bool m_modified = false;
    Callback m_onDataChange;
    Callback m_onUpdateData;
    Callback m_onActiveChange;
    Callback m_onEditingChange;
    FieldCallback m_onFocusControl;
};

}  // namespace qx
