// The server's methods called by name: login, system data, dates, saved
// query schemes, user settings documents, base-data rights, and the state
// each server object keeps for its own login.

#include "ServerTestSupport.h"

#include "core/LoginService.h"
#include "platform/core/CodePage.h"
#include "platform/core/Dispatch.h"

#include <QDate>

using namespace qx;
using namespace qx::server;
using namespace qx::server::test;

namespace {

// Each test runs once per backend, from the instantiation at the end of the file.
class Methods : public ServerTest {};

TEST_P(Methods, ConnectAcceptsKnownUsersOfTheirCompaniesOnly)
{
    // `NORIGHTS` is an active user with no company rights row. `GONE` has rights for DEMO but `N`
    // in `MA005`, and is still answered as an unknown user.
    direct().runAffected("INSERT INTO \"QRXMA\" (\"MA001\", \"MA005\") VALUES ('NORIGHTS', 'Y'), ('GONE', 'N')");
    direct().runAffected(
        "INSERT INTO \"QRXMC\" (\"MC001\", \"MC002\", \"MC003\", \"MC004\") VALUES ('GONE', 'DEMO', '*', 'Y')");
    // A company row with `N` in `MB004` is answered as an unknown company, like a company that has
    // no row.
    direct().runAffected("INSERT INTO \"QRXMB\" (\"MB001\", \"MB003\", \"MB004\") VALUES ('CLOSED', 'CLOSED', 'N')");
    // `third` must name the company's database, compared without regard to case (`demo` passes).
    // An empty one is accepted, and `OTHERDB` gives `kWrongCompanyDatabase`.
    struct Case {
        const char* user;
        const char* company;
        const char* third;
        int expected;
    };
    const Case cases[] = {
        {"ADMIN", "DEMO", "DEMO", kLoginAccepted},  {"CLERK", "DEMO", "", kLoginAccepted},
        {"ADMIN", "DEMO", "demo", kLoginAccepted},  {"NOBODY", "DEMO", "DEMO", kUnknownUser},
        {"GONE", "DEMO", "DEMO", kUnknownUser},     {"", "DEMO", "DEMO", kUnknownUser},
        {"ADMIN", "NOCO", "DEMO", kUnknownCompany}, {"ADMIN", "CLOSED", "CLOSED", kUnknownCompany},
        {"NORIGHTS", "DEMO", "DEMO", kNoAccess},    {"ADMIN", "DEMO", "OTHERDB", kWrongCompanyDatabase},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.user) + "@" + c.company);
        // A fresh server object for each case, so no login carries over from one case to the next.
        EXPECT_EQ(call(newServer(), "Connect", {loginArray(c.user, c.company, c.third)}).toInt(), c.expected);
    }
    // A connection authenticated for one user cannot log in as another.
    auto restricted = newServer();
    // Once bound to `CLERK`, the object refuses `ADMIN` with `kNotAuthenticatedUser` but still
    // accepts `CLERK` itself.
    restricted->restrictToUser("CLERK");
    EXPECT_EQ(call(restricted, "Connect", {loginArray("ADMIN")}).toInt(), kNotAuthenticatedUser);
    EXPECT_EQ(call(restricted, "Connect", {loginArray("CLERK")}).toInt(), kLoginAccepted);
    // Code-page texts are decoded.
    const Variant gbArray =
        Variant::array({Variant::fromCodePage("KPVI42", 936), Variant::fromCodePage("ADMIN", 936),
                        Variant::fromCodePage("DEMO", 936), Variant::fromCodePage("DEMO", 936), true, false});
    // Each text of the array arrives encoded in code page 936 and must be decoded before the user
    // and company are looked up.
    EXPECT_EQ(call(newServer(), "Connect", {gbArray}).toInt(), kLoginAccepted);
    // A plain string in place of the login array is a dispatch error, not a login code.
    EXPECT_THROW(call(newServer(), "Connect", {"ADMIN"}), DispatchError);
}

TEST_P(Methods, AFailedConnectEndsThePreviousLogin)
{
    auto server = loggedIn();
    // A failed `Connect` on an object already logged in leaves it with no login at all, so
    // `SvrData` then throws.
    EXPECT_NE(call(server, "Connect", {loginArray("NOBODY")}).toInt(), 0);
    EXPECT_THROW(call(server, "SvrData"), DispatchError);
}

TEST_P(Methods, SystemDataHoldsSettingsLoginAndProgramValuesOneALine)
{
    // The stored value holds both CRLF and LF breaks. In the reply they become spaces, so the
    // value stays on one `key=value` line, and the check below that every line contains `=` still
    // holds.
    direct().runAffected("INSERT INTO \"QRXMP\" (\"MP001\", \"MP002\", \"MP003\") VALUES ('KPVI42', 'D11_SELECT', ?)",
                         {"SELECT A\r\nFROM B\nWHERE 1=1"});
    const QString text = call(loggedIn("CLERK"), "SvrData").toString();
    const QStringList lines = text.split("\r\n");
    for (const QString& line : lines) EXPECT_TRUE(line.contains('=')) << line.toStdString();
    for (const char* expected :
         {"SYS001=1", "SYS002=/", "SYS150=N", "SYS151=500", "QRX002=示范公司", "USER_GROUP=G02", "GROUP_LIST='G02'",
          "POWER_DATA=Y,N,Y,NYNNNYRRYNNN,NYNNNYN,NNNNNYN", "EX_POWER=", "BaseLimited=N", "M11_TABLE=KPVMB",
          "M11_KEY=MB001,MB002,MB020", "MAX_RECORD=40", "D11_SELECT=SELECT A FROM B WHERE 1=1"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(expected))) << expected;
}

TEST_P(Methods, WhatisAnswersTheBusinessDateAndTheSqlDialect)
{
    auto server = newServer();
    // The date is read both before and after the call, so a run that crosses midnight still
    // passes.
    const QString before = QDate::currentDate().toString("yyyyMMdd");
    const QString today = call(server, "Whatis", {"TODAY"}).toString();
    const QString after = QDate::currentDate().toString("yyyyMMdd");
    EXPECT_TRUE(today == before || today == after) << today.toStdString();
    // The method name matches whatever its case (`Whatis`, `WhatIs`, `WHATIS`). `SQLTYPE` answers
    // 0 on both backends, and an unknown item answers an empty text.
    EXPECT_EQ(call(server, "WhatIs", {"SQLTYPE"}).toInt(), 0);
    EXPECT_EQ(call(server, "WHATIS", {"nothing"}).toString(), QString());
}

TEST_P(Methods, LoginStateBelongsToEachServerObject)
{
    auto admin = loggedIn("ADMIN");
    auto clerk = loggedIn("CLERK");
    auto stranger = newServer();
    EXPECT_TRUE(call(admin, "SvrData").toString().contains("USER_GROUP=G01"));
    EXPECT_TRUE(call(clerk, "SvrData").toString().contains("USER_GROUP=G02"));
    EXPECT_THROW(call(stranger, "SvrData"), DispatchError);

    // The top-row setting is held by the admin's object only, so the same open yields 1 row for
    // the admin and all 4 for the clerk.
    call(admin, "SetTopRow", {1});
    EXPECT_EQ(openProvider(clerk, "pvdMain", "").rows.size(), 4);
    EXPECT_EQ(openProvider(admin, "pvdMain", "").rows.size(), 1);
    openProvider(clerk, "pvdMain", "KPVMB.MB001 = 'D2'");
    // `GetRecCount` reports each object's own last open: the clerk's D2 filter gives 1 without
    // touching the admin's count, and the admin's next unfiltered open gives 4.
    EXPECT_EQ(call(admin, "GetRecCount").toInt(), 1);
    EXPECT_EQ(call(clerk, "GetRecCount").toInt(), 1);
    openProvider(admin, "pvdMain", "");
    EXPECT_EQ(call(admin, "GetRecCount").toInt(), 4);
    EXPECT_EQ(call(clerk, "GetRecCount").toInt(), 1);
}

TEST_P(Methods, MethodsOfALoginNeedOne)
{
    // A server object that never logged in; every method in the list must throw rather than
    // answer.
    auto server = newServer();
    const QList<std::pair<const char*, VariantList>> members = {
        {"SvrData", {}},
        {"GetRecCount", {}},
        {"GetBaseLimitedRecs", {"M11", "", 0}},
        {"LoadTable", {Variant::array({"ADMIN", "KPVI42"})}},
        {"InsertConTable", {Variant::array({"a", "ADMIN", "", "KPVI42", "x", 0, false})}},
        {"DeleteConTable", {Variant::array({"a", "ADMIN", "KPVI42"})}},
        {"ChangeConName", {Variant::array({"a", "ADMIN", "KPVI42"}), Variant::array({"b", "ADMIN", "KPVI42"})}},
        {"GetFormat", {"DEMO", "KPVI42"}},
        {"AS_ApplyUpdates", {"pvdMain", Variant(), 0}},
    };
    for (const auto& [name, args] : members) {
        SCOPED_TRACE(name);
        EXPECT_THROW(call(server, name, args), DispatchError);
    }
}

class QuerySchemes : public ServerTest {
protected:
    QString insert(const std::shared_ptr<SrvIS01S>& server, const QString& name, const QString& content, bool replace,
                   const QString& user = "ADMIN")
    {
        // A scheme is an array of name, user, a create-date text, program, content, active page 1
        // and the replace flag.
        return call(server, "InsertConTable",
                    {Variant::array({name, user, "2024/05/07 13:45:10:123", "KPVI42", content, 1, replace})})
            .toString();
    }
    DataPacket schemes(const std::shared_ptr<SrvIS01S>& server)
    {
        // The listing opens `pvdConSave` after `LoadTable` for `ADMIN` and `KPVI42`.
        call(server, "LoadTable", {Variant::array({"ADMIN", "KPVI42"})});
        return openProvider(server, "pvdConSave", "");
    }
};

TEST_P(QuerySchemes, SchemesAreStoredListedReplacedRenamedAndDeleted)
{
    auto server = loggedIn();
    // Control characters (`\a`, `\b`, CRLF) in the content must come back unchanged, as checked
    // below.
    EXPECT_EQ(insert(server, "本月", "500\aA\r\n=\r\n1\r\nAND\b", false), QString());
    EXPECT_EQ(insert(server, "全部", "0\a", false), QString());
    DataPacket packet = schemes(server);
    // Key order: by code point, 全 (U+5168) before 本 (U+672C).
    ASSERT_EQ(column(packet, "NCONDITION"), QStringList({"全部", "本月"}));
    for (const char* field : {"NCONDITION", "CREATOR", "PROGRAMME", "CREATE_DATE", "VCONDITION", "ActivePage"})
        EXPECT_GE(packet.fieldIndex(field), 0) << field;
    const int row = column(packet, "NCONDITION").indexOf("本月");
    EXPECT_EQ(column(packet, "VCONDITION")[row], QString("500\aA\r\n=\r\n1\r\nAND\b"));
    // The create date comes back with its separators removed, 17 digits in all.
    EXPECT_EQ(column(packet, "CREATE_DATE")[row], QString("20240507134510123"));
    EXPECT_EQ(column(packet, "ActivePage")[row], QString("1"));
    const QStringList keyFields = {"NCONDITION", "CREATOR", "PROGRAMME"};
    // Name, creator and program together make up the key of a scheme row.
    for (const QString& k : keyFields) EXPECT_TRUE(packet.fields[packet.fieldIndex(k)].inKey) << k.toStdString();

    // Saving under an existing name fails unless the replace flag is set; then it overwrites the
    // scheme.
    EXPECT_FALSE(insert(server, "本月", "other", false).isEmpty());
    EXPECT_EQ(insert(server, "本月", "replaced", true), QString());
    packet = schemes(server);
    EXPECT_TRUE(column(packet, "VCONDITION").contains("replaced"));

    const Variant oldKey = Variant::array({"本月", "ADMIN", "KPVI42"});
    // A rename onto an existing name fails, as does one to 21 characters. Twenty CJK characters
    // pass, so the limit counts characters, not bytes.
    EXPECT_FALSE(
        call(server, "ChangeConName", {oldKey, Variant::array({"全部", "ADMIN", "KPVI42"})}).toString().isEmpty());
    EXPECT_FALSE(call(server, "ChangeConName", {oldKey, Variant::array({QString(21, 'x'), "ADMIN", "KPVI42"})})
                     .toString()
                     .isEmpty());
    EXPECT_EQ(call(server, "ChangeConName", {oldKey, Variant::array({QString(20, QChar(0x540D)), "ADMIN", "KPVI42"})})
                  .toString(),
              QString());
    EXPECT_TRUE(column(schemes(server), "NCONDITION").contains(QString(20, QChar(0x540D))));

    EXPECT_EQ(call(server, "DeleteConTable", {Variant::array({"全部", "ADMIN", "KPVI42"})}).toString(), QString());
    // Deleting the same scheme a second time reports an error, leaving only the renamed scheme.
    EXPECT_FALSE(call(server, "DeleteConTable", {Variant::array({"全部", "ADMIN", "KPVI42"})}).toString().isEmpty());
    EXPECT_EQ(schemes(server).rows.size(), 1);
}

TEST_P(QuerySchemes, SchemesOfOtherUsersAreOutOfReach)
{
    auto clerk = loggedIn("CLERK");
    // The clerk saves with an empty create-date text, and that is accepted.
    EXPECT_EQ(
        call(clerk, "InsertConTable", {Variant::array({"mine", "CLERK", "", "KPVI42", "c", 0, false})}).toString(),
        QString());
    auto admin = loggedIn();
    EXPECT_TRUE(schemes(admin).rows.isEmpty());
    // The admin can neither save nor delete a scheme in the clerk's name, and `LoadTable` for the
    // clerk throws.
    EXPECT_FALSE(insert(admin, "theirs", "x", false, "CLERK").isEmpty());
    EXPECT_FALSE(call(admin, "DeleteConTable", {Variant::array({"mine", "CLERK", "KPVI42"})}).toString().isEmpty());
    EXPECT_THROW(call(admin, "LoadTable", {Variant::array({"CLERK", "KPVI42"})}), DispatchError);
    // A name of spaces only is refused.
    EXPECT_FALSE(insert(admin, "   ", "x", false).isEmpty());
    // Only the clerk's scheme reached `DOCUS`, so none of the refused calls stored anything.
    EXPECT_EQ(direct().selectValue("SELECT COUNT(*) FROM \"DOCUS\"").toInt(), 1);
}

TEST_P(Methods, GetFormatAnswersTheCompanysSettingsDocument)
{
    const QString xml = "<?xml version=\"1.0\"?><MT_User CompanyID=\"DEMO\" ProgID=\"KPVI42\"><Components/></MT_User>";
    direct().runAffected("INSERT INTO \"QRXMU\" (\"COMPANY\", \"MU001\", \"MU002\") VALUES ('DEMO', 'KPVI42', ?)",
                         {xml});
    auto server = loggedIn();
    // The program id matches without regard to case; another program or company answers an empty
    // text.
    EXPECT_EQ(call(server, "GetFormat", {"DEMO", "kpvi42"}).toString(), xml);
    EXPECT_EQ(call(server, "GetFormat", {"DEMO", "KPVI99"}).toString(), QString());
    EXPECT_EQ(call(server, "GetFormat", {"OTHER", "KPVI42"}).toString(), QString());
}

TEST_P(Methods, BaseDataRightsLimitOnlyLimitedUsers)
{
    auto admin = loggedIn();
    // The answer is a count and the matching keys, separated by `;`, with the parts of each key
    // joined by `-`. The admin has no limits, so both `5A` rows come back.
    Variant all = call(admin, "GetBaseLimitedRecs", {"M11", "KPVMB.MB001 = '5A'", 2});
    EXPECT_EQ(all[0].toInt(), 2);
    EXPECT_EQ(all[1].toString(), QString("5A-5101-5;5A-5102-5"));

    // `Y` in `MC006` makes the clerk a limited user, whose reachable keys are then only those
    // listed in `QRXMD`, here `5A-5102-5`.
    direct().runAffected("UPDATE \"QRXMC\" SET \"MC006\" = 'Y' WHERE \"MC001\" = 'CLERK'");
    direct().runAffected(
        "INSERT INTO \"QRXMD\" (\"MD001\", \"MD002\", \"MD003\", \"MD004\") VALUES ('CLERK', 'DEMO', 'M11', "
        "'5A-5102-5')");
    auto clerk = loggedIn("CLERK");
    Variant limited = call(clerk, "GetBaseLimitedRecs", {"M11", "KPVMB.MB001 = '5A'", 2});
    EXPECT_EQ(limited[0].toInt(), 1);
    EXPECT_EQ(limited[1].toString(), QString("5A-5102-5"));
    // No key is granted for D2, so the count is 0.
    EXPECT_EQ(call(clerk, "GetBaseLimitedRecs", {"M11", "KPVMB.MB001 = 'D2'", 1})[0].toInt(), 0);
    // An unknown table code throws, and so does a filter carrying a second statement, instead of
    // that statement being run.
    EXPECT_THROW(call(clerk, "GetBaseLimitedRecs", {"X99", "", 0}), DispatchError);
    EXPECT_THROW(call(clerk, "GetBaseLimitedRecs", {"M11", "1=1; DELETE FROM KPVMB", 0}), DispatchError);
}

// Both suites run on SQLite and on PostgreSQL, each instance named by `backendName`.
INSTANTIATE_TEST_SUITE_P(Backends, Methods, ::testing::Values(Backend::SQLite, Backend::PostgreSQL), backendName);
INSTANTIATE_TEST_SUITE_P(Backends, QuerySchemes, ::testing::Values(Backend::SQLite, Backend::PostgreSQL), backendName);

}  // namespace
