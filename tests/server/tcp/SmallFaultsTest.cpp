// Smaller faults a hostile client could reach over TCP: placeholders that
// would overflow, NUL inside texts, attachments just over their limit. Each
// is refused with a clear message that shows nothing of the driver, and
// nothing stored changes.

#include "RealServerDaemon.h"
#include "server/ServerTestSupport.h"

#include "core/SuiteSql.h"
#include "platform/wire/SocketConnection.h"

using namespace qx;
using namespace qx::server;
using namespace qx::server::test;

namespace {

class SmallFaults : public ServedOverTcp {
protected:
    void SetUp() override
    {
        if (setUpDaemon()) logIn(m_clerk, "CLERK", "clerk");
    }

    QString refusal(const QString& member, const VariantList& args)
    {
        try {
            m_clerk.AppServer()->call(member, args);
        } catch (const DispatchError& e) {
            return e.message();
        }
        return QStringLiteral("<accepted>");
    }

    int attachmentRows() { return direct().selectValue("SELECT COUNT(*) FROM \"ATTACH\"").toInt(); }

    SocketConnection m_clerk;
};

TEST_P(SmallFaults, PlaceholdersBeyondTheirBoundAreRefused)
{
    for (const char* placeholder : {"{2147483647}", "{99999999999999999999999}", "{1000}", "{2147483647+}"}) {
        SCOPED_TRACE(placeholder);
        const QString formula = QStringLiteral("SELECT MA002 FROM ACTMA WHERE MA001 = %1").arg(placeholder);
        const QString message = refusal("QueryUDFData", {formula, Variant::array({"1403"})});
        EXPECT_TRUE(message.contains("is beyond the 1000 related values")) << message.toStdString();
    }
    // The highest placeholder allowed is only short of values.
    EXPECT_TRUE(refusal("QueryUDFData", {"SELECT MA002 FROM ACTMA WHERE MA001 = {999}", Variant::array({"1403"})})
                    .contains("needs 1000 related values"));
}

TEST_P(SmallFaults, NulInATextIsRefusedOnEveryPath)
{
    const QString nul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    const QStringList settingsBefore = tableRows(direct(), "QRXMV");
    const QString messages[] = {
        refusal("SimpleSql", {"SELECT MA001 FROM ACTMA WHERE MA002 = '" + nul + "'", QString()}),
        refusal("SetUserSettings", {"KPVI42", "Grid", nul}),
        refusal("GetUserSettings", {"KPVI42", nul}),
    };
    for (const QString& message : messages) {
        EXPECT_TRUE(message.contains("the character NUL")) << message.toStdString();
        EXPECT_FALSE(message.contains("EXECUTE", Qt::CaseInsensitive)) << message.toStdString();
        EXPECT_FALSE(message.contains("QPSQL")) << message.toStdString();
    }
    EXPECT_EQ(tableRows(direct(), "QRXMV"), settingsBefore);
}

TEST_P(SmallFaults, AttachmentsJustOverTheLimitAreRefused)
{
    const int rowsBefore = attachmentRows();
    for (const qint64 extra : {1, 2}) {
        SCOPED_TRACE(extra);
        const QByteArray content(kMaxAttachmentBytes + extra, 'x');
        const QString message =
            refusal("StoreAttachment", {"KPVI42", "K", "F", "big.bin", QString::fromLatin1(content.toBase64())});
        EXPECT_TRUE(message.contains("is larger than 16777216 bytes")) << message.toStdString();
    }
    EXPECT_EQ(attachmentRows(), rowsBefore);
    // The limit itself passes the size check (what follows it, the record's
    // rights and the folder for the files, is not this test's).
    const QByteArray atLimit(kMaxAttachmentBytes, 'x');
    const QString message =
        refusal("StoreAttachment", {"KPVI42", "K", "F", "max.bin", QString::fromLatin1(atLimit.toBase64())});
    EXPECT_FALSE(message.contains("larger than")) << message.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, SmallFaults, ::testing::Values(Backend::SQLite, Backend::PostgreSQL), backendName);

}  // namespace
