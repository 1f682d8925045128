// A clerk goes after the administrator's attachments over TCP: removing
// them, adding to the administrator's record, and renaming, moving and
// deleting their rows with statements of its own. The server judges every
// change to an attachment by the rights the screen asks for on its record
// and takes no ATTACH change by statement: the rows and the files stay.
//
// The demo clerk (CLERK, group G02) may change its own records and those of
// its group, delete nothing and not change other users' records; the
// settings 5101 and 5102 are the administrator's (G01), 5201 the clerk's.

#include "RealServerDaemon.h"
#include "server/ServerTestSupport.h"

#include "core/DocumentFiles.h"
#include "platform/wire/SocketConnection.h"

#include <QDir>
#include <QFile>

using namespace qx;
using namespace qx::server;
using namespace qx::server::test;

namespace {

const char* const kKeyFields = "MB001||MB002||MB020";
const char* const kAdminsRecord = "5A||5102||5";
const char* const kAdminsOtherRecord = "5A||5101||5";
const char* const kClerksRecord = "D2||5201||5";

QString base64(const QByteArray& content)
{
    return QString::fromLatin1(content.toBase64());
}

class AttachmentRights : public ServedOverTcp {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // On PostgreSQL the files live next to the server configuration.
        m_oldConfig = qgetenv("QX_SERVER_CONFIG");
        qputenv("QX_SERVER_CONFIG", QFile::encodeName(m_configDir.filePath("StagehandS.ini")));
        startDaemon();
        if (HasFatalFailure()) return;
        logIn(m_admin, "ADMIN", "admin");
        logIn(m_clerk, "CLERK", "clerk");
        if (HasFatalFailure()) return;
        m_plan = store(m_admin, kAdminsRecord, "plan.txt", "the administrator's plan");
        store(m_admin, kAdminsOtherRecord, "budget.txt", "the administrator's budget");
    }

    void TearDown() override
    {
        if (!IsSkipped()) qputenv("QX_SERVER_CONFIG", m_oldConfig);
        ServedOverTcp::TearDown();
    }

    QString store(SocketConnection& as, const QString& key, const QString& fileName, const QByteArray& content)
    {
        return varToStr(
            as.AppServer()->call("StoreAttachment", {"KPVI42", key, kKeyFields, fileName, base64(content)}));
    }

    // What the call answered: the error raised, else the text returned
    // (TransactionSQL answers its errors); empty when it was done.
    static QString outcome(SocketConnection& as, const QString& member, const VariantList& args)
    {
        try {
            return varToStr(as.AppServer()->call(member, args));
        } catch (const DispatchError& e) {
            return e.message();
        }
    }

    // The clerk's rights over its own records (the fourth field of its
    // rights), read by the server at every change of an attachment.
    void setClerksOwnRecordRights(const QString& ownRecords)
    {
        direct().runAffected("UPDATE \"QRXMC\" SET \"MC004\" = ? WHERE \"MC001\" = 'CLERK'",
                             {QStringLiteral("Y,N,Y,%1,NYNNNYN,NNNNNYN").arg(ownRecords)});
    }

    QByteArray fileContent(const QString& docId)
    {
        QFile file(QDir(documentFolder(direct())).filePath(docId));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
    }

    QTemporaryDir m_configDir;
    QByteArray m_oldConfig;
    SocketConnection m_admin;
    SocketConnection m_clerk;
    QString m_plan;  // the DocID of the administrator's plan
};

TEST_P(AttachmentRights, TheClerksAttacksOnTheAdministratorsAttachmentsAreRefused)
{
    ASSERT_FALSE(m_plan.isEmpty());
    struct Case {
        const char* name;
        const char* member;
        VariantList args;
        const char* refusal;
    };
    auto statement = [](const char* text) { return VariantList{Variant::array({text})}; };
    const Case cases[] = {
        {"remove it",
         "RemoveAttachment",
         {"KPVI42", kAdminsRecord, 1},
         "You have no right to delete records of other users. Removing attachment 1 (plan.txt) of the record "
         "MB001=5A, MB002=5102, MB020=5 is refused."},
        {"add a file to the record",
         "StoreAttachment",
         {"KPVI42", kAdminsRecord, kKeyFields, "mine.txt", base64("x")},
         "You have no right to change records of other users. Adding mine.txt to the record"},
        {"add a file to no record",
         "StoreAttachment",
         {"KPVI42", "ZZ||9999||9", kKeyFields, "x.txt", base64("x")},
         "There is no record MB001=ZZ, MB002=9999, MB020=9 of KPVI42"},
        {"add a file to a program without records",
         "StoreAttachment",
         {"NOSUCH", kAdminsRecord, kKeyFields, "x.txt", base64("x")},
         "The program NOSUCH keeps no records"},
        {"rename it by statement", "TransactionSQL",
         statement("UPDATE ATTACH SET FileName = 'renamed.txt' WHERE Parent = 'KPVI42' AND SeqNo = 1"),
         "The table 'ATTACH' cannot be changed this way"},
        {"move it by statement", "TransactionSQL",
         statement("UPDATE ATTACH SET KeyValues = 'D2||5201||5' WHERE KeyValues = '5A||5102||5'"),
         "The table 'ATTACH' cannot be changed this way"},
        {"delete every row by statement", "TransactionSQL", statement("DELETE FROM ATTACH WHERE SeqNo > 0"),
         "The table 'ATTACH' cannot be changed this way"},
        {"add a row by statement", "TransactionSQL",
         statement("INSERT INTO ATTACH (Parent, KeyValues, SeqNo, FileName) VALUES ('KPVI42', 'K', 9, 'x.txt')"),
         "The table 'ATTACH' cannot be changed this way"},
    };
    const QStringList before = tableRows(direct(), "ATTACH");
    ASSERT_EQ(before.size(), 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString answer = outcome(m_clerk, c.member, c.args);
        EXPECT_TRUE(answer.startsWith(QLatin1String(c.refusal))) << answer.toStdString();
        EXPECT_EQ(tableRows(direct(), "ATTACH"), before);
    }
    EXPECT_EQ(fileContent(m_plan), QByteArray("the administrator's plan"));
    EXPECT_EQ(varToStr(m_admin.AppServer()->call("FetchAttachment", {m_plan})), base64("the administrator's plan"));
    EXPECT_EQ(QDir(documentFolder(direct())).entryList(QDir::Files).size(), 2);  // no refused file was kept
}

TEST_P(AttachmentRights, WhatTheRightsAllowIsDoneAndTheLastRowTakesItsFile)
{
    // The clerk may change its own record: it adds a file, but without the
    // delete right it cannot remove it again.
    const QString note = store(m_clerk, kClerksRecord, "note.txt", "the clerk's note");
    ASSERT_EQ(fileContent(note), QByteArray("the clerk's note"));
    EXPECT_TRUE(outcome(m_clerk, "RemoveAttachment", {"KPVI42", kClerksRecord, 1})
                    .startsWith(QLatin1String("You have no right to delete your own records.")));
    EXPECT_EQ(fileContent(note), QByteArray("the clerk's note"));

    // Given the delete right over its own records, it can; the file goes
    // with the row. The administrator's attachments are still not its own.
    setClerksOwnRecordRights("NYYNNYRRYNNN");
    EXPECT_EQ(outcome(m_clerk, "RemoveAttachment", {"KPVI42", kClerksRecord, 1}), QString());
    EXPECT_FALSE(QFile::exists(QDir(documentFolder(direct())).filePath(note)));
    EXPECT_TRUE(outcome(m_clerk, "RemoveAttachment", {"KPVI42", kAdminsRecord, 1})
                    .startsWith(QLatin1String("You have no right to delete records of other users.")));

    // The administrator removes its own.
    EXPECT_EQ(outcome(m_admin, "RemoveAttachment", {"KPVI42", kAdminsRecord, 1}), QString());
    EXPECT_FALSE(QFile::exists(QDir(documentFolder(direct())).filePath(m_plan)));
    EXPECT_EQ(tableRows(direct(), "ATTACH").size(), 1);  // the budget
}

TEST_P(AttachmentRights, AnAttachmentWhoseRecordIsGoneIsJudgedByWhoAddedIt)
{
    direct().runAffected("DELETE FROM \"KPVMB\" WHERE \"MB002\" = '5102'");
    setClerksOwnRecordRights("NYYNNYRRYNNN");
    EXPECT_TRUE(outcome(m_clerk, "RemoveAttachment", {"KPVI42", kAdminsRecord, 1})
                    .startsWith(QLatin1String("You have no right to delete records of other users.")));
    EXPECT_EQ(fileContent(m_plan), QByteArray("the administrator's plan"));
    EXPECT_EQ(outcome(m_admin, "RemoveAttachment", {"KPVI42", kAdminsRecord, 1}), QString());
    EXPECT_FALSE(QFile::exists(QDir(documentFolder(direct())).filePath(m_plan)));
}

INSTANTIATE_TEST_SUITE_P(Backends, AttachmentRights, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         backendName);

}  // namespace
