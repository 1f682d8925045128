// An apply keeps the versions it made in its own row, encoded, until they
// are filed as version and record rows after its commit: the user waits for
// one history row per apply instead of two per record. The rows of the
// earlier layout are filed already; they keep the empty defaults.

#include "schema/Migrations.h"

namespace qx::server {

QList<SchemaStep> schemaHistoryPendingSteps()
{
    TableDef applies;
    applies.name = QString::fromLatin1(kHistoryApplyTable);
    // The versions not yet filed: empty, and a count of 0, once they are.
    SchemaStep pending{SchemaStep::Kind::AddColumn, applies, ColumnDef{"PENDING", ColumnKind::Memo}, {}};
    SchemaStep count{SchemaStep::Kind::AddColumn, applies, ColumnDef{"PENDING_COUNT", ColumnKind::Integer}, {}};
    // The applies still to file, for the filing and for the readers, who
    // read them directly until then.
    SchemaStep index{
        SchemaStep::Kind::CreateIndex,
        applies,
        {},
        IndexDef{QStringLiteral("QX_HISTORY_APPLIES_PENDING"), {"PENDING_COUNT", "COMPANY", "TABLE_NAME"}, false}};
    return {pending, count, index};
}

}  // namespace qx::server
