#pragma once
// The data requests one login has rendered, by table and texts. A screen
// sends the same few conditions again and again (every refresh, every
// record it opens, its colours with the condition of its rows), and their
// rendering depends on the texts, the table and the login's catalog alone:
// parsing and binding them again would repeat the same work on every call.
// Forgotten with the login; bounded in entries and in the length of the
// texts kept, so that it holds a few kilobytes per session.

#include "schema/SchemaModel.h"
#include "sql/SqlGrammar.h"

#include <QList>

#include <optional>

namespace qx::server {

struct RenderedRequest {
    qx::sql::BoundSql condition;
    qx::sql::BoundSql order;
};

class RenderedRequests {
public:
    static constexpr int kMaxEntries = 32;
    static constexpr qsizetype kMaxTextLength = 4096;  // condition and order together; longer ones are not kept

    // The request rendered for these texts on `table`, the most recent first.
    std::optional<RenderedRequest> find(const TableDef& table, const QString& condition, const QString& order);
    void keep(const TableDef& table, const QString& condition, const QString& order, const RenderedRequest& rendered);
    void clear() { m_entries.clear(); }
    int size() const { return int(m_entries.size()); }

private:
    struct Entry {
        const TableDef* table;
        QString condition;
        QString order;
        RenderedRequest rendered;
    };
    QList<Entry> m_entries;  // the most recently used last
};

}  // namespace qx::server
