/*
 * Hands out read copies of stored documents. CheckOut checks the mode, looks the document up
 * through an AttachmentStore over the session, copies it into the check-out folder, and writes the
 * copy's path back into the caller's fifth argument. Each failure sets LastError and answers a
 * negative code instead of raising.
 */
#include "suite/DocVault.h"

#include "suite/AttachmentStore.h"
#include "suite/ProgIds.h"
#include "suite/SqlText.h"

namespace qx::suite {

DocVault::DocVault(std::shared_ptr<SuiteSession> session)
    : DispatchObject(QString::fromLatin1(kDocVaultProgId)), m_session(std::move(session))
{
    addMethod(QStringLiteral("CheckOut"), [this](VariantList& a) {
        requireArgs(QStringLiteral("CheckOut"), a, 5);
        return checkOut(a);
    });
    addProperty(QStringLiteral("LastError"), [this](const VariantList&) { return Variant(m_lastError); });
}

Variant DocVault::checkOut(VariantList& args)
{
    m_lastError.clear();
    // The mode is trimmed and upper-cased first, so " r" is accepted.
    const QString mode = variantText(args[1]).trimmed().toUpper();
    if (mode != QLatin1String("R")) {
        m_lastError = QStringLiteral("Only reading copies (mode \"R\") are handed out, not \"%1\"").arg(mode);
        return Variant(int(kModeRefused));
    }
    if (!m_session) m_session = SuiteSession::current();
    const AttachmentStore store(m_session);
    std::optional<AttachmentInfo> info;
    try {
        info = store.findDocument(variantText(args[2]));
    } catch (const std::exception& e) {
        m_lastError = QString::fromUtf8(e.what());
        return Variant(int(kCopyFailed));
    }
    if (!info) {
        m_lastError = QStringLiteral("There is no document %1").arg(variantText(args[2]));
        return Variant(int(kNoDocument));
    }
    try {
        // args[4] is the by-reference fileName, and it is written only when the copy succeeds.
        args[4] = Variant(store.checkOut(*info, AttachmentStore::checkOutFolder()));
    } catch (const std::exception& e) {
        m_lastError = QString::fromUtf8(e.what());
        return Variant(int(kCopyFailed));
    }
    return Variant(int(kCheckedOut));
}

}  // namespace qx::suite
