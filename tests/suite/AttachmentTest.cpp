// Attachments of a record (AnnexC.Class1) and reading copies of documents
// (DocVaultC.DVClass1), kept by the application server.

#include "SuiteTestSupport.h"

#include "suite/AttachmentWindow.h"
#include "suite/DocVault.h"

#include "platform/core/Presenter.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTreeView>

namespace qx::suite::test {
namespace {

// Each test runs once for SQLite and once for PostgreSQL. SetUp returns early when the base set-up
// skipped or failed fatally, which leaves centre unset.
class AttachmentTest : public BackendSuiteTest {
protected:
    void SetUp() override
    {
        SuiteTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        centre = connectedWorkCenter();  // its session serves the objects made on their own
    }
    QString localFile(const QString& name, const QByteArray& content)
    {
        // The file is written into the test directory. A failed open is only recorded, and the
        // path is still returned, so later steps fail on their own.
        const QString path = m_dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }
    Variant openAnnex(const char* mode = "1")
    {
        const Variant annex = CreateOleObject("AnnexC.Class1");
        // Init takes one array: company, user, program, key values and key field names each joined
        // by "||", and the mode. Mode "1" lets the window add files, while "0" refuses them. The
        // lower-case program code is stored as KPVI42 in Parent.
        call(annex, "Init", {Variant::array({"DEMO", "ADMIN", "kpvi42", "5A||5101||5", "MB001||MB002||MB020", mode})});
        olePut(annex, "ParentHandle", 0);
        return annex;
    }
    Variant centre;
    // Reads the DocID of the ATTACH row with that file name; no match gives an empty text.
    QString docIdOf(const char* fileName)
    {
        return direct().selectValue("SELECT \"DocID\" FROM \"ATTACH\" WHERE \"FileName\" = ?", {fileName}).toString();
    }
};

TEST_P(AttachmentTest, FilesAddedInTheWindowAreKeptByTheServer)
{
    const QString report = localFile("报告.txt", "第一季度");
    const QString sheet = localFile("sheet.csv", "a,b\n1,2\n");
    // The handler runs when the window opens modally, and its return value is what ShowModal
    // returns.
    scripted().onModal([&](QWidget* w) {
        auto* window = qobject_cast<AttachmentWindow*>(w);
        EXPECT_TRUE(window->addFile(report));
        EXPECT_TRUE(window->addFile(sheet));
        EXPECT_EQ(window->listWidget()->rowCount(), 2);
        EXPECT_EQ(window->listWidget()->item(1, 1)->text(), QStringLiteral("sheet.csv"));
        return int(mrOk);
    });
    EXPECT_EQ(call(openAnnex(), "ShowModal"), Variant(int(mrOk)));

    // Parent comes back in upper case, SeqNo counts from 1 per record, and CREATOR and USR_GROUP
    // (G01) are filled from the session.
    const QList<QVariantList> rows = direct().selectRows(
        "SELECT \"Parent\", \"KeyValues\", \"CompanyID\", \"SeqNo\", \"UserID\", \"KeyFields\", \"COMPANY\", "
        "\"CREATOR\", \"USR_GROUP\" FROM \"ATTACH\" ORDER BY \"SeqNo\"");
    ASSERT_EQ(rows.size(), 2);
    QStringList first;
    for (const QVariant& v : rows[0]) first << v.toString();
    EXPECT_EQ(first, (QStringList{"KPVI42", "5A||5101||5", "DEMO", "1", "ADMIN", "MB001||MB002||MB020", "DEMO", "ADMIN",
                                  "G01"}));
    EXPECT_EQ(rows[1][3].toInt(), 2);

    // Opened again, the window lists them; Open checks a copy out and opens it.
    scripted().onModal([&](QWidget* w) {
        auto* window = qobject_cast<AttachmentWindow*>(w);
        EXPECT_EQ(window->attachments().size(), 2);
        EXPECT_TRUE(window->openAttachment(0));
        return int(mrOk);
    });
    call(openAnnex(), "ShowModal");
    // Exactly one file was handed to the system to open. Its path is a checked-out copy under the
    // test directory's tmp that keeps the attachment's file name.
    ASSERT_EQ(scripted().executed().size(), 1);
    QFile copy(scripted().executed().first().second);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("第一季度"));
    EXPECT_EQ(QFileInfo(copy).fileName(), QStringLiteral("报告.txt"));
    EXPECT_TRUE(copy.fileName().startsWith(m_dir.filePath("tmp")));
}

TEST_P(AttachmentTest, AddingThroughTheFileDialog)
{
    const QString file = localFile("note.txt", "x");
    scripted().onModal([&](QWidget* w) {
        auto* window = qobject_cast<AttachmentWindow*>(w);
        // Registered inside the outer handler, this one serves the next modal window, the file
        // dialog that the add button opens.
        scripted().onModal([&](QWidget* dialog) {
            EXPECT_EQ(dialog->objectName(), QStringLiteral("AttachFileDialog"));
            qobject_cast<QFileDialog*>(dialog)->selectFile(file);
            return int(mrOk);
        });
        for (QPushButton* b : window->findChildren<QPushButton*>())
            if (b->text().startsWith(QStringLiteral("新增"))) b->click();
        EXPECT_EQ(window->attachments().size(), 1);
        return int(mrOk);
    });
    call(openAnnex(), "ShowModal");
    EXPECT_EQ(direct().selectValue("SELECT \"FileName\" FROM \"ATTACH\"").toString(), QStringLiteral("note.txt"));
}

// The texts a file chooser shows the person: title, labels, buttons with
// their hints, file types and column titles (not the files it lists).
QStringList chooserTexts(QFileDialog& dialog)
{
    // Collects the window title, labels, button texts and hints, file-type entries and column
    // titles. Empty strings are dropped at the end, so buttons without text or hints add nothing.
    QStringList texts{dialog.windowTitle()};
    for (const QLabel* label : dialog.findChildren<QLabel*>()) texts << label->text();
    for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
        texts << button->text() << button->toolTip();
    const auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    // The null check sits inside the loop condition, so a dialog without the type combo adds no
    // types.
    for (int i = 0; types && i < types->count(); ++i) texts << types->itemText(i);
    if (const auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView")))
        for (int c = 0; c < details->model()->columnCount(); ++c)
            texts << details->model()->headerData(c, Qt::Horizontal).toString();
    texts.removeAll(QString());
    return texts;
}

// Qt's own chooser: nothing of its English on a Chinese interface, nothing
// Chinese on an English one.
TEST_P(AttachmentTest, TheFileChooserSpeaksTheInterfaceLanguage)
{
    // The chooser's words come from the language packages linked into the client path.
    ASSERT_TRUE(QFile::link(qEnvironmentVariable("QX_TEST_SOURCE_DIR") + "/resources/lang/MultiLanguage",
                            clientPath() + "MultiLanguage"));
    static const QRegularExpression han(QStringLiteral("\\p{Han}"));
    for (int codePage : {936, 950, 437}) {
        SCOPED_TRACE(codePage);
        // Each pass rewrites the client configuration with the code page before the window opens,
        // so every window reads the new language.
        writeClientConfig(
            QStringLiteral("[CodePage]\nUICodePage=%1\n[Server Information]\nComputerName=127.0.0.1\n").arg(codePage));
        QStringList texts;
        scripted().onModal([&](QWidget* w) {
            scripted().onModal([&](QWidget* dialog) {
                dialog->show();
                texts = chooserTexts(*qobject_cast<QFileDialog*>(dialog));
                return int(mrCancel);
            });
            w->findChild<QPushButton*>(QStringLiteral("btnAdd"))->click();
            return int(mrOk);
        });
        call(openAnnex(), "ShowModal");
        // More than 15 texts shows that the dialog really built its widgets. Every text must then
        // contain a Han character on 936 and 950, and none on 437.
        EXPECT_GT(texts.size(), 15) << texts.join(" | ").toStdString();
        for (const QString& text : texts) EXPECT_EQ(text.contains(han), codePage != 437) << text.toStdString();
    }
}

TEST_P(AttachmentTest, RemovingAsksFirst)
{
    scripted().onModal([&](QWidget* w) {
        auto* window = qobject_cast<AttachmentWindow*>(w);
        window->addFile(localFile("a.txt", "a"));
        // Sets the reply to the next confirmation: cancel keeps the attachment, and ok then
        // removes it.
        scripted().answer(mrCancel);
        EXPECT_FALSE(window->removeAttachment(0));
        scripted().answer(mrOk);
        EXPECT_TRUE(window->removeAttachment(0));
        EXPECT_TRUE(window->attachments().isEmpty());
        return int(mrOk);
    });
    call(openAnnex(), "ShowModal");
    EXPECT_EQ(direct().selectValue("SELECT COUNT(*) FROM \"ATTACH\"").toInt(), 0);
    // One confirmation is asked for each of the two removal attempts.
    EXPECT_EQ(scripted().messages().size(), 2);
    EXPECT_EQ(scripted().messages().first().kind, DialogKind::Confirmation);
}

TEST_P(AttachmentTest, ReadOnlyModeOffersNoChanges)
{
    scripted().onModal([&](QWidget* w) {
        auto* window = qobject_cast<AttachmentWindow*>(w);
        // In mode "0", addFile refuses the file, and nothing reaches ATTACH.
        EXPECT_FALSE(window->addFile(localFile("a.txt", "a")));
        return int(mrCancel);
    });
    EXPECT_EQ(call(openAnnex("0"), "ShowModal"), Variant(int(mrCancel)));
    EXPECT_EQ(direct().selectValue("SELECT COUNT(*) FROM \"ATTACH\"").toInt(), 0);
}

TEST_P(AttachmentTest, FailuresAreShownNotThrown)
{
    scripted().onModal([&](QWidget* w) {
        auto* window = qobject_cast<AttachmentWindow*>(w);
        EXPECT_FALSE(window->addFile(m_dir.filePath("missing.txt")));
        EXPECT_FALSE(window->openAttachment(5));
        return int(mrOk);
    });
    call(openAnnex(), "ShowModal");
    // A missing file and an out-of-range index both return false, and together they leave exactly
    // one error message.
    ASSERT_EQ(scripted().messages().size(), 1);
    EXPECT_EQ(scripted().messages().first().kind, DialogKind::Error);
    // ShowModal without Init answers -1 instead of showing anything, while Init with a one-element
    // array throws DispatchError.
    EXPECT_EQ(call(CreateOleObject("AnnexC.Class1"), "ShowModal"), Variant(-1));  // no Init
    EXPECT_THROW(call(CreateOleObject("AnnexC.Class1"), "Init", {Variant::array({"DEMO"})}), DispatchError);
}

TEST_P(AttachmentTest, DocumentVaultChecksOutAReadingCopy)
{
    scripted().onModal([&](QWidget* w) {
        qobject_cast<AttachmentWindow*>(w)->addFile(localFile("plan.txt", "plan v1"));
        return int(mrOk);
    });
    call(openAnnex(), "ShowModal");
    const QString docId = docIdOf("plan.txt");
    ASSERT_FALSE(docId.isEmpty());

    const Variant vault = CreateOleObject("DocVaultC.DVClass1");
    // CheckOut takes user, mode, document id, version and an out slot. The argument list is passed
    // by reference, so args[4] receives the path of the copy.
    VariantList args{"ADMIN", "R", docId, "1", QString()};
    EXPECT_EQ(vault.toObject()->invoke("CheckOut", args), Variant(int(kCheckedOut)));
    QFile copy(varToStr(args[4]));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly)) << varToStr(args[4]).toStdString();
    EXPECT_EQ(copy.readAll(), QByteArray("plan v1"));

    // An unknown id and a path-like id both give kNoDocument. Mode W gives kModeRefused and leaves
    // the out slot empty.
    args = {"ADMIN", "R", "8f0c1a52-0000-4000-8000-000000000000", "1", QString()};
    EXPECT_EQ(vault.toObject()->invoke("CheckOut", args), Variant(int(kNoDocument)));
    args = {"ADMIN", "R", "../../etc/passwd", "1", QString()};
    EXPECT_EQ(vault.toObject()->invoke("CheckOut", args), Variant(int(kNoDocument)));
    args = {"ADMIN", "W", docId, "1", QString()};
    EXPECT_EQ(vault.toObject()->invoke("CheckOut", args), Variant(int(kModeRefused)));
    EXPECT_EQ(args[4], Variant(QString()));
}

// The document viewer's way: the validator gives the document key of an
// item (or of another code), the vault checks that document out.
TEST_P(AttachmentTest, DocumentOfAnItemOrCodeIsFoundAndCheckedOut)
{
    scripted().onModal([&](QWidget* w) {
        qobject_cast<AttachmentWindow*>(w)->addFile(localFile("drawing.txt", "drawing rev 1"));
        return int(mrOk);
    });
    call(openAnnex(), "ShowModal");
    const QString docId = docIdOf("drawing.txt");
    ASSERT_FALSE(docId.isEmpty());
    // Links the document to item 2001-0001 through MB028 and MB029, and to LINE-01 through MV003
    // and MV004, each with version 1.
    direct().runAffected("UPDATE \"INVMB\" SET \"MB028\" = ?, \"MB029\" = '1' WHERE \"MB001\" = '2001-0001'", {docId});
    direct().runAffected("UPDATE \"CMSMV\" SET \"MV003\" = ?, \"MV004\" = '1' WHERE \"MV001\" = 'LINE-01'", {docId});

    const Variant validator = prop(centre, "Com_Validator");
    const Variant vault = CreateOleObject("DocVaultC.DVClass1");
    for (const auto& [table, kind, code] :
         {std::tuple{"INVMB", "12", "2001-0001"}, std::tuple{"CMSMV", "07", "LINE-01"}}) {
        SCOPED_TRACE(table);
        // Table, kind code, company and codes go in, and slot 4 comes back holding the document id
        // and its version.
        VariantList query{table, kind, "DEMO", Variant::array({code}), Variant()};
        ASSERT_TRUE(validator.toObject()->invoke("CheckValue", query).toBool());
        const QStringList key = texts(query[4]);
        ASSERT_EQ(key, (QStringList{docId, "1"}));
        VariantList args{"ADMIN", "R", key[0], key[1], QString()};
        EXPECT_EQ(vault.toObject()->invoke("CheckOut", args), Variant(int(kCheckedOut)));
        QFile copy(varToStr(args[4]));
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        EXPECT_EQ(copy.readAll(), QByteArray("drawing rev 1"));
    }
}

TEST_P(AttachmentTest, DocumentsOfAnotherCompanyStayClosed)
{
    scripted().onModal([&](QWidget* w) {
        qobject_cast<AttachmentWindow*>(w)->addFile(localFile("secret.txt", "s"));
        return int(mrOk);
    });
    call(openAnnex(), "ShowModal");
    const QString docId = docIdOf("secret.txt");
    // Moving every attachment to company OTHER makes the DEMO checkout report kNoDocument, and
    // FetchAttachment through the session throws.
    direct().runAffected("UPDATE \"ATTACH\" SET \"CompanyID\" = 'OTHER'");
    const Variant vault = CreateOleObject("DocVaultC.DVClass1");
    VariantList args{"ADMIN", "R", docId, "1", QString()};
    EXPECT_EQ(vault.toObject()->invoke("CheckOut", args), Variant(int(kNoDocument)));
    EXPECT_THROW(SuiteSession::current()->call("FetchAttachment", {docId}), DispatchError);
}

// backendName turns each back end into the case name.
INSTANTIATE_TEST_SUITE_P(Backends, AttachmentTest, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         backendName);

}  // namespace
}  // namespace qx::suite::test
