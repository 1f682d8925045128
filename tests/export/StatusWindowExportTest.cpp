// The plain export as the screens reach it: through the single-table data
// module's ExportPlain, into the installation's export folder of the login's
// user, with the status window counting the records.

#include "XlsReadBack.h"

#include "data/SingleCD.h"
#include "export/PlainExport.h"
#include "forms/dialogs/ShowStatusCF.h"
#include "forms/dialogs/ShowStatusGauge.h"
#include "forms/dialogs/StatusWindowProgress.h"
#include "forms/framework/QXDialogControls.h"
#include "forms/single/PlainExportInstall.h"
#include "lib/TempInstallation.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "settings/Brokers.h"

#include <QApplication>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qx;

namespace {

// The status window's widgets need one QApplication, made once before any test runs.
class WidgetApplication : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Static, because QApplication keeps using argc and argv for as long as it lives.
        static int argc = 1;
        static char name[] = "export_status_tests";
        static char* argv[] = {name, nullptr};
        // Made only when no application exists yet, so a second SetUp adds none.
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
};
// Registered during static initialisation; gtest takes ownership of the environment.
[[maybe_unused]] const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new WidgetApplication);

DataPacket codesPacket(int rows)
{
    DataPacket packet;
    packet.fields = {FieldDef{"MB002", FieldType::String, 8}, FieldDef{"QTY", FieldType::Integer}};
    // Record i has the code "D" followed by i, and the quantity i.
    for (int i = 0; i < rows; ++i) packet.rows << VariantList{QStringLiteral("D%1").arg(i), qint32(i)};
    return packet;
}

TEST(StatusWindowExportTest, GaugeCountsTheRecordsAndTheWindowCloses)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("c_data"));
    ScopedScriptedPresenter presenter;
    presenter->answer(mrNo);
    ClientDataSet ds(nullptr, "cdsMain");
    ds.setPacketData(codesPacket(250));

    // The progress object keeps its status window after the export, so the window can be inspected
    // below.
    StatusWindowProgress status(nullptr);
    PlainExportSettings settings;
    // No trailing slash here; the export adds the separator.
    settings.clientPath = dir.path();
    settings.userId = "CLERK";
    settings.programCode = "KPVI42";
    settings.progress = &status;
    ASSERT_TRUE(ExportPlain(ds, settings));

    TfrmShowStatus* window = status.Window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Label1->text(), PlainExportStatusText());
    // The gauge's maximum is the record count, and it ends full after one step per record.
    EXPECT_EQ(window->StatusBar->MaxValue(), 250);
    EXPECT_EQ(window->StatusBar->Progress(), 250);
    // The window is hidden once the export is done.
    EXPECT_FALSE(window->isVisible());
}

TEST(StatusWindowExportTest, DataModuleExportsIntoTheUsersFolder)
{
    // The data module takes its client path from the installation, not from a settings object.
    TempInstallation installation;
    ASSERT_TRUE(QDir(installation.path()).mkdir("c_data"));
    ScopedScriptedPresenter presenter;
    presenter->answer(mrYes);

    TBrokers brokers(nullptr);
    brokers.SetUserID("ADMIN");
    // Lower-case here; the file name below begins with "KPVI42", so the code is written
    // upper-cased.
    brokers.SetProgramCode("kpvi42");
    InstallPlainExport();  // as the single-table form does
    TdmSingle dm(nullptr);
    dm.SetBrokers(&brokers);
    dm.cdsMain->setPacketData(codesPacket(30));
    dm.cdsMain->fieldByName("MB002")->setDisplayLabel(QStringLiteral("单据性质"));

    ASSERT_TRUE(dm.ExportPlain(dm.cdsMain, nullptr, true));
    const QStringList files = QDir(installation.path() + "/c_data/ADMIN").entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    // The name is stamped with the current moment, so only its shape of fourteen digits is
    // checked.
    EXPECT_TRUE(QRegularExpression("^KPVI42_\\d{14}\\.xls$").match(files[0]).hasMatch()) << files[0].toStdString();
    const QString file = installation.path() + "/c_data/ADMIN/" + files[0];
    // Yes opens the written file once.
    ASSERT_EQ(presenter->executed().size(), 1);
    EXPECT_EQ(presenter->executed()[0], qMakePair(QStringLiteral("open"), file));

    const auto book = qxtest::readWorkbook(file);
    ASSERT_TRUE(book.ok) << book.error.toStdString();
    ASSERT_EQ(book.sheets.size(), 1);
    EXPECT_EQ(book.sheets[0].text(0, 0), QStringLiteral("单据性质"));
    // 31 rows: the label row and the 30 records, the last being D29 with 29.
    EXPECT_EQ(book.sheets[0].rows, 31);
    EXPECT_EQ(book.sheets[0].text(30, 0), "D29");
    EXPECT_EQ(book.sheets[0].at(30, 1).value.toDouble(), 29.0);
}

}  // namespace
