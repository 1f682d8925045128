// The base form with the suite's services: the document viewer, the
// characteristics pick, the user's settings (input settings through the
// counter service, the settings document from the server) and grid views.

#include "BaseFormFixture.h"

#include "controls/ExtPage.h"
#include "data/KnlBase.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBEdit.h"
#include "settings/Brokers.h"
#include "settings/MT_Doc.h"

#include <QFile>

namespace {

// Converts to std::string so that gtest prints the texts readably when an expectation fails.
std::string s(const QString& text)
{
    return text.toStdString();
}

TEST_F(BaseFormTest, DocumentViewerOpensTheCheckedOutFileOfTheItem)
{
    openScreen("ADMIN", fullPowerData());
    connectSuiteServices();
    // With an item field set, UpdateCommandStates shows and enables the view-document command,
    // which the plain screen keeps hidden.
    screen->SetItemFields({"cdsMain:MB001"});
    screen->UpdateCommandStates();
    EXPECT_TRUE(screen->miViewItem->isVisible());
    EXPECT_TRUE(screen->miViewItem->isEnabled());
    locate("5101");  // MB001 "5A"

    suite.calls.clear();
    // Record 5101 has MB001 "5A", so the validator reports DOC-7 V2, the vault checks it out, and
    // the presenter is asked once to open the returned path.
    EXPECT_TRUE(screen->ViewDocument());
    EXPECT_EQ(suite.calls, (QStringList{"CheckValue INVMB 12 5A", "CheckOut ADMIN R DOC-7 V2"}));
    ASSERT_EQ(presenter->executed().size(), 1);
    EXPECT_EQ(s(presenter->executed().first().first), "open");
    EXPECT_EQ(s(presenter->executed().first().second), "/docs/DOC-7.pdf");
}

TEST_F(BaseFormTest, DocumentViewerByEmployeeAndWithoutADocument)
{
    openScreen("ADMIN", fullPowerData());
    connectSuiteServices();
    // The false member switches the look-up from items (INVMB, kind 12) to employees (CMSMV, kind
    // 07), as the expected call shows.
    screen->SetItemFields({"cdsMain:MB001", false});
    locate("5201");  // MB001 "D2": the validator knows no document
    suite.calls.clear();
    // The validator knows nothing under D2, so the viewer stops after CheckValue, calls no vault
    // and opens nothing.
    EXPECT_FALSE(screen->ViewDocument());
    EXPECT_EQ(suite.calls, QStringList{"CheckValue CMSMV 07 D2"});
    EXPECT_TRUE(presenter->executed().isEmpty());
}

TEST_F(BaseFormTest, F11WritesThePickedCharacteristicOnlyWhileEditing)
{
    openScreen("ADMIN", fullPowerData());
    connectSuiteServices();
    screen->SetItemFields({"cdsMain:MB019"});
    suite.characters = QStringLiteral("红色");
    locate("5101");
    const QString before = main()->findField("MB019")->asString();

    // DoF11Key takes the key by reference and sets it to 0 once handled, which the test reads as
    // consumed.
    quint16 key = TfrmRadical::VK_F11;
    screen->DoF11Key(key, screen->edMB019);  // browsing: picked, not written
    EXPECT_EQ(key, 0);
    EXPECT_EQ(main()->findField("MB019")->asString(), before);

    ASSERT_TRUE(screen->DoEdit());
    key = TfrmRadical::VK_F11;
    screen->DoF11Key(key, screen->edMB019);
    EXPECT_EQ(s(main()->findField("MB019")->asString()), "红色");
    // Both presses asked the window for kind 2, so the window also opens in browse; only writing
    // the picked value depends on editing.
    EXPECT_EQ(suite.characterKinds, (QList<int>{2, 2}));

    // A field that is no item field opens nothing.
    suite.calls.clear();
    key = TfrmRadical::VK_F11;
    screen->DoF11Key(key, screen->edMB002);
    EXPECT_TRUE(suite.calls.isEmpty());
}

TEST_F(BaseFormTest, InputSettingsComeFromTheCounterServiceWithDefaults)
{
    openScreen("ADMIN", fullPowerData());
    connectSuiteServices();
    // InputSettings001 turns focusPageOne off. InputSettings002 has no IsKeepOnAdd, so keepOnAdd
    // keeps its default of true.
    suite.userDefines["InputSettings001"] = "<Settings><IsFocusPageOne>False</IsFocusPageOne></Settings>";
    suite.userDefines["InputSettings002"] = "<Settings><Other>False</Other></Settings>";
    screen->ApplyFieldRights();
    EXPECT_FALSE(screen->EditingFlow().focusPageOne);
    EXPECT_TRUE(screen->EditingFlow().keepOnAdd);  // no such key: the default
    EXPECT_TRUE(suite.calls.contains("GetUserDefine InputSettings001"));

    // A document that does not load gives the default, and says so.
    takeMessageIds();
    // With a document that does not load, GetUserDefine hands back whatever default it is given,
    // and each of the two calls shows one E000032 naming the section.
    suite.userDefines["InputSettings002"] = "not xml at all <";
    EXPECT_TRUE(screen->GetUserDefine("InputSettings002", "IsKeepOnAdd", true));
    EXPECT_FALSE(screen->GetUserDefine("InputSettings002", "IsKeepOnAdd", false));
    EXPECT_TRUE(presenter->messageTexts().join('\n').contains("InputSettings002"))
        << s(presenter->messageTexts().join('\n'));
    EXPECT_EQ(takeMessageIds(), (QStringList{"E000032", "E000032"}));
    // Once the document loads, its value True wins over the false default.
    suite.userDefines["InputSettings002"] = "<S><IsKeepOnAdd>True</IsKeepOnAdd></S>";
    EXPECT_TRUE(screen->GetUserDefine("InputSettings002", "IsKeepOnAdd", false));
}

TEST_F(BaseFormTest, SettingsDocumentOfTheServerAppliesAndAddsRequiredFields)
{
    // The settings row is keyed by company DEMO and program KPVI42; Required -1 on edMB019 makes
    // MB019 required, and the caption entry renames tbsHead1.
    db.direct().runAffected("INSERT INTO \"QRXMU\" (\"COMPANY\", \"MU001\", \"MU002\") VALUES ('DEMO', 'KPVI42', ?)",
                            {QStringLiteral("<MT_User CompanyID=\"DEMO\" ProgID=\"KPVI42\"><Components>"
                                            "<Component ID=\"edMB019\"><Required>-1</Required></Component>"
                                            "<Component ID=\"tbsHead1\"><Caption>单别资料</Caption></Component>"
                                            "</Components></MT_User>")});
    openScreen("ADMIN", fullPowerData());
    screen->SetRequiredFields("cdsMain:MB003");
    screen->AfterFormShow();
    // MB019 is appended to the required fields already set for cdsMain instead of replacing them.
    EXPECT_EQ(s(screen->RequiredFields()), "cdsMain:MB003,MB019");
    EXPECT_EQ(s(screen->tbsHead1->Caption()), "单别资料");
    // Fetched once.
    EXPECT_EQ(screen->UserSettings(), screen->UserSettings());
}

TEST_F(BaseFormTest, NoSettingsDocumentGivesAnEmptyOne)
{
    openScreen("ADMIN", fullPowerData());
    TMT_Doc* settings = screen->UserSettings();
    ASSERT_NE(settings, nullptr);
    // With no settings row the screen still returns a document, and it marks nothing as required.
    EXPECT_TRUE(settings->SelectIDs("Components/*[Required='-1']").isEmpty());
}

TEST_F(BaseFormTest, GridViewsAreSavedPerUserAndLoadedBack)
{
    openScreen("ADMIN", fullPowerData());
    qx::Field* field = main()->findField("MB019");
    field->setDisplayWidth(33);
    // NG saves the grid view to the user's file under the grid layout folder; the width is then
    // changed so that loading has to restore 33.
    screen->NG->trigger();
    const QString file = GridLayoutFolder() + "ADMIN/KPVI42C.ugs";
    ASSERT_TRUE(QFile::exists(file));
    field->setDisplayWidth(5);
    screen->LoadGridViews();
    EXPECT_EQ(field->displayWidth(), 33);
    // The file is removed so that later tests do not load this saved width.
    QFile::remove(file);
}

TEST_F(BaseFormTest, QueryConditionIsRememberedAndReopensTheMainDataset)
{
    openScreen("ADMIN", fullPowerData());
    screen->SetQueryCondition(main(), "MB001='5A'", "MB002");
    EXPECT_EQ(s(screen->BrowseQuery().condition), "MB001='5A'");
    EXPECT_EQ(s(screen->BrowseQuery().order), "MB002");
    // The condition leaves 2 of the demo table's 4 records; the condition "All" clears it again
    // and brings back all 4.
    EXPECT_EQ(main()->recordCount(), 2);
    screen->SetQueryCondition(main(), "All", "");
    EXPECT_EQ(main()->recordCount(), 4);
}

TEST_F(BaseFormTest, ColourConditionForTheRecordNamesItsKey)
{
    openScreen("ADMIN", fullPowerData());
    locate("5102");
    EXPECT_TRUE(screen->ApplyColorConditionForRecord());
    // The condition is built from the current record's key fields, each qualified with KPVMB, and
    // the result is remembered as the browse query.
    EXPECT_EQ(s(screen->BrowseQuery().condition), "KPVMB.MB001='5A' and KPVMB.MB002='5102' and KPVMB.MB020='5'");
}

}  // namespace
