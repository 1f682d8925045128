/*
 * Routes GETCOUNTER calls, by a case-insensitive function name, to handlers that run selects,
 * statement batches, per-user setting reads and writes, and formula queries through the shared
 * session. GetSysInfo reads the company's settings table into a 2-D array. Reading handlers let
 * DispatchError and session errors reach the caller, while TransactionSQL and SetUserDefine catch
 * exceptions and answer their text. A call naming a user or company other than the login's is
 * refused before anything is read or stored.
 */
#include "suite/CounterService.h"

#include "suite/ProgIds.h"
#include "suite/ResultRows.h"
#include "suite/SqlText.h"
#include "suite/UserSettingsXml.h"

namespace qx::suite {

namespace {

QString at(const QStringList& list, int index)
{
    // A missing parameter reads as empty text, so short parameter lists reach the handlers' own
    // checks instead of failing here.
    return index < list.size() ? list[index] : QString();
}

bool sameName(const QString& a, const char* b)
{
    // The name is trimmed before comparing, so " simplesql" matches "SimpleSql".
    return a.trimmed().compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

}  // namespace

CounterService::CounterService(std::shared_ptr<SuiteSession> session)
    : DispatchObject(QString::fromLatin1(kCounterProgId)), m_session(std::move(session))
{
    addMethod(QStringLiteral("GETCOUNTER"), [this](VariantList& a) {
        requireArgs(QStringLiteral("GETCOUNTER"), a, 2);
        return getCounter(variantText(a[0]), a[1]);
    });
    addMethod(QStringLiteral("GetSysInfo"),
              [this](VariantList& a) { return sysInfo(a.isEmpty() ? QString() : variantText(a[0])); });
}

Variant CounterService::getCounter(const QString& name, const Variant& params)
{
    if (sameName(name, "SimpleSql")) return simpleSql(variantTexts(params));
    if (sameName(name, "TransactionSQL")) return transactionSql(params);
    if (sameName(name, "GetUserDefine")) return getUserDefine(variantTexts(params));
    // Only SetUserDefine is caught here, so even its own DispatchError checks become the answered
    // text.
    if (sameName(name, "SetUserDefine")) {
        try {
            return setUserDefine(variantTexts(params));
        } catch (const std::exception& e) {
            return Variant(QString::fromUtf8(e.what()));
        }
    }
    if (sameName(name, "QueryUDFData")) return queryUdfData(params);
    // Unknown names raise instead of answering text.
    throw DispatchError(QStringLiteral("GETCOUNTER: there is no function \"%1\"").arg(name));
}

Variant CounterService::simpleSql(const QStringList& params)
{
    if (at(params, 0).trimmed().isEmpty()) throw DispatchError(QStringLiteral("SimpleSql: no select given"));
    // The second parameter is the column list passed to select along with the statement.
    return m_session->select(at(params, 0), at(params, 1));
}

Variant CounterService::transactionSql(const Variant& params)
{
    QStringList statements;
    try {
        // Only the first element of an array counts, read from the array's low bound; it may
        // itself be an array of statements or one statement. A non-array parameter is the
        // statement.
        const Variant first = params.isArray() && params.toArray().count() > 0
                                  ? params.toArray().at(params.toArray().lowBound())
                                  : params;
        if (first.isArray())
            statements = variantTexts(first);
        else
            statements << variantText(first);
        const QString error = m_session->execute(statements);
        // An empty error text from execute means success and answers Empty.
        return error.isEmpty() ? Variant() : Variant(error);
    } catch (const std::exception& e) {
        return Variant(QString::fromUtf8(e.what()));
    }
}

void CounterService::requireOwnUser(const QString& user) const
{
    const QString own = m_session->login().user;
    // The check passes when either the given user or the login's user is empty; otherwise the
    // names must match ignoring case, e.g. "ADMIN" matches "admin".
    if (!user.trimmed().isEmpty() && !own.isEmpty() && user.trimmed().compare(own, Qt::CaseInsensitive) != 0)
        throw DispatchError(QStringLiteral("The settings of user %1 are not this login's").arg(user.trimmed()));
}

Variant CounterService::getUserDefine(const QStringList& params)
{
    requireOwnUser(at(params, 1));
    const QString group = at(params, 3).trimmed();
    if (group.isEmpty()) throw DispatchError(QStringLiteral("GetUserDefine: no group named"));
    const QString program = storedProgram(at(params, 2));
    // The group is read twice: once under kEveryProgram and once under the program itself. The
    // second read is skipped when the program is that same name, because it would repeat the
    // first.
    const QString general =
        varToStr(m_session->call(QStringLiteral("GetUserSettings"), {QString::fromLatin1(kEveryProgram), group}));
    const QString own = program == QLatin1String(kEveryProgram)
                            ? QString()
                            : varToStr(m_session->call(QStringLiteral("GetUserSettings"), {program, group}));
    return Variant(mergeSettings(general, own, group));
}

Variant CounterService::setUserDefine(const QStringList& params)
{
    requireOwnUser(at(params, 1));
    const QString program = storedProgram(at(params, 2));
    const SettingPath path = parseSettingPath(at(params, 3));
    if (!path.valid) throw DispatchError(QStringLiteral("SetUserDefine: \"%1\" names no setting").arg(at(params, 3)));
    QString group = path.group;
    QString document;
    // An empty key means the value is a whole group document, and the group it is stored under
    // then comes from the document, not the path.
    if (path.key.isEmpty()) {
        document = at(params, 4);
        group = groupOfDocument(document);
    } else {
        const QString stored = varToStr(m_session->call(QStringLiteral("GetUserSettings"), {program, group}));
        // A single key is written by reading the stored group, changing that key in it, and
        // storing the whole document back.
        document = setSetting(stored, group, path.key, at(params, 4));
    }
    m_session->call(QStringLiteral("SetUserSettings"), {program, group, document});
    return Variant();
}

Variant CounterService::queryUdfData(const Variant& params)
{
    // A non-array parameter is treated as a one-item list that holds the formula.
    const QList<Variant> items = params.isArray() ? params.toArray().toList() : QList<Variant>{params};
    const QString formula = items.isEmpty() ? QString() : variantText(items[0]);
    if (formula.trimmed().isEmpty()) throw DispatchError(QStringLiteral("QueryUDFData: no formula given"));
    QList<Variant> values;
    // Values come from index 4, so fewer than five items give an empty value list.
    for (const QString& value : items.size() > 4 ? variantTexts(items[4]) : QStringList()) values << value;
    // The server writes the values in and names a formula its grammar refuses.
    return m_session->call(QStringLiteral("QueryUDFData"), {formula, Variant::array(values)});
}

Variant CounterService::sysInfo(const QString& company)
{
    // Same rule as requireOwnUser: an empty company on either side passes, and otherwise the names
    // must match ignoring case.
    const QString own = m_session->login().company;
    if (!company.trimmed().isEmpty() && !own.isEmpty() && company.trimmed().compare(own, Qt::CaseInsensitive) != 0)
        throw DispatchError(QStringLiteral("GetSysInfo: company %1 is not this login's").arg(company.trimmed()));
    const QList<Row> rows = answerRows(m_session->select(
        QStringLiteral("SELECT MS001, MS002 FROM $$QRXMS QRXMS ORDER BY MS001"), QStringLiteral("MS001,MS002")));
    if (rows.isEmpty()) return Variant();
    // The first index is 0 for names and 1 for values, the second runs over the settings; e.g.
    // three rows give a 2×3 array.
    VariantArray info(0, 1, 0, int(rows.size()) - 1);
    for (int i = 0; i < rows.size(); ++i) {
        info.at(0, i) = Variant(varToStr(rows[i].value(0)));
        info.at(1, i) = Variant(varToStr(rows[i].value(1)));
    }
    return Variant(info);
}

}  // namespace qx::suite
