#pragma once
// The attachment window of one record: its files with who added them and
// when; Add stores a file through the server, Remove deletes one after asking,
// Open checks a copy out and opens it with the desktop. Without edit rights
// only Open is offered.

#include "suite/AttachmentStore.h"
#include "suite/SuiteDialog.h"

class QPushButton;
class QTableWidget;

namespace qx::suite {

struct AttachedRecord {
    QString program;
    QString keyValues;  // the record key, key values joined by "||"
    QString keyFields;  // the key field names joined by "||"
    bool editable = true;
};

class AttachmentWindow : public SuiteDialog {
    Q_OBJECT
public:
    AttachmentWindow(AttachmentStore store, AttachedRecord record, QWidget* parent = nullptr);

    QTableWidget* listWidget() const { return m_list; }
    const QList<AttachmentInfo>& attachments() const { return m_attachments; }

    // Each reports a failure through the presenter and returns false.
    bool refresh();
    bool addFile(const QString& path);
    bool removeAttachment(int row);
    bool openAttachment(int row);

private:
    void chooseFile();
    int currentRow() const;
    void reportFailure(const QString& what, const std::exception& e);

    AttachmentStore m_store;
    AttachedRecord m_record;
    QList<AttachmentInfo> m_attachments;
    QTableWidget* m_list;
    QPushButton* m_add;
    QPushButton* m_remove;
    QPushButton* m_open;
};

}  // namespace qx::suite
