/*
 * Implements the look-up service. F2GetData parses a screen's request array, finds the named
 * query, runs it on the session chosen for that request and offers the rows in a PickWindow.
 * GetPhrase2 does the same with the fixed phrase query. The character picker and the calculator
 * are shown modally. Failed reads are reported through showFailure and kept in LastError, which
 * both query calls clear first.
 */
#include "suite/LookupWindow.h"

#include "suite/CalculatorWindow.h"
#include "suite/CharacterWindow.h"
#include "suite/FailureNotice.h"
#include "suite/LookupCaptions.h"
#include "suite/NamedQueries.h"
#include "suite/PickWindow.h"
#include "suite/ProgIds.h"
#include "suite/ResultRows.h"
#include "suite/SqlText.h"
#include "suite/SuiteTexts.h"
#include "suite/WorkCenter.h"

#include "platform/core/Presenter.h"

#include <QRegularExpression>

namespace qx::suite {

namespace {

// Positions in the 19-element form of the request; the 13-element form stops before the login
// elements.
constexpr int kFullRequestSize = 19;
constexpr int kCompanyElement = 5;
constexpr int kDatabaseElement = 6;
constexpr int kWorkCenterElement = 17;
constexpr int kUserElement = 18;

struct LookupRequest {
    QString table;
    QString queryNo;
    QStringList conditions;
    QString startText;
};

bool isQueryNumber(const Variant& v)
{
    // One to four digits with optional spaces around them: " 01 " and "20" match, while "12345"
    // and "A1" do not. Arrays never match.
    static const QRegularExpression digits(QStringLiteral("^\\s*\\d{1,4}\\s*$"));
    return !v.isArray() && digits.match(variantText(v)).hasMatch();
}

LookupRequest parseRequest(const QList<Variant>& items)
{
    if (items.size() < 3)
        throw DispatchError(QStringLiteral("F2GetData: the request has %1 elements").arg(items.size()));
    LookupRequest r;
    r.table = variantText(items[0]).trimmed();
    const Variant& a = items[1];
    const Variant& b = items[2];
    // The array is the condition values; else the one that is a number is the query.
    const bool aIsQuery = b.isArray() || (!a.isArray() && isQueryNumber(a) && !isQueryNumber(b));
    r.queryNo = variantText(aIsQuery ? a : b).trimmed();
    r.conditions = variantTexts(aIsQuery ? b : a);
    // The start text is read only when element 4 exists and is not an array.
    if (items.size() > 4 && !items[4].isArray()) r.startText = variantText(items[4]);
    return r;
}

// The rows as the person reads them: database texts in the interface's script.
QList<QStringList> displayRows(const QList<Row>& rows, const SuiteTexts& language)
{
    QList<QStringList> texts;
    for (const Row& row : rows) {
        QStringList cells;
        // Rows keep their order, so an index chosen in the window addresses the same row of the
        // raw results.
        for (const Variant& v : row) cells << language.fromDatabase(varToStr(v));
        texts << cells;
    }
    return texts;
}

}  // namespace

LookupWindow::LookupWindow(std::shared_ptr<SuiteSession> session)
    : DispatchObject(QString::fromLatin1(kLookupProgId)), m_session(std::move(session))
{
    addMethod(QStringLiteral("F2GetData"), [this](VariantList& a) {
        requireArgs(QStringLiteral("F2GetData"), a, 1);
        return f2GetData(a[0]);
    });
    addMethod(QStringLiteral("GetPhrase2"), [this](VariantList& a) {
        requireArgs(QStringLiteral("GetPhrase2"), a, 4);
        return getPhrase(a);
    });
    addMethod(QStringLiteral("ShowCharaters"), [this](VariantList&) { return showCharacters(); });
    addMethod(QStringLiteral("GetCalcValue"),
              [this](VariantList& a) { return calcValue(a.isEmpty() ? QString() : variantText(a[0])); });
    addProperty(QStringLiteral("LastError"), [this](const VariantList&) { return Variant(m_lastError); });
}

std::shared_ptr<SuiteSession> LookupWindow::sessionFor(const QList<Variant>& request)
{
    // A work centre named in element 17 wins. Its session is used only for this call and is not
    // stored.
    if (request.size() > kWorkCenterElement)
        if (std::shared_ptr<SuiteSession> s = WorkCenter::sessionOf(request[kWorkCenterElement])) return s;
    // Otherwise the window's own session is used, fetched as the current one on first need and
    // kept.
    if (!m_session) m_session = SuiteSession::current();
    std::shared_ptr<SuiteSession> session = m_session;
    // A session nobody logged in yet takes the login the screen sends along.
    if (!session->hasLogin() && request.size() >= kFullRequestSize) {
        SuiteLogin login;
        login.user = variantText(request[kUserElement]).trimmed();
        login.company = variantText(request[kCompanyElement]).trimmed();
        login.thirdLogin = variantText(request[kDatabaseElement]).trimmed();
        if (!login.isEmpty()) session->setLogin(login);
    }
    return session;
}

Variant LookupWindow::f2GetData(const Variant& requestValue)
{
    m_lastError.clear();
    // A request that is not an array is thrown to the caller. An unknown query, by contrast,
    // answers Empty and sets LastError.
    if (!requestValue.isArray()) throw DispatchError(QStringLiteral("F2GetData expects the request array"));
    const QList<Variant> items = requestValue.toArray().toList();
    const LookupRequest request = parseRequest(items);
    const NamedQuery* query = findLookupQuery(request.table, request.queryNo);
    if (!query) {
        m_lastError = QStringLiteral("There is no look-up %1 %2").arg(request.table, request.queryNo);
        return Variant();
    }
    const SuiteTexts language(QStringLiteral("LookupWindow"));
    const NamedQuery shown = shownLookup(*query, language);
    QList<Row> rows;
    try {
        // Choosing the session, logging in and reading all sit inside the try, so any of them
        // failing shows an error and answers Empty.
        rows = answerRows(sessionFor(items)->select(fillQueryText(query->select, request.conditions), query->columns));
    } catch (const std::exception& e) {
        m_lastError = QString::fromUtf8(e.what());
        showFailure(shown.title, m_lastError);
        return Variant();
    }
    // The window shows the converted texts, but the value returned is built from the raw row.
    PickWindow window(shown.title, shown.captions, displayRows(rows, language));
    window.positionOn(request.startText);
    // Cancelling, or confirming with no row chosen, answers Empty.
    if (presenter().showModal(&window) != mrOk || window.chosenRow() < 0) return Variant();
    return rowValue(rows[window.chosenRow()]);
}

Variant LookupWindow::getPhrase(VariantList& args)
{
    m_lastError.clear();
    // The phrases come from the fixed look-up QRXPH 01, filtered only by the user.
    const NamedQuery* query = findLookupQuery(QStringLiteral("QRXPH"), QStringLiteral("01"));
    const SuiteTexts language(QStringLiteral("LookupWindow"));
    const NamedQuery shown = shownLookup(*query, language);
    const QString user = variantText(args[0]).trimmed();
    QList<Row> rows;
    try {
        if (!m_session) m_session = SuiteSession::current();
        // The user and company given log in only a session that has no login yet, and only when a
        // user is given.
        if (!m_session->hasLogin() && !user.isEmpty()) {
            const QString company = variantText(args[1]).trimmed();
            m_session->setLogin({user, company, company, QString()});
        }
        rows = answerRows(m_session->select(fillQueryText(query->select, {user}), query->columns));
    } catch (const std::exception& e) {
        m_lastError = QString::fromUtf8(e.what());
        showFailure(shown.title, m_lastError);
        return Variant(-2);
    }
    PickWindow window(shown.title, shown.captions, displayRows(rows, language));
    const QString text = variantText(args[3]).trimmed();  // typed: in the interface's script already
    window.setFilterText(text);
    // Example: typing "zz" when no phrase matches clears the filter, so the whole list is offered
    // instead of an empty one.
    if (window.shownRowCount() == 0) window.setFilterText(QString());  // nothing matches: offer them all
    if (presenter().showModal(&window) != mrOk || window.chosenRow() < 0) return Variant(-1);
    // args[3] is the by-reference argument, so the caller receives the first column of the chosen
    // raw row.
    args[3] = Variant(varToStr(rows[window.chosenRow()].value(0)));
    return Variant(0);
}

Variant LookupWindow::showCharacters()
{
    CharacterWindow window;
    // Cancelling the character picker answers an empty text.
    if (presenter().showModal(&window) != mrOk) return Variant(QString());
    return Variant(window.text());
}

Variant LookupWindow::calcValue(const QString& text)
{
    CalculatorWindow window(text);
    // Cancelling and a failed calculation both hand back the text unchanged. Only the failure sets
    // LastError, to the calculator's fault text.
    if (presenter().showModal(&window) != mrOk) return Variant(text);
    const CalcResult result = window.result();
    if (!result.ok) {
        m_lastError = window.faultText();
        return Variant(text);
    }
    return Variant(formatCalcValue(result.value));
}

}  // namespace qx::suite
