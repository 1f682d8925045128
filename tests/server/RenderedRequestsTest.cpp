// The data requests a login has rendered: found again by table and texts
// alone, the least recently used forgotten first, long texts not kept.

#include "core/RenderedRequests.h"
#include "schema/Migrations.h"

#include <gtest/gtest.h>

using namespace qx::server;

namespace {

// A request told apart only by its condition text, so a look-up shows which kept entry answered.
RenderedRequest renderedAs(const QString& sql)
{
    RenderedRequest r;
    r.condition.sql = sql;
    return r;
}

QString foundSql(RenderedRequests& requests, const TableDef& table, const QString& condition, const QString& order = {})
{
    const std::optional<RenderedRequest> found = requests.find(table, condition, order);
    return found ? found->condition.sql : QStringLiteral("<none>");
}

TEST(RenderedRequests, FoundOnlyForTheSameTableAndTexts)
{
    const TableDef& settings = *currentSchema().table("KPVMB");
    const TableDef& schemes = *currentSchema().table("DOCUS");
    RenderedRequests requests;
    requests.keep(settings, "MB001 = '5A'", "MB002", renderedAs("rendered"));
    EXPECT_EQ(foundSql(requests, settings, "MB001 = '5A'", "MB002"), "rendered");
    EXPECT_EQ(foundSql(requests, schemes, "MB001 = '5A'", "MB002"), "<none>");
    EXPECT_EQ(foundSql(requests, settings, "MB001 = '5B'", "MB002"), "<none>");
    // The order text is part of what must match: the same table and condition with no order find
    // nothing.
    EXPECT_EQ(foundSql(requests, settings, "MB001 = '5A'"), "<none>");
    requests.clear();
    EXPECT_EQ(foundSql(requests, settings, "MB001 = '5A'", "MB002"), "<none>");
}

TEST(RenderedRequests, TheLeastRecentlyUsedGoFirstAndLongTextsAreNotKept)
{
    const TableDef& settings = *currentSchema().table("KPVMB");
    RenderedRequests requests;
    const auto text = [](int i) { return QStringLiteral("MB002 = '%1'").arg(i); };
    // Fills the store to exactly kMaxEntries; text(0) is kept first and so stays least recently
    // used until it is looked up.
    for (int i = 0; i < RenderedRequests::kMaxEntries; ++i) requests.keep(settings, text(i), {}, renderedAs(text(i)));
    EXPECT_EQ(foundSql(requests, settings, text(0)), text(0));  // now the most recently used
    // One past the limit pushes out one entry, text(1), since the look-up of text(0) just made it
    // the most recently used.
    requests.keep(settings, "newcomer", {}, renderedAs("newcomer"));
    // The size stays at kMaxEntries after the newcomer.
    EXPECT_EQ(requests.size(), RenderedRequests::kMaxEntries);
    EXPECT_EQ(foundSql(requests, settings, text(1)), "<none>");
    EXPECT_EQ(foundSql(requests, settings, text(0)), text(0));
    EXPECT_EQ(foundSql(requests, settings, "newcomer"), "newcomer");

    const QString longText(RenderedRequests::kMaxTextLength + 1, QChar('x'));
    // A text one character past kMaxTextLength is refused rather than kept.
    requests.keep(settings, longText, {}, renderedAs("long"));
    EXPECT_EQ(foundSql(requests, settings, longText), "<none>");
    EXPECT_EQ(foundSql(requests, settings, text(2)), text(2));  // and nothing made room for it
}

}  // namespace
