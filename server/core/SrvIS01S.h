#pragma once
// The application server object "SrvIS01S.Class1": one per client connection.
// It answers the providers "pvdMain" (the rows of the program's main table
// for the login's company; KPVMB), "pvdConSave" (the user's saved query
// schemes) and "pvdColor" (colour instructions of the main rows), and the
// methods the screens call by name (Connect, SvrData, Whatis, GetRecCount,
// GetBaseLimitedRecs, SetTopRow, LoadTable, InsertConTable, DeleteConTable,
// ChangeConName, GetFormat).
//
// Everything that belongs to a login is kept here: the user, company and
// program, the pending row limit, the open queries of the providers. A
// database connection is not: each call borrows one from the database's pool
// and gives it back when it returns. Client
// condition and order texts are rendered by the SQL grammar, never pasted
// into SQL. Texts arriving in code page 936 are decoded; texts leave as
// Unicode.

#include "core/DatabasePool.h"
#include "core/LoginState.h"
#include "core/ProviderLayout.h"
#include "core/RecordCursor.h"
#include "core/RecordHistory.h"
#include "core/RenderedRequests.h"
#include "platform/core/Dispatch.h"
#include "sql/SqlGrammar.h"

#include <QHash>

#include <memory>
#include <optional>

namespace qx::server {

inline const char* const kServerProgId = "SrvIS01S.Class1";

class SrvIS01S : public qx::DispatchObject {
public:
    // Without settings the database is found through the server configuration
    // (ServerConfig) on first use.
    explicit SrvIS01S(std::optional<DatabaseSettings> settings = std::nullopt);
    ~SrvIS01S() override;

    // Only this user may log in (the network daemon sets the user it has
    // authenticated). Not reachable by name.
    void restrictToUser(const QString& user) { m_authenticatedUser = user; }
    // Where the client connects from and its session, for the change
    // history (the daemon sets them). Not reachable by name.
    void setClient(const QString& address, const QString& session);
    // The history of an apply is filed after its answer went out: the
    // daemon calls answerSent() after each answer. Without it (in process)
    // it is filed in batches, the rest as the object goes. Not reachable by
    // name; never raises.
    void fileHistoryAfterAnswers() { m_fileHistoryAfterAnswer = true; }
    void answerSent();
    const LoginState& login() const { return m_login; }

private:
    struct ProviderState {
        qx::sql::BoundSql condition;  // the last data request, rendered
        qx::sql::BoundSql order;
        std::unique_ptr<RecordCursor> cursor;
        std::shared_ptr<const CursorQueryShape> shape;  // of the last cursor, for the next one
        // What was rendered, as the client sent it.
        const TableDef* table = nullptr;
        QString conditionText;
        QString orderText;
        // Rows handed out from another cursor's query: the cursor, when one
        // is needed, continues after them.
        std::optional<PagingPoint> resumeAt;
    };

    void registerMembers();
    // Runs a member, turning the server's own errors into DispatchError.
    Method guarded(const QString& member, Method body);

    Database& db();
    void requireLogin() const;
    ProviderState& provider(const QString& name);
    // Reading needs neither the audit stamps nor the history of a write
    // (whose stamp asks for the date).
    enum class LayoutPurpose { Read, Write };
    ProviderLayout layoutOf(const QString& provider, LayoutPurpose purpose = LayoutPurpose::Write);
    const ProviderLayout& mainLayout();
    // The audit columns of the main table, written from the login.
    void stampAudit(ProviderLayout& layout) const;
    void attachRecordKey(ProviderLayout& layout);
    std::shared_ptr<const AmountRights> amountRights();
    const TableDef& mainTable();
    const TableDef& tableOf(const QString& provider);

    Variant getProviderNames();
    Variant dataRequest(const QString& provider, const Variant& data);
    Variant getRecords(const QString& provider, int count, bool reset);
    // The colours of the main rows just delivered, when the colour provider
    // asks for exactly those rows under the same request.
    std::optional<DataPacket> coloursOfMainRows(ProviderState& colours, int count, bool reset);
    // With an apply id, an apply sent again gets its first answer (ApplyIds).
    Variant applyUpdates(const QString& provider, const Variant& delta, int maxErrors, const QString& applyId);
    Variant connect(const Variant& request);
    Variant whatIs(const QString& item);
    Variant baseLimitedRecs(const QString& prefix, const QString& filter);
    Variant loadTable(const Variant& request);
    Variant insertConTable(const Variant& request);
    Variant deleteConTable(const Variant& request);
    Variant changeConName(const Variant& from, const Variant& to);
    Variant getFormat(const QString& company, const QString& program);
    std::shared_ptr<const HistoryContext> historyContext() const;
    // After an apply that wrote the history of `versions` records: files it
    // now, after the answer, or with later ones.
    void historyWritten(qint64 versions);
    void fileHistoryOnOwnConnection();

    std::optional<DatabaseSettings> m_settings;
    std::shared_ptr<DatabasePool> m_pool;
    std::optional<DatabasePool::Lease> m_lease;  // during a call
    QString m_authenticatedUser;
    QString m_clientAddress;
    QString m_sessionId;
    bool m_fileHistoryAfterAnswer = false;
    bool m_historyToFile = false;
    qint64 m_versionsPending = 0;  // written since the last filing
    LoginState m_login;
    const TableDef* m_mainTable = nullptr;  // of the login's program
    // The main provider's layout but for the audit stamps (they carry the
    // day): made once per login, since every open and apply needs it.
    std::optional<ProviderLayout> m_mainLayout;
    QString m_schemeUser;
    QString m_schemeProgram;
    int m_pendingRowLimit = 0;
    QHash<QString, std::shared_ptr<ProviderState>> m_providers;  // by provider name
    RenderedRequests m_rendered;                                 // of this login
    // Once the screen asked for colours, the main query computes them for
    // its rows; they are handed out if the colour provider's next packet is
    // those rows and no other member ran in between.
    bool m_coloursFollowMain = false;
    std::optional<CompanionPacket> m_mainRowColours;
};

// Makes "SrvIS01S.Class1" creatable in this process (database from the
// server configuration).
void registerSrvIS01S();

}  // namespace qx::server

// The factory named in the registry file: Factory=CreateSrvIS01S.
extern "C" qx::Dispatch* CreateSrvIS01S();
