#pragma once
// Files attached to records, kept by the application server (table ATTACH
// for the list, the server's document folder for the contents): listing,
// adding and removing the attachments of one record, and checking a copy
// out into a local folder for reading.

#include "suite/SuiteSession.h"

#include <QList>

#include <memory>
#include <optional>

namespace qx::suite {

struct AttachmentInfo {
    int seqNo = 0;
    QString fileName;
    QString docId;
    QString userId;
    QString addDate;  // YYYYMMDD
    QString addTime;  // hhmmss
    QString revision;
};

class AttachmentStore {
public:
    explicit AttachmentStore(std::shared_ptr<SuiteSession> session);

    QList<AttachmentInfo> list(const QString& program, const QString& keyValues) const;
    // Stores a local file; returns its DocID. Raises DispatchError.
    QString add(const QString& program, const QString& keyValues, const QString& keyFields,
                const QString& filePath) const;
    void remove(const QString& program, const QString& keyValues, int seqNo) const;
    // The attachment of a document, when one of the login's company has it.
    std::optional<AttachmentInfo> findDocument(const QString& docId) const;
    // Writes the document's content to folder/<DocID>/<file name> and returns
    // that path. Raises DispatchError.
    QString checkOut(const AttachmentInfo& info, const QString& folder) const;

    // Where copies are checked out: "stagehand-documents" in the temporary folder.
    static QString checkOutFolder();

private:
    std::shared_ptr<SuiteSession> m_session;
};

}  // namespace qx::suite
