// Reading the import text of start mode 11.

#include "forms/single/ImportText.h"

#include <gtest/gtest.h>

namespace {

TEST(ImportText, RecordsWithHeadAndBodyRows)
{
    // The head and body field lists come from the dataimport attributes, split on "|" and trimmed,
    // so " MB003" becomes MB003.
    const ImportText text = ParseImportText(
        QStringLiteral("<?xml version=\"1.0\"?><root><dataimport headfields=\"MB002| MB003\" bodyfields=\"TB001\">"
                       "<r><head><row MB002=\"A01\" MB003=\"采购单\" OTHER=\"x\"/></head></r>"
                       "<!-- a comment is no record -->"
                       "<r><head><row MB002=\"A02\"/></head><body><row TB001=\"1\"/><row TB001=\"2\"/></body></r>"
                       "</dataimport></root>"));
    EXPECT_EQ(text.headFields, QStringList({"MB002", "MB003"}));
    EXPECT_EQ(text.bodyFields, QStringList({"TB001"}));
    ASSERT_EQ(text.records.size(), 2);
    // Only the fields named in headfields are read from a row, so OTHER does not appear.
    EXPECT_EQ(text.records[0].head, ImportRow({{"MB002", "A01"}, {"MB003", QStringLiteral("采购单")}}));
    EXPECT_TRUE(text.records[0].body.isEmpty());
    // A field the row does not carry is left out rather than blanked.
    EXPECT_EQ(text.records[1].head, ImportRow({{"MB002", "A02"}}));
    ASSERT_EQ(text.records[1].body.size(), 2);
    EXPECT_EQ(text.records[1].body[1], ImportRow({{"TB001", "2"}}));
    // A single record with body rows is enough for hasBodyRows to be true.
    EXPECT_TRUE(text.hasBodyRows());
}

TEST(ImportText, EmptyImportHasNoRecords)
{
    // A self-closed dataimport that names fields but holds no r elements parses to zero records.
    const ImportText text = ParseImportText(QStringLiteral("<dataimport headfields=\"MB002\"/>"));
    EXPECT_TRUE(text.records.isEmpty());
    EXPECT_FALSE(text.hasBodyRows());
}

TEST(ImportText, MalformedTextsAreRefusedWithAReason)
{
    struct Case {
        QString xml;
        QString reason;
    };
    // An unclosed root, plain text, a wrong root name and a record whose head has no row each fail
    // with an ImportTextError naming the cause. The last case names the record by its position,
    // counted from 1.
    const Case cases[] = {
        {"", "not valid XML"},
        {"<dataimport headfields=\"A\"><r><head><row A=\"1\"/></head></r>", "not valid XML"},
        {"plain text", "not valid XML"},
        {"<import><r/></import>", "no dataimport"},
        {"<dataimport headfields=\"A\"><r><head><row A=\"1\"/></head></r><r><head/></r></dataimport>", "Record 2"},
    };
    for (const Case& c : cases) {
        try {
            // A parse that returns counts as a failure. Only ImportTextError counts as a refusal,
            // and any other exception leaves the test.
            ParseImportText(c.xml);
            ADD_FAILURE() << "accepted: " << c.xml.toStdString();
        } catch (const ImportTextError& error) {
            EXPECT_TRUE(error.message().contains(c.reason)) << error.message().toStdString();
        }
    }
}

}  // namespace
