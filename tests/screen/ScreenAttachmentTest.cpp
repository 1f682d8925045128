// Attachments on the voucher-setting screen: the 附件 command opens the
// attachment window of the current record, and deleting a record takes its
// attachments with it, in the transaction of the delete.

#include "ScreenSession.h"

#include "platform/core/Component.h"
#include "platform/dataset/ClientDataSet.h"
#include "suite/AttachmentWindow.h"

#include <QLabel>
#include <QStatusBar>

#include <QAction>
#include <QFile>

namespace {

class ScreenAttachment : public ScreenSession {
protected:
    // The record key the screen files attachments under.
    QString currentKey() const
    {
        return QStringList{fieldText("MB001"), fieldText("MB002"), fieldText("MB020")}.join(QStringLiteral("||"));
    }
    void showRecord(const char* type)
    {
        ASSERT_TRUE(mainData().locate(QStringLiteral("MB002"), qx::Variant(QString::fromLatin1(type)), {}));
        processEvents();
    }
    QAction* attachmentCommand() const
    {
        return qobject_cast<QAction*>(qx::findComponent(form, QStringLiteral("miAttachments")));
    }
    // Opens the current record's attachment window and adds a file there.
    void attach(const QString& fileName, const QByteArray& content)
    {
        const QString path = runtime.filePath(fileName);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        presenter->onModal([&](QWidget* w) {
            auto* window = qobject_cast<qx::suite::AttachmentWindow*>(w);
            EXPECT_NE(window, nullptr);
            if (window) {
                EXPECT_TRUE(window->addFile(path));
            }
            return int(qx::mrOk);
        });
        attachmentCommand()->trigger();
    }
    // The file names the attachment window lists when opened now.
    QStringList shownAttachments()
    {
        QStringList names;
        presenter->onModal([&](QWidget* w) {
            if (auto* window = qobject_cast<qx::suite::AttachmentWindow*>(w))
                for (const qx::suite::AttachmentInfo& info : window->attachments()) names << info.fileName;
            return int(qx::mrOk);
        });
        attachmentCommand()->trigger();
        return names;
    }
    // The files the server keeps for a record's attachments.
    QStringList documentFiles(const QString& key) const
    {
        QStringList files;
        for (const QString& docId : attachmentRows(key, QStringLiteral("DocID")))
            files << runtime.filePath(QStringLiteral("server/Documents/") + docId);
        return files;
    }
    QStringList attachmentRows(const QString& key, const QString& column = QStringLiteral("FileName")) const
    {
        QString quoted = key;
        quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
        return sqlRows(QStringLiteral("SELECT \"%1\" FROM \"ATTACH\" WHERE \"Parent\" = 'KPVI42' AND "
                                      "\"CompanyID\" = 'DEMO' AND \"KeyValues\" = '%2' ORDER BY \"SeqNo\"")
                           .arg(column, quoted));
    }
};

TEST_F(ScreenAttachment, TheCommandOpensTheCurrentRecordsAttachments)
{
    prepareRuntime(QStringLiteral("936"));
    openScreen();
    ASSERT_NE(form, nullptr);
    QAction* command = attachmentCommand();
    ASSERT_NE(command, nullptr);
    EXPECT_TRUE(command->isVisible());

    showRecord("5101");
    ASSERT_TRUE(command->isEnabled());
    const QString key = currentKey();
    attach(QStringLiteral("入库说明.txt"), "5101");
    EXPECT_EQ(attachmentRows(key), QStringList{QStringLiteral("入库说明.txt")});
    EXPECT_EQ(sqlRows(QStringLiteral("SELECT \"KeyFields\" FROM \"ATTACH\"")),
              QStringList{QStringLiteral("MB001||MB002||MB020")});

    // The command is checked and the status bar says so while a record
    // with attachments is shown.
    auto* status = form->findChild<QStatusBar*>(QStringLiteral("Status"));
    ASSERT_NE(status, nullptr);
    auto* mark = status->findChild<QLabel*>(QStringLiteral("Panel1"));
    ASSERT_NE(mark, nullptr);
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(command->isChecked());
    EXPECT_EQ(mark->text(), QStringLiteral("本资料有附件"));

    // Another record has none of them; the first shows its own again.
    showRecord("5102");
    EXPECT_FALSE(command->isChecked());
    EXPECT_TRUE(mark->text().isEmpty());
    EXPECT_TRUE(shownAttachments().isEmpty());
    showRecord("5101");
    EXPECT_TRUE(command->isChecked());
    EXPECT_EQ(shownAttachments(), QStringList{QStringLiteral("入库说明.txt")});
    EXPECT_EQ(presenter->modalWindows().size(), 3);

    // While adding there is no record to attach to.
    press(Qt::Key_F5);
    EXPECT_FALSE(command->isEnabled());
    const qsizetype shown = presenter->modalWindows().size();
    command->trigger();
    EXPECT_EQ(presenter->modalWindows().size(), shown);
}

TEST_F(ScreenAttachment, DeletingARecordRemovesItsAttachmentsWithIt)
{
    prepareRuntime(QStringLiteral("936"));
    // A key holding a quote must stay one value all the way.
    execSql({{QStringLiteral("UPDATE \"KPVMB\" SET \"MB020\" = ? WHERE \"MB002\" = '5101'"), {QStringLiteral("'")}}});
    openScreen();
    ASSERT_NE(form, nullptr);
    showRecord("5101");
    const QString deletedKey = currentKey();
    ASSERT_TRUE(deletedKey.endsWith(QStringLiteral("||'")));
    attach(QStringLiteral("a.txt"), "a");
    attach(QStringLiteral("b.txt"), "b");
    EXPECT_EQ(shownAttachments(), (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
    showRecord("5102");
    const QString keptKey = currentKey();
    attach(QStringLiteral("kept.txt"), "k");
    ASSERT_EQ(attachmentRows(deletedKey).size(), 2);
    const QStringList deletedFiles = documentFiles(deletedKey);
    const QStringList keptFiles = documentFiles(keptKey);
    for (const QString& file : deletedFiles + keptFiles) ASSERT_TRUE(QFile::exists(file)) << file.toStdString();

    // A delete the server refuses (changed by someone else meanwhile)
    // leaves the record's attachments where they were.
    showRecord("5101");
    execSql({{QStringLiteral("UPDATE \"KPVMB\" SET \"FLAG\" = \"FLAG\" + 1 WHERE \"MB002\" = '5101'"), {}}});
    presenter->answer(qx::mrOk);
    press(Qt::Key_F8);
    EXPECT_FALSE(storedSetting(QStringLiteral("5101")).isEmpty());
    EXPECT_EQ(attachmentRows(deletedKey).size(), 2);
    for (const QString& file : deletedFiles) EXPECT_TRUE(QFile::exists(file)) << file.toStdString();

    // Deleted, the record's attachments are gone; another record keeps its own.
    ASSERT_TRUE(mainData().isActive());
    execSql({{QStringLiteral("UPDATE \"KPVMB\" SET \"FLAG\" = \"FLAG\" - 1 WHERE \"MB002\" = '5101'"), {}}});
    showRecord("5101");
    presenter->answer(qx::mrOk);
    press(Qt::Key_F8);
    ASSERT_TRUE(storedSetting(QStringLiteral("5101")).isEmpty()) << messageTexts().join('\n').toStdString();
    EXPECT_TRUE(attachmentRows(deletedKey).isEmpty());
    EXPECT_EQ(attachmentRows(keptKey), QStringList{QStringLiteral("kept.txt")});
    // Their files go too, once no row refers to them.
    for (const QString& file : deletedFiles) EXPECT_FALSE(QFile::exists(file)) << file.toStdString();
    for (const QString& file : keptFiles) EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
}

}  // namespace
