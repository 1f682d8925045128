/*
 * Exposes the attachment window through dispatch: Init checks the request array, stores the record
 * and makes sure the session has a login. ShowModal then opens an AttachmentWindow on that record
 * with an AttachmentStore for the session. ParentHandle is only stored.
 */
#include "suite/Annex.h"

#include "suite/ProgIds.h"
#include "suite/SqlText.h"

#include "platform/core/Presenter.h"

namespace qx::suite {

Annex::Annex(std::shared_ptr<SuiteSession> session)
    : DispatchObject(QString::fromLatin1(kAnnexProgId)), m_session(std::move(session))
{
    addMethod(QStringLiteral("Init"), [this](VariantList& a) {
        // The first argument carries the whole request array.
        requireArgs(QStringLiteral("Init"), a, 1);
        init(a[0]);
        return Variant();
    });
    addProperty(
        QStringLiteral("ParentHandle"), [this](const VariantList&) { return Variant(m_parentHandle); },
        [this](const Variant& v) { m_parentHandle = v.isEmptyOrNull() ? 0 : v.toInt64(); });
    addMethod(QStringLiteral("ShowModal"), [this](VariantList&) { return showModal(); });
}

void Annex::init(const Variant& request)
{
    const QStringList values = variantTexts(request);
    // The key fields and the mode are optional, because value() returns an empty string for them.
    if (values.size() < 4) throw DispatchError(QStringLiteral("AnnexC.Init expects [company, user, program, key, …]"));
    AttachedRecord record;
    record.program = values[2].trimmed().toUpper();
    record.keyValues = values[3];
    record.keyFields = values.value(4);
    record.editable = values.value(5).trimmed() == QLatin1String("1");
    if (record.program.isEmpty()) throw DispatchError(QStringLiteral("AnnexC.Init: no program named"));
    // The record is replaced only after every check has passed, so a failing Init keeps the
    // previous one.
    m_record = record;
    if (!m_session) m_session = SuiteSession::current();
    // The login is set only if the session has none; thirdLogin copies the company.
    if (!m_session->hasLogin()) {
        SuiteLogin login;
        login.company = values[0].trimmed();
        login.user = values[1].trimmed();
        login.thirdLogin = login.company;
        m_session->setLogin(login);
    }
}

Variant Annex::showModal()
{
    // Returns -1 until an Init has succeeded.
    if (!m_record) return Variant(-1);
    AttachmentWindow window(AttachmentStore(m_session), *m_record);
    return Variant(presenter().showModal(&window));
}

}  // namespace qx::suite
