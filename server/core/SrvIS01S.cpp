/*
 * Implements the per-connection server object that answers the named members a screen calls. Each
 * member is registered through guarded(), which gives back the connection the call borrowed, drops
 * cached row colours, and turns server errors into a DispatchError that carries the member's name.
 * Reads take two steps: dataRequest renders a provider's condition and order through the SQL
 * grammar into that provider's state, and getRecords builds a RecordCursor from the provider's
 * layout and fetches packets from it. applyUpdates writes a delta in a grouped write and counts
 * the history versions it wrote, which historyWritten files in batches. Connect clears all login
 * state, and most members refuse to run until a Connect has been accepted.
 */
#include "core/SrvIS01S.h"

#include "core/ApplyIds.h"
#include "core/ApplyTestHold.h"
#include "core/AttachmentRights.h"
#include "core/BaseDataRights.h"
#include "core/ColourConditions.h"
#include "core/DocumentFiles.h"
#include "core/HistoryFiling.h"
#include "core/LoginService.h"
#include "core/QuerySchemes.h"
#include "core/RecordHistoryMethods.h"
#include "core/SuiteSql.h"
#include "core/UpdateApplier.h"
#include "core/ValueCodec.h"
#include "platform/core/ClassRegistry.h"
#include "platform/wire/OpenRecords.h"
#include "schema/Migrations.h"
#include "schema/SchemaCatalog.h"
#include "sql/SqlGrammar.h"

#include <QDebug>

#include <stdexcept>

namespace qx::server {

namespace {

// These are the canonical keys of m_providers; a client's name is matched to them by sameName,
// ignoring case and surrounding blanks.
const char* const kMainProvider = "pvdMain";
const char* const kSchemeProvider = "pvdConSave";
const char* const kColourProvider = "pvdColor";

// A trailing argument the caller left out reads as one shared empty Variant, so optional arguments
// (reset flag, maxErrors, apply id) need no size check. The reference stays valid because it
// points into the vector or to a static.
const Variant& argument(const VariantList& args, int index)
{
    static const Variant empty;
    return index < args.size() ? args[index] : empty;
}

// Element i (counted from the array's low bound) of a one-dimensional array;
// Empty when the array is shorter.
Variant element(const Variant& array, int index)
{
    // The index counts from 0 whatever the low bound is. For an array with low bound 1 and three
    // values, index 0 reads at(1) and index 3 gives Empty. An array with more than one dimension
    // gives Empty for every index.
    const VariantArray& a = array.toArray();
    if (a.dimCount() != 1 || index >= a.count()) return Variant();
    return a.at(a.lowBound() + index);
}

// Raises for a non-array, for more than one dimension, or for too few values. For example, Connect
// sent three values fails with "Connect expects an array of at least 4 values."
void requireArray(const Variant& value, int minimum, const QString& what)
{
    if (!value.isArray() || value.toArray().dimCount() != 1 || value.toArray().count() < minimum)
        throw DispatchError(QStringLiteral("%1 expects an array of at least %2 values.").arg(what).arg(minimum));
}

// Every dialect other than SQLite renders with the PostgreSQL grammar.
qx::sql::Dialect grammarDialect(SqlDialect d)
{
    return d == SqlDialect::SQLite ? qx::sql::Dialect::SQLite : qx::sql::Dialect::PostgreSQL;
}

// For example, " PVDMAIN " matches "pvdMain".
bool sameName(const QString& name, const char* provider)
{
    return name.trimmed().compare(QLatin1String(provider), Qt::CaseInsensitive) == 0;
}

// A blank text or "ALL" in any case means no condition; dataRequest then clears it, so no
// condition is rendered.
bool isNoCondition(const QString& text)
{
    const QString t = text.trimmed();
    return t.isEmpty() || t.compare(QLatin1String("ALL"), Qt::CaseInsensitive) == 0;
}

// Text is true only for "1", "Y", "YES", "TRUE" or "-1", after trimming and in any case, so "no"
// or "0" is false. A value that is not text goes by toBool, and empty or null is false.
bool truthOf(const Variant& value)
{
    if (value.isEmptyOrNull()) return false;
    if (value.isText()) {
        const QString t = argumentText(value).trimmed().toUpper();
        return t == "1" || t == "Y" || t == "YES" || t == "TRUE" || t == "-1";
    }
    return value.toBool();
}

// AS_OpenRecords: each half as its own member does it, with its checks and
// its errors.
Variant openRecords(const DispatchObject::Method& request, const DispatchObject::Method& records,
                    const VariantList& args)
{
    // The request half runs first, and a DispatchError it raises propagates, so no records are
    // fetched. Only the records half's error turns into a failed answer. Its third argument, true,
    // resets the fetch so it starts at the first row of the new request. args holds at least three
    // values because the registered member checks this first.
    VariantList requestArgs{args[0], args[1]};
    request(requestArgs);
    VariantList recordsArgs{args[0], args[2], true};
    try {
        return OpenRecordsAnswer::of(records(recordsArgs)).toVariant();
    } catch (const DispatchError& e) {
        return OpenRecordsAnswer::failed(e.message()).toVariant();
    }
}

}  // namespace

// Members are registered at once so the object answers by name from the start. No database is
// opened here; db() opens it on first use. The session id is this object's own until setClient
// replaces it.
SrvIS01S::SrvIS01S(std::optional<DatabaseSettings> settings)
    : DispatchObject(QString::fromLatin1(kServerProgId)),
      m_settings(std::move(settings)),
      m_clientAddress(QStringLiteral("local")),
      m_sessionId(newHistorySessionId())
{
    registerMembers();
}

void SrvIS01S::setClient(const QString& address, const QString& session)
{
    m_clientAddress = address;
    m_sessionId = session;
}

std::shared_ptr<const HistoryContext> SrvIS01S::historyContext() const
{
    // Built from the login and client values at the time of the call, so a later Connect or
    // setClient leaves a context already handed to a layout unchanged.
    return std::make_shared<const HistoryContext>(HistoryContext{m_login.company, m_login.program, m_login.user,
                                                                 m_login.userGroup, m_clientAddress, m_sessionId});
}

namespace {

// Versions one answer's filing takes at most: a backlog is filed over
// several answers rather than holding one session long.
constexpr qint64 kVersionsFiledPerAnswer = 50000;
// In process no answer goes out after which the user no longer waits, so
// the versions are filed in batches of about this many: a save pays for
// its own history row and only one save in many for the filing. Readers
// see the versions still pending, so they miss none meanwhile.
constexpr qint64 kVersionsPendingInProcess = 10000;
// A daemon files after an answer, so no user waits for it; but each filing
// is a write transaction of its own, which every other session's change
// queues behind (SQLite) or meets at the history rows (PostgreSQL): filed
// after one answer in this many versions of the session, the filings of
// many busy sessions stay few, and the versions they leave pending few.
constexpr qint64 kVersionsPendingPerSession = 200;

// Errors are logged and not raised, so a failed filing never fails the answer that triggered it.
void fileHistoryQuietly(Database& db)
{
    // An apply grouped with others is filed after their transaction.
    if (db.inTransaction()) return;
    try {
        fileHistory(db, kVersionsFiledPerAnswer, FilerWait::None);
    } catch (const std::exception& e) {
        // The versions stay pending: readers see them, the next filing retries.
        qWarning().noquote() << QStringLiteral("Filing the change history failed: %1").arg(QString::fromUtf8(e.what()));
    }
}

}  // namespace

SrvIS01S::~SrvIS01S()
{
    // Files the remainder that never reached a threshold. Nothing is filed when no pool was ever
    // made.
    if (m_versionsPending > 0) fileHistoryOnOwnConnection();
}

// The threshold is 200 when filing after answers, otherwise 10000. Example at 200: applies of 80
// records each give 80, 160, then 240; at 240 the count restarts at 0 and filing is marked for
// after the answer. In process, filing runs at once on the current call's lease, and one filing
// takes at most 50000 of whatever is pending.
void SrvIS01S::historyWritten(qint64 versions)
{
    m_versionsPending += versions;
    if (m_versionsPending < (m_fileHistoryAfterAnswer ? kVersionsPendingPerSession : kVersionsPendingInProcess)) return;
    m_versionsPending = 0;
    if (m_fileHistoryAfterAnswer)
        m_historyToFile = true;
    else
        fileHistoryQuietly(db());
}

void SrvIS01S::answerSent()
{
    // The flag is cleared before filing, so each threshold reached leads to one filing.
    if (std::exchange(m_historyToFile, false)) fileHistoryOnOwnConnection();
}

// This runs after a call has ended, when the call's lease has already gone back to the pool, so it
// borrows a lease of its own. A failure to borrow is logged too, which keeps answerSent and the
// destructor from raising.
void SrvIS01S::fileHistoryOnOwnConnection()
{
    if (!m_pool) return;
    try {
        DatabasePool::Lease lease = m_pool->borrow();
        fileHistoryQuietly(*lease);
    } catch (const std::exception& e) {
        qWarning().noquote() << QStringLiteral("Filing the change history failed: %1").arg(QString::fromUtf8(e.what()));
    }
}

DispatchObject::Method SrvIS01S::guarded(const QString& member, Method body)
{
    return [this, member, body](VariantList& args) -> Variant {
        // The connection the call borrowed goes back however it ends.
        const struct CallEnd {
            std::optional<DatabasePool::Lease>& lease;
            ~CallEnd() { lease.reset(); }
        } callEnd{m_lease};
        // Anything else may have changed the rows since they were read.
        if (member != QLatin1String("AS_DataRequest") && member != QLatin1String("AS_GetRecords"))
            m_mainRowColours.reset();
        try {
            return body(args);
        } catch (const DispatchError&) {
            throw;
        } catch (const qx::sql::SqlGrammarError& e) {
            throw DispatchError(
                e.position() > 0 ? QStringLiteral("%1: %2 (at character %3)").arg(member, e.message()).arg(e.position())
                                 : QStringLiteral("%1: %2").arg(member, e.message()));
        } catch (const DatabaseError& e) {
            throw DispatchError(QStringLiteral("%1: %2").arg(member, e.message()));
        } catch (const ConfigError& e) {
            throw DispatchError(QStringLiteral("%1: %2").arg(member, e.message()));
        } catch (const VariantError& e) {
            throw DispatchError(QStringLiteral("%1: %2").arg(member, e.message()));
        } catch (const std::exception& e) {
            throw DispatchError(QStringLiteral("%1: %2").arg(member, QString::fromUtf8(e.what())));
        }
    };
}

void SrvIS01S::registerMembers()
{
    // Each body is guarded under the same name it is registered with.
    auto add = [this](const char* name, Method body) {
        addMethod(QLatin1String(name), guarded(QLatin1String(name), body));
    };
    add("AS_GetProviderNames", [this](VariantList&) { return getProviderNames(); });
    // The two halves are kept as guarded Methods so AS_OpenRecords can call each one with its own
    // guard, lease release and error wording.
    const Method request = guarded(QStringLiteral("AS_DataRequest"), [this](VariantList& a) {
        requireArgs("AS_DataRequest", a, 2);
        return dataRequest(argumentText(a[0]), a[1]);
    });
    const Method records = guarded(QStringLiteral("AS_GetRecords"), [this](VariantList& a) {
        requireArgs("AS_GetRecords", a, 2);
        // The second argument is the row count; the optional third, read by truthOf, asks for a
        // restart from the first row.
        return getRecords(argumentText(a[0]), a[1].toInt(), truthOf(argument(a, 2)));
    });
    addMethod(QStringLiteral("AS_DataRequest"), request);
    addMethod(QStringLiteral("AS_GetRecords"), records);
    // An opening's two in one call: over the network one round trip, not two.
    addMethod(QLatin1String(kOpenRecordsMember), [this, request, records](VariantList& a) {
        requireArgs(QLatin1String(kOpenRecordsMember), a, 3);
        return openRecords(request, records, a);
    });
    add("AS_ApplyUpdates", [this](VariantList& a) {
        requireArgs("AS_ApplyUpdates", a, 2);
        // A missing or null maxErrors is passed as 0.
        const Variant& maxErrors = argument(a, 2);
        return applyUpdates(argumentText(a[0]), a[1], maxErrors.isEmptyOrNull() ? 0 : maxErrors.toInt(),
                            checkedApplyId(argument(a, 3)));
    });
    add("Connect", [this](VariantList& a) {
        requireArgs("Connect", a, 1);
        return connect(a[0]);
    });
    add("SvrData", [this](VariantList&) {
        requireLogin();
        return Variant(systemData(db(), m_login));
    });
    add("Whatis", [this](VariantList& a) {
        requireArgs("Whatis", a, 1);
        return whatIs(argumentText(a[0]));
    });
    // Answers 0 before the main provider has an open cursor.
    add("GetRecCount", [this](VariantList&) {
        requireLogin();
        std::shared_ptr<ProviderState> main = m_providers.value(QString::fromLatin1(kMainProvider));
        if (!main || !main->cursor) return Variant(0);
        // Clamped because the answer is an int: 3 000 000 000 rows give 2147483647.
        return Variant(int(qMin<qint64>(main->cursor->recordCount(db()), INT32_MAX)));
    });
    add("GetBaseLimitedRecs", [this](VariantList& a) {
        requireArgs("GetBaseLimitedRecs", a, 2);
        return baseLimitedRecs(argumentText(a[0]), argumentText(a[1]));
    });
    add("SetTopRow", [this](VariantList& a) {
        requireArgs("SetTopRow", a, 1);
        // Text is trimmed and parsed, so " 25 " gives 25, and text that does not parse gives 0.
        const int limit = a[0].isText() ? argumentText(a[0]).trimmed().toInt() : a[0].toInt();
        if (limit < 0) throw DispatchError(QStringLiteral("SetTopRow: the row limit %1 is negative.").arg(limit));
        // The limit waits here until the main provider's next cursor takes it and clears it.
        m_pendingRowLimit = limit;
        return Variant();
    });
    add("LoadTable", [this](VariantList& a) {
        requireArgs("LoadTable", a, 1);
        return loadTable(a[0]);
    });
    add("InsertConTable", [this](VariantList& a) {
        requireArgs("InsertConTable", a, 1);
        return insertConTable(a[0]);
    });
    add("DeleteConTable", [this](VariantList& a) {
        requireArgs("DeleteConTable", a, 1);
        return deleteConTable(a[0]);
    });
    add("ChangeConName", [this](VariantList& a) {
        requireArgs("ChangeConName", a, 2);
        return changeConName(a[0], a[1]);
    });
    add("GetFormat", [this](VariantList& a) {
        requireArgs("GetFormat", a, 2);
        return getFormat(argumentText(a[0]), argumentText(a[1]));
    });
    add("GetRecordHistory", [this](VariantList& a) {
        requireArgs("GetRecordHistory", a, 1);
        requireLogin();
        return recordHistory(db(), m_login, mainLayout(), a[0]);
    });
    add("GetDeletedRecords", [this](VariantList& a) {
        requireArgs("GetDeletedRecords", a, 2);
        requireLogin();
        return deletedRecords(db(), m_login, mainLayout(), argumentText(a[0]), argumentText(a[1]));
    });
    // What the suite's services call (SimpleSql, TransactionSQL, user settings, attachments).
    addSuiteSqlMembers({[this](const QString& name, Method body) { addMethod(name, guarded(name, body)); },
                        [this]() -> Database& {
                            requireLogin();
                            return db();
                        },
                        [this]() -> const LoginState& { return m_login; }});
}

// The settings come from the configuration file only when none were given, and the pool is made
// once per object. The lease is borrowed once per call, and later db() calls in the same call
// reuse it until guarded's CallEnd resets it. A ConfigError from loading reaches the client as a
// DispatchError.
Database& SrvIS01S::db()
{
    if (!m_lease) {
        if (!m_pool) {
            if (!m_settings) m_settings = ServerConfig::load();
            m_pool = DatabasePool::of(*m_settings);
        }
        m_lease.emplace(m_pool->borrow());
    }
    Database& db = **m_lease;
    db.requireCurrentSchema();
    return db;
}

void SrvIS01S::requireLogin() const
{
    if (!m_login.connected) throw DispatchError(QStringLiteral("Not logged in: call Connect first."));
}

// Any spelling of a known name maps onto one canonical key, so "PVDMAIN" and "pvdMain" share one
// state; unknown names raise. A state is created on first use and lives until the next Connect. It
// sits behind a shared_ptr, so the returned reference stays valid when the hash grows.
SrvIS01S::ProviderState& SrvIS01S::provider(const QString& name)
{
    QString key;
    for (const char* known : {kMainProvider, kSchemeProvider, kColourProvider})
        if (sameName(name, known)) key = QString::fromLatin1(known);
    if (key.isEmpty()) throw DispatchError(QStringLiteral("There is no provider \"%1\".").arg(name));
    std::shared_ptr<ProviderState>& state = m_providers[key];
    if (!state) state = std::make_shared<ProviderState>();
    return *state;
}

const TableDef& SrvIS01S::mainTable()
{
    // Cached per login; Connect resets the pointer.
    if (!m_mainTable) m_mainTable = &programMainTable(db(), m_login.program);
    return *m_mainTable;
}

// The scheme provider reads DOCUS. The main and colour providers both read the main table, which
// lets coloursOfMainRows compare the two providers' tables.
const TableDef& SrvIS01S::tableOf(const QString& provider)
{
    if (sameName(provider, kSchemeProvider)) return *currentSchema().table("DOCUS");
    return mainTable();
}

ProviderLayout SrvIS01S::layoutOf(const QString& name, LayoutPurpose purpose)
{
    if (sameName(name, kSchemeProvider)) {
        // Scheme rows are limited to the creator and program set by Connect or LoadTable, and they
        // are writable.
        ProviderLayout layout = tableLayout(QString::fromLatin1(kSchemeProvider), *currentSchema().table("DOCUS"), {});
        layout.scope = {ScopeValue{"CREATOR", m_schemeUser}, ScopeValue{"PROGRAMME", m_schemeProgram}};
        layout.updatable = true;
        return layout;
    }
    if (sameName(name, kColourProvider)) {
        const TableDef& table = mainTable();
        ProviderLayout layout = tableLayout(QString::fromLatin1(kMainProvider), table, m_login.company);
        layout.name = QString::fromLatin1(kColourProvider);
        // The colour provider's rows carry only the key columns, plus the computed colour fields.
        layout.columns.clear();
        for (const QString& k : layout.keyColumns) layout.columns << table.columnIndex(k);
        layout.computed = colourFields(db(), m_login.company, m_login.program, table);
        return layout;
    }
    // A copy of the cached layout. Only writes get the audit stamps and history context, which are
    // never cached because the stamps carry the day.
    ProviderLayout layout = mainLayout();
    if (purpose == LayoutPurpose::Write) {
        stampAudit(layout);
        layout.history = historyContext();
    }
    return layout;
}

// Built once per login and cleared by Connect; only the KPVMB table gets the seven lookupField
// computed fields.
const ProviderLayout& SrvIS01S::mainLayout()
{
    if (m_mainLayout) return *m_mainLayout;
    const TableDef& table = mainTable();
    ProviderLayout layout = tableLayout(QString::fromLatin1(kMainProvider), table, m_login.company);
    if (table.name == QLatin1String("KPVMB")) {
        layout.computed = {lookupField("MB002C", 10, table, "MB002", "CMSMQ", "MQ001", "MQ002"),
                           lookupField("MB003C", 10, table, "MB003", "CMSMQ", "MQ001", "MQ002"),
                           lookupField("MB006C", 60, table, "MB006", "ACTMA", "MA001", "MA002"),
                           lookupField("MB007C", 60, table, "MB007", "ACTMA", "MA001", "MA002"),
                           lookupField("MB008C", 60, table, "MB008", "ACTMA", "MA001", "MA002"),
                           lookupField("MB009C", 60, table, "MB009", "ACTMA", "MA001", "MA002"),
                           lookupField("MB012C", 60, table, "MB012", "ACTMA", "MA001", "MA002")};
    }
    layout.updatable = true;
    attachRecordKey(layout);
    layout.rights = std::make_shared<RecordRights>(m_login);
    layout.amountRights = amountRights();
    m_mainLayout = std::move(layout);
    return *m_mainLayout;
}

// The program's amount fields the login may not write; none when it may
// write them all.
std::shared_ptr<const AmountRights> SrvIS01S::amountRights()
{
    auto rights = std::make_shared<const AmountRights>(
        m_login, amountFieldList(programValue(db(), m_login.program, QStringLiteral("M11_AMOUNT1"))),
        amountFieldList(programValue(db(), m_login.program, QStringLiteral("M11_AMOUNT2"))));
    // Null when the login may write every amount field, so unrestricted layouts carry no rights
    // object.
    return rights->allowsEverything() ? nullptr : rights;
}

// The record key the screen files attachments under.
void SrvIS01S::attachRecordKey(ProviderLayout& layout)
{
    layout.attachmentParent = m_login.program;
    layout.attachmentKeyColumns = attachmentKeyColumns(db(), m_login.program, *layout.table);
}

void SrvIS01S::stampAudit(ProviderLayout& layout) const
{
    // The dates as the screen writes them: the day.
    const QString now = compactToday();
    auto stamp = [&](QList<ScopeValue>& stamps, const char* column, const QString& value) {
        // A column is stamped only if the table has it, so a table without USR_GROUP gets no group
        // stamp. The date is the day the layout was built for the apply.
        if (layout.table->column(QLatin1String(column))) stamps << ScopeValue{QLatin1String(column), value};
    };
    stamp(layout.stampedOnInsert, "CREATOR", m_login.user);
    stamp(layout.stampedOnInsert, "USR_GROUP", m_login.userGroup);
    stamp(layout.stampedOnInsert, "CREATE_DATE", now);
    stamp(layout.stampedOnChange, "MODIFIER", m_login.user);
    stamp(layout.stampedOnChange, "MODI_DATE", now);
}

Variant SrvIS01S::getProviderNames()
{
    return Variant::array({QString::fromLatin1(kMainProvider), QString::fromLatin1(kSchemeProvider),
                           QString::fromLatin1(kColourProvider)});
}

Variant SrvIS01S::dataRequest(const QString& name, const Variant& data)
{
    requireLogin();
    ProviderState& state = provider(name);
    QString condition, order;
    // In an array, element 0 is the condition and element 1 is the order, used only when it is
    // text. Any other value is taken whole as the condition.
    if (data.isArray()) {
        condition = argumentText(element(data, 0));
        const Variant extra = element(data, 1);
        if (extra.isText()) order = argumentText(extra);
    } else {
        condition = argumentText(data);
    }
    if (isNoCondition(condition)) condition.clear();
    const TableDef& table = tableOf(name);
    // A database the server cannot use fails the request itself.
    const qx::sql::Dialect dialect = grammarDialect(db().dialect());
    // Renderings are cached per login, keyed by table, condition and order; Connect clears the
    // cache.
    std::optional<RenderedRequest> rendered = m_rendered.find(table, condition, order);
    if (!rendered) {
        // Rendered now, so that a refused text fails the request itself and
        // leaves the previous request in force.
        const SchemaCatalog catalog = clientCatalog({m_login.company, m_login.user});
        rendered.emplace();
        // Rendering goes into a local first, so a text the grammar refuses raises before the
        // provider's state is touched.
        if (!condition.isEmpty())
            rendered->condition = qx::sql::renderCondition(condition, table.name, catalog, dialect);
        if (!order.trimmed().isEmpty()) {
            rendered->order = qx::sql::renderOrderBy(order, table.name, catalog, dialect);
            splitOrderBy(rendered->order);
        }
        m_rendered.keep(table, condition, order, *rendered);
    }
    // The old cursor and resume point are dropped, so the next getRecords opens a cursor on this
    // request.
    state.condition = std::move(rendered->condition);
    state.order = std::move(rendered->order);
    state.table = &table;
    state.conditionText = condition;
    state.orderText = order;
    state.cursor.reset();
    state.resumeAt.reset();
    // Once colours have been asked for, later main cursors compute them too. A new main request
    // drops colours computed under the previous one.
    if (sameName(name, kColourProvider))
        m_coloursFollowMain = true;
    else if (sameName(name, kMainProvider))
        m_mainRowColours.reset();
    return Variant();
}

Variant SrvIS01S::getRecords(const QString& name, int count, bool reset)
{
    requireLogin();
    ProviderState& state = provider(name);
    const bool main = sameName(name, kMainProvider);
    // The colour provider first tries the colours computed with the main rows and opens its own
    // cursor only when they don't match.
    if (sameName(name, kColourProvider))
        if (std::optional<DataPacket> colours = coloursOfMainRows(state, count, reset)) return colours->toVariant();
    if (reset || !state.cursor) {
        ProviderLayout layout = layoutOf(name, LayoutPurpose::Read);
        int rowLimit = 0;
        if (main) {
            rowLimit = m_pendingRowLimit;
            m_pendingRowLimit = 0;
        } else if (layout.name == QLatin1String(kColourProvider)) {
            rowLimit = m_pendingRowLimit;
        }
        QList<OrderTerm> terms = providerOrder(state.order, layout);
        std::optional<ProviderLayout> colours;
        if (main && m_coloursFollowMain) colours = layoutOf(QString::fromLatin1(kColourProvider), LayoutPurpose::Read);
        state.cursor = std::make_unique<RecordCursor>(std::move(layout), state.condition, terms, rowLimit,
                                                      std::move(colours), state.shape);
        state.shape = state.cursor->shape();
        // Without a reset, the new cursor continues after the rows already handed out from the
        // main query's colours.
        if (!reset && state.resumeAt) state.cursor->resumeAt(*state.resumeAt);
        state.resumeAt.reset();
    }
    DataPacket packet = state.cursor->fetch(db(), count);
    // Replaced after every main fetch, so the colours always belong to the last main packet.
    if (main) m_mainRowColours = state.cursor->takeCompanionPacket();
    return packet.toVariant();
}

std::optional<DataPacket> SrvIS01S::coloursOfMainRows(ProviderState& colours, int count, bool reset)
{
    // Taken out at once, so computed colours are handed out at most once, and any mismatch below
    // discards them.
    std::optional<CompanionPacket> computed = std::exchange(m_mainRowColours, std::nullopt);
    const std::shared_ptr<ProviderState> main = m_providers.value(QString::fromLatin1(kMainProvider));
    if (!computed || !main || main->table != colours.table || main->conditionText != colours.conditionText ||
        main->orderText != colours.orderText || computed->asked != count)
        return std::nullopt;
    // Example: main fetched 100 rows from 0 with count 100, and the colour provider then asks for
    // 100 with reset. The position is 0, the same as start, so the packet is served. resumeAt
    // becomes the point after it, and a later own-cursor fetch continues at row 100. Asking for 50
    // instead gets nullopt.
    const int position = reset              ? 0
                         : colours.cursor   ? colours.cursor->delivered()
                         : colours.resumeAt ? colours.resumeAt->delivered
                                            : 0;
    if (position != computed->start) return std::nullopt;
    colours.cursor.reset();
    colours.resumeAt = computed->after;
    return std::move(computed->packet);
}

Variant SrvIS01S::applyUpdates(const QString& name, const Variant& deltaValue, int maxErrors, const QString& applyId)
{
    requireLogin();
    // Called only so an unknown provider name raises; the state itself is not used.
    provider(name);
    // The default Write purpose adds the audit stamps and, for the main provider, the history
    // context.
    const ProviderLayout layout = layoutOf(name);
    const Delta delta = Delta::fromVariant(deltaValue);
    // Changes of records another user changed since they were read, what many
    // users changing the same records mostly send, are refused before they
    // queue to write (SQLite): as the records are now, which they would still
    // be at their turn. Those that may hold are checked again as they are
    // written. Without a queue (PostgreSQL) the reads would only come on top
    // of the apply's.
    if (db().dialect() == SqlDialect::SQLite)
        if (const std::optional<ApplyResult> refused = UpdateApplier(db(), layout).refusalBeforeQueue(delta, maxErrors))
            return applyId.isEmpty()
                       ? refused->toVariant()
                       : ApplyIds(db(), m_login.company).applyOnce(applyId, [&](const ApplyTransactionHooks&) {
                             return *refused;
                         });
    Variant answer;
    QStringList removedDocuments;  // of an apply that holds, once it is committed
    bool wroteHistory = false;
    // The writer may be the connection of another session's apply, whose
    // transaction this one shares.
    db().runGroupedWrite([&](Database& writer) {
        UpdateApplier applier(writer, layout);
        auto applyWith = [&](const ApplyTransactionHooks& hooks) {
            const ApplyResult result = applier.apply(delta, maxErrors, withTestHoldBeforeCommit(hooks));
            // Documents are kept only for an apply that held. They are removed after
            // runGroupedWrite returns, so an apply rolled back removes none.
            removedDocuments = result.applied ? applier.removedDocuments() : QStringList();
            // Only main-provider layouts carry a history context; scheme and colour writes never
            // count here.
            wroteHistory = result.applied && layout.history;
            return result;
        };
        answer = applyId.isEmpty() ? applyWith({}).toVariant()
                                   : ApplyIds(writer, m_login.company).applyOnce(applyId, applyWith);
    });
    testHoldAfterCommit();
    removeUnusedDocuments(db(), removedDocuments);
    // The pending count grows by the number of records in the delta.
    if (wroteHistory) historyWritten(delta.records.size());
    if (!applyId.isEmpty()) ApplyIds(db(), m_login.company).purgeExpired();
    return answer;
}

Variant SrvIS01S::connect(const Variant& request)
{
    requireArray(request, 4, QStringLiteral("Connect"));
    LoginRequest login{argumentText(element(request, 0)), argumentText(element(request, 1)),
                       argumentText(element(request, 2)), argumentText(element(request, 3))};
    // A new login starts from nothing, whether it is accepted or not.
    m_login = LoginState{};
    m_mainTable = nullptr;
    m_mainLayout.reset();
    m_providers.clear();
    m_rendered.clear();
    m_pendingRowLimit = 0;
    m_coloursFollowMain = false;
    m_mainRowColours.reset();
    LoginState state;
    // A refusal is logged with its reason and returned as the result code, not raised.
    const ConnectResult result = checkLogin(db(), login, m_authenticatedUser, state);
    if (result != kLoginAccepted) {
        qInfo().noquote() << QStringLiteral("Connect of user '%1' to company '%2' refused: %3")
                                 .arg(login.user, login.company, connectRefusalReason(result));
        return Variant(int(result));
    }
    m_login = state;
    // Scheme scope defaults to the login's user and program until LoadTable changes it.
    m_schemeUser = state.user;
    m_schemeProgram = state.program;
    return Variant(int(result));
}

Variant SrvIS01S::whatIs(const QString& item)
{
    const QString key = item.trimmed().toUpper();
    // TODAY gives the compact date, SQLTYPE gives 0, and any other item gives an empty string.
    if (key == QLatin1String("TODAY")) return Variant(compactToday());
    // 0: the SQL Server flavoured texts of the screens and SetTopRow are understood.
    if (key == QLatin1String("SQLTYPE")) return Variant(0);
    return Variant(QString());
}

Variant SrvIS01S::baseLimitedRecs(const QString& prefix, const QString& filter)
{
    requireLogin();
    const AllowedRecords allowed = baseLimitedRecords(db(), m_login, prefix, filter);
    // Answers [count, keys joined by ';'], e.g. [2, "A;B"].
    return Variant::array({allowed.count, allowed.keys.join(';')});
}

Variant SrvIS01S::loadTable(const Variant& request)
{
    requireLogin();
    requireArray(request, 2, QStringLiteral("LoadTable"));
    const QString user = argumentText(element(request, 0)).trimmed();
    const QString program = argumentText(element(request, 1)).trimmed().toUpper();
    // The compare is case sensitive and made after trimming; the program is stored in upper case.
    if (user != m_login.user)
        throw DispatchError(QStringLiteral("LoadTable: the query schemes of user \"%1\" are not yours.").arg(user));
    m_schemeUser = user;
    m_schemeProgram = program;
    // The scheme cursor is dropped because the scope is read when a cursor is built.
    provider(QString::fromLatin1(kSchemeProvider)).cursor.reset();
    return Variant();
}

Variant SrvIS01S::insertConTable(const Variant& request)
{
    requireLogin();
    requireArray(request, 6, QStringLiteral("InsertConTable"));
    const Variant page = element(request, 5);
    SchemeContent content{argumentText(element(request, 2)), argumentText(element(request, 4)),
                          page.isText() ? argumentText(page).trimmed().toInt() : page.toInt()};
    SchemeKey key{argumentText(element(request, 0)), argumentText(element(request, 1)),
                  argumentText(element(request, 3))};
    return Variant(insertScheme(db(), m_login, key, content, truthOf(element(request, 6))));
}

Variant SrvIS01S::deleteConTable(const Variant& request)
{
    requireLogin();
    requireArray(request, 3, QStringLiteral("DeleteConTable"));
    SchemeKey key{argumentText(element(request, 0)), argumentText(element(request, 1)),
                  argumentText(element(request, 2))};
    return Variant(deleteScheme(db(), m_login, key));
}

Variant SrvIS01S::changeConName(const Variant& from, const Variant& to)
{
    requireLogin();
    requireArray(from, 3, QStringLiteral("ChangeConName"));
    requireArray(to, 3, QStringLiteral("ChangeConName"));
    SchemeKey oldKey{argumentText(element(from, 0)), argumentText(element(from, 1)), argumentText(element(from, 2))};
    SchemeKey newKey{argumentText(element(to, 0)), argumentText(element(to, 1)), argumentText(element(to, 2))};
    return Variant(renameScheme(db(), m_login, oldKey, newKey));
}

Variant SrvIS01S::getFormat(const QString& company, const QString& program)
{
    requireLogin();
    // Settings of another company are not this login's to read.
    if (company.trimmed() != m_login.company) return Variant(QString());
    // Identifiers are quoted and the company and program are bound as parameters; a program with
    // no row gives an empty string.
    const QVariant xml = db().selectValue(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 = ?")
                                              .arg(quoteIdentifier("MU002"), quoteIdentifier("QRXMU"),
                                                   quoteIdentifier("COMPANY"), quoteIdentifier("MU001")),
                                          {m_login.company, program.trimmed().toUpper()});
    return Variant(xml.isValid() ? xml.toString() : QString());
}

void registerSrvIS01S()
{
    // Objects made through the registry have no settings, so they find the database through the
    // server configuration.
    ClassRegistry::registerClass(QString::fromLatin1(kServerProgId), [] { return std::make_shared<SrvIS01S>(); });
}

}  // namespace qx::server

extern "C" qx::Dispatch* CreateSrvIS01S()
{
    // Returns a new object that the caller must manage, with settings from the server
    // configuration.
    return new qx::server::SrvIS01S();
}
