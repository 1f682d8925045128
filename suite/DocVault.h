#pragma once
// The document server ("DocVaultC.DVClass1"):
//
//   CheckOut(user, mode, docId, revision, var fileName) → 0 and, in fileName,
//       a readable copy of the document written to the temporary folder
//       (see AttachmentStore::checkOutFolder); negative when it cannot:
//       -1 no such document, -2 the copy cannot be fetched or written,
//       -3 a mode other than "R" (read)
//   LastError   why the last check-out failed

#include "suite/SuiteSession.h"

#include "platform/core/Dispatch.h"

namespace qx::suite {

enum CheckOutResult { kCheckedOut = 0, kNoDocument = -1, kCopyFailed = -2, kModeRefused = -3 };

class DocVault : public DispatchObject {
public:
    explicit DocVault(std::shared_ptr<SuiteSession> session = nullptr);

private:
    Variant checkOut(VariantList& args);

    std::shared_ptr<SuiteSession> m_session;
    QString m_lastError;
};

}  // namespace qx::suite
