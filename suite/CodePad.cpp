/*
 * Serves ShowTree: reads a look-up table and kind from the request, loads that query's rows
 * through the session, builds an account tree and shows it in a modal window, then answers the
 * chosen code. Failures leave their text in LastError and answer Empty, except a non-array
 * request, which raises DispatchError.
 */
#include "suite/CodePad.h"

#include "suite/AccountTreeWindow.h"
#include "suite/FailureNotice.h"
#include "suite/LookupCaptions.h"
#include "suite/NamedQueries.h"
#include "suite/ProgIds.h"
#include "suite/SqlText.h"
#include "suite/SuiteTexts.h"

#include "platform/core/Presenter.h"

namespace qx::suite {

namespace {
const char* const kDefaultTable = "ACTMA";
const char* const kTreeKind = "09";
}  // namespace

CodePad::CodePad(std::shared_ptr<SuiteSession> session)
    : DispatchObject(QString::fromLatin1(kCodePadProgId)), m_session(std::move(session))
{
    addMethod(QStringLiteral("ShowTree"), [this](VariantList& a) {
        requireArgs(QStringLiteral("ShowTree"), a, 1);
        return showTree(a[0]);
    });
    addProperty(QStringLiteral("LastError"), [this](const VariantList&) { return Variant(m_lastError); });
}

Variant CodePad::showTree(const Variant& requestValue)
{
    m_lastError.clear();
    if (!requestValue.isArray()) throw DispatchError(QStringLiteral("ShowTree expects an array of six values"));
    const QList<Variant> request = requestValue.toArray().toList();
    // A request with fewer than four entries gives an empty current text.
    const QString currentText = request.size() > 3 ? variantText(request[3]) : QString();

    QString table = request.isEmpty() ? QString() : variantText(request[0]).trimmed();
    QString kind = QString::fromLatin1(kTreeKind);
    QStringList keys;
    if (request.size() > 4 && request[4].isArray()) {
        const QList<Variant> inner = request[4].toArray().toList();
        // The inner array, when present, overrides the outer table name.
        if (!inner.isEmpty()) table = variantText(inner[0]).trimmed();
        if (inner.size() > 1) kind = variantText(inner[1]).trimmed();
        if (inner.size() > 2) keys = variantTexts(inner[2]);
    }
    // With no table named in either place, the chart of accounts "ACTMA" with kind "09" is used.
    if (table.isEmpty()) table = QString::fromLatin1(kDefaultTable);
    const NamedQuery* query = findLookupQuery(table, kind);
    if (!query) {
        m_lastError = QStringLiteral("There is no coding tree %1 %2").arg(table, kind);
        return Variant();
    }

    // A pad built without a session takes the current one on first use and keeps it for later
    // calls.
    if (!m_session) m_session = SuiteSession::current();
    std::shared_ptr<SuiteSession> session = m_session;
    // Login details from the request apply only when the session has none yet and the request
    // reaches the user at index 5.
    if (!session->hasLogin() && request.size() > 5) {
        SuiteLogin login;
        login.company = variantText(request[1]).trimmed();
        login.thirdLogin = variantText(request[2]).trimmed();
        login.user = variantText(request[5]).trimmed();
        if (!login.isEmpty()) session->setLogin(login);
    }
    const SuiteTexts language(QStringLiteral("LookupWindow"));
    const NamedQuery shown = shownLookup(*query, language);
    AccountTree tree;
    try {
        // The keys fill the query's placeholders; an exception from the select, the row reading or
        // the tree building is shown to the user and kept as LastError.
        tree = buildAccountTree(answerRows(session->select(fillQueryText(query->select, keys), query->columns)));
    } catch (const std::exception& e) {
        m_lastError = QString::fromUtf8(e.what());
        showFailure(shown.title, m_lastError);
        return Variant();
    }
    // Names arrive in the database's code page and are converted before the window shows them.
    for (AccountNode& node : tree.nodes) node.name = language.fromDatabase(node.name);
    AccountTreeWindow window(shown.title, shown.captions.mid(0, 2), std::move(tree));
    window.positionOn(currentText);
    // A cancelled window and an OK with no chosen code both answer Empty.
    if (presenter().showModal(&window) != mrOk || window.chosenCode().isEmpty()) return Variant();
    return Variant(window.chosenCode());
}

}  // namespace qx::suite
