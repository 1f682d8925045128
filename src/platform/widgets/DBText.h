#pragma once
// The data-aware text: a label showing the display text of one field of the
// current record.

#include "platform/dataset/DataLink.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

#include <QLabel>

namespace qx {

class DBText : public QLabel {
    Q_OBJECT
    Q_PROPERTY(qx::DataSource* DataSource READ DataSource WRITE SetDataSource)
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)

public:
    explicit DBText(QWidget* parent = nullptr);

    qx::DataSource* DataSource() const { return m_link.dataSource(); }
    void SetDataSource(qx::DataSource* source);
    QString DataField() const { return m_link.fieldName(); }
    void SetDataField(const QString& name);
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool autoSize);
    Field* GetField() const { return m_link.field(); }

private:
    void dataChange();

    FieldDataLink m_link;
    bool m_autoSize = false;
};

}  // namespace qx
