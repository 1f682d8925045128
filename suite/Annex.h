#pragma once
// The attachment server ("AnnexC.Class1"):
//
//   Init([company, user, program, recordKey, keyFields, mode])
//       the record whose attachments are shown; mode "1" allows adding and
//       removing, anything else only reading
//   ParentHandle        the caller's window (kept; the window is modal anyway)
//   ShowModal() → the window's modal result; -1 before Init
//
// The attachments live on the application server (see AttachmentStore.h).

#include "suite/AttachmentWindow.h"

#include "platform/core/Dispatch.h"

namespace qx::suite {

class Annex : public DispatchObject {
public:
    explicit Annex(std::shared_ptr<SuiteSession> session = nullptr);

private:
    void init(const Variant& request);
    Variant showModal();

    std::shared_ptr<SuiteSession> m_session;
    std::optional<AttachedRecord> m_record;
    qint64 m_parentHandle = 0;
};

}  // namespace qx::suite
