#pragma once
// The data-aware text: a label showing the display text of one field of the
// current record.

#include "platform/widgets/FieldBinding.h"

#include <QLabel>

namespace qx {

class DBText : public QLabel, public FieldBinding {
    Q_OBJECT
    Q_PROPERTY(qx::DataSource* DataSource READ DataSource WRITE SetDataSource)
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)

public:
    explicit DBText(QWidget* parent = nullptr);

    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool autoSize);

protected:
    void dataChange() override;
    void updateData() override {}  // shows, never writes

private:
    bool m_autoSize = false;
};

}  // namespace qx
