// The ids of the applies the server committed, so that an apply sent again
// after its answer was lost (a daemon that died, a client that moved to
// another daemon) is answered as before instead of being applied twice. The
// rows belong to the server alone: kept for a bounded time, then purged
// along the index of their commit time.

#include "schema/Migrations.h"

namespace qx::server {

namespace {

TableDef applyIds()
{
    TableDef t;
    t.name = QStringLiteral("QX_APPLY_IDS");
    t.columns = {
        {"COMPANY", ColumnKind::Text, 10},     // the login's company
        {"APPLY_ID", ColumnKind::Text, 64},    // made by the client, one per apply
        {"COMMIT_TIME", ColumnKind::Real, 0},  // seconds since 1970 (UTC)
        {"ANSWER", ColumnKind::Memo, 0},       // the apply's answer, encoded
    };
    t.primaryKey = {"COMPANY", "APPLY_ID"};
    t.indexes << IndexDef{"QX_APPLY_IDS_TIME", {"COMMIT_TIME"}, false};
    t.serverOnly = true;
    return t;
}

}  // namespace

QList<SchemaStep> schemaApplyIdSteps()
{
    SchemaStep step;
    step.kind = SchemaStep::Kind::CreateTable;
    step.table = applyIds();
    return {step};
}

}  // namespace qx::server
