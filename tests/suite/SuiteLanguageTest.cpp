// The suite windows' texts in the interface language: packages by code
// page, the design where a package says nothing, database texts converted
// between the Chinese scripts, and look-up titles and column titles.

#include "suite/LookupCaptions.h"
#include "suite/PickWindow.h"
#include "suite/SuiteTexts.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QTableView>
#include <QTemporaryDir>

namespace qx::suite {
namespace {

class SuiteLanguage : public ::testing::Test {
protected:
    // An installation whose packages hold `packages` (file name → content)
    // in each of the three folders, configured for the code pages.
    ClientSettings installation(int uiCodePage, int dbCodePage = 936)
    {
        // Each call rewrites StagehandC.ini with the given code pages, so every case builds its
        // own settings.
        const QString ini = dir.filePath("StagehandC.ini");
        QFile f(ini);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("[CodePage]\nUICodePage=%1\nDBCodePage=%2\n").arg(uiCodePage).arg(dbCodePage).toUtf8());
        f.close();
        return ClientSettings::fromFile(dir.path(), ini);
    }
    void package(const char* folder, const char* name, const QByteArray& content)
    {
        // Packages go in MultiLanguage/<folder>/<name>.Lng under the temporary directory.
        const QString path = dir.filePath(QStringLiteral("MultiLanguage/") + folder);
        ASSERT_TRUE(QDir().mkpath(path));
        QFile f(path + QLatin1Char('/') + name + QStringLiteral(".Lng"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

    QTemporaryDir dir;
};

TEST_F(SuiteLanguage, ThePackageOfTheInterfaceCodePageElseTheDesign)
{
    package("ENG", "PickWindow", "<PickWindow><sFilter Msg=\"&amp;Filter:\"/></PickWindow>");
    package("CHT", "PickWindow", "<PickWindow><sFilter Msg=\"篩選(&amp;F):\"/></PickWindow>");
    struct Case {
        int codePage;
        const char* id;
        const char* shown;
    };
    // Code page 437 reads the ENG package and 950 reads CHT. Code page 936 has no package written,
    // so it shows the design text. An id missing from the package also falls back to the design.
    for (const Case c : {Case{437, "sFilter", "&Filter:"}, Case{950, "sFilter", "篩選(&F):"},
                         Case{936, "sFilter", "筛选(&F):"}, Case{437, "sOther", "筛选(&F):"},
                         // Without an entry a Traditional interface shows the design converted.
                         Case{950, "sOther", "篩選(&F):"}}) {
        SCOPED_TRACE(testing::Message() << c.codePage << " " << c.id);
        // A new SuiteTexts is built for each case because each one has its own code page.
        const SuiteTexts texts(QStringLiteral("PickWindow"), installation(c.codePage));
        EXPECT_EQ(texts.text(c.id, QStringLiteral("筛选(&F):")), QString::fromUtf8(c.shown));
    }
}

TEST_F(SuiteLanguage, ABrokenPackageKeepsTheDesign)
{
    package("ENG", "Broken", "<Broken><sFilter Msg=\"&amp;Filter:\"/>");
    const SuiteTexts texts(QStringLiteral("Broken"), installation(437));
    EXPECT_EQ(texts.text("sFilter", QStringLiteral("筛选(&F):")), QStringLiteral("筛选(&F):"));
}

TEST_F(SuiteLanguage, DatabaseTextsCrossBetweenTheScriptsBothWays)
{
    struct Case {
        int ui;
        int db;
        const char* stored;
        const char* shown;
    };
    // With a 950 interface and a 936 database, stored text is shown converted one way and written
    // back the other. The reverse pair converts the opposite way. Equal code pages, or an
    // interface on 437, leave the text unchanged.
    for (const Case c : {Case{950, 936, "单别名称", "單別名稱"}, Case{936, 950, "單別名稱", "单别名称"},
                         Case{936, 936, "单别名称", "单别名称"}, Case{437, 936, "单别名称", "单别名称"}}) {
        SCOPED_TRACE(testing::Message() << c.ui << "/" << c.db);
        const SuiteTexts texts(QStringLiteral("None"), installation(c.ui, c.db));
        EXPECT_EQ(texts.fromDatabase(QString::fromUtf8(c.stored)), QString::fromUtf8(c.shown));
        EXPECT_EQ(texts.toDatabase(QString::fromUtf8(c.shown)), QString::fromUtf8(c.stored));
    }
}

TEST_F(SuiteLanguage, ALookUpsTitleAndColumnsComeFromThePackage)
{
    package("ENG", "LookupWindow",
            "<LookupWindow><CMSMQ20 Msg=\"Document types\"/><CMSMQ20Columns Msg=\"Type,Type name,Nature\"/>"
            "<ACTMA09Columns Msg=\"Account\"/></LookupWindow>");
    const SuiteTexts texts(QStringLiteral("LookupWindow"), installation(437));
    // The title entry is named by the table plus the query ("CMSMQ" + "20"), and the columns entry
    // adds "Columns". The columns are split at commas, and the select is kept as designed.
    const NamedQuery types = shownLookup(*findLookupQuery("CMSMQ", "20"), texts);
    EXPECT_EQ(types.title, "Document types");
    EXPECT_EQ(types.captions, (QStringList{"Type", "Type name", "Nature"}));
    EXPECT_EQ(types.select, findLookupQuery("CMSMQ", "20")->select);
    // A list of the wrong length keeps the designed columns.
    const NamedQuery* accounts = findLookupQuery("ACTMA", "09");
    // ACTMA09Columns holds a single name, which does not match the designed column count.
    EXPECT_EQ(shownLookup(*accounts, texts).captions, accounts->captions);
}

TEST(PickWindowColumns, EveryColumnIsAtLeastAsWideAsItsTitle)
{
    const QStringList titles{"Type", "A rather long English column title", "Nature"};
    // The table is looked up by its object name "lstRows".
    PickWindow window(QStringLiteral("Document types"), titles, {{"5101", "x", "5A"}});
    const auto* table = window.findChild<QTableView*>(QStringLiteral("lstRows"));
    ASSERT_NE(table, nullptr);
    const QHeaderView* header = table->horizontalHeader();
    for (int c = 0; c < titles.size() - 1; ++c)  // the last column stretches
        EXPECT_GE(header->sectionSize(c), header->fontMetrics().horizontalAdvance(titles[c])) << c;
}

}  // namespace
}  // namespace qx::suite
