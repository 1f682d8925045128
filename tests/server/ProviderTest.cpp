// Record packets of the providers: fields, company scope, conditions and
// orders through the grammar, packets on demand, row limits, refused texts.

#include "ServerTestSupport.h"

#include "core/AnswerSize.h"
#include "core/ValueCodec.h"
#include "platform/core/CodePage.h"
#include "platform/core/Dispatch.h"
#include "platform/wire/OpenRecords.h"
#include "schema/Migrations.h"

#include <algorithm>
#include <functional>

using namespace qx;
using namespace qx::server;
using namespace qx::server::test;

namespace {

class Providers : public ServerTest {
protected:
    // n further settings of document nature "ZZ": types T000.., notes and
    // voucher types chosen so that orders by MB003 and MB019 are not the key order.
    void addSettings(int n)
    {
        for (int i = 0; i < n; ++i) {
            direct().runAffected(QStringLiteral("INSERT INTO \"KPVMB\" (\"COMPANY\", \"MB001\", \"MB002\", \"MB020\", "
                                                "\"MB003\", \"MB019\", \"FLAG\") "
                                                "VALUES ('DEMO', 'ZZ', ?, '5', ?, ?, 1)"),
                                 {QStringLiteral("T%1").arg(i, 3, 10, QChar('0')), QStringLiteral("V%1").arg(i % 4),
                                  QStringLiteral("note %1").arg((i * 7) % n, 3, 10, QChar('0'))});
        }
    }
};

TEST_P(Providers, PacketDescribesFieldsAndHoldsOnlyTheCompanysRows)
{
    direct().runAffected(
        "INSERT INTO \"KPVMB\" (\"COMPANY\", \"MB001\", \"MB002\", \"MB020\") VALUES ('OTHER', '5A', '5101', '5')");
    auto server = loggedIn();
    const DataPacket packet = openProvider(server, "pvdMain", "");

    EXPECT_EQ(column(packet, "MB002"), QStringList({"5101", "5102", "5201", "5301"}));
    EXPECT_EQ(column(packet, "COMPANY"), QStringList(4, "DEMO"));
    EXPECT_TRUE(packet.endOfData);
    const FieldDef& key = packet.fields[packet.fieldIndex("MB001")];
    EXPECT_TRUE(key.inKey && key.required);
    EXPECT_EQ(key.size, 2);
    EXPECT_EQ(packet.fields[packet.fieldIndex("MB019")].size, 255);
    EXPECT_EQ(packet.fields[packet.fieldIndex("FLAG")].type, FieldType::Float);
    EXPECT_EQ(packet.fields[packet.fieldIndex("UDF51")].type, FieldType::Float);
    EXPECT_FALSE(packet.fields[packet.fieldIndex("COMPANY")].inKey);
    // Names of the looked-up codes come along, read-only.
    const FieldDef& name = packet.fields[packet.fieldIndex("MB002C")];
    EXPECT_TRUE(name.readOnly);
    EXPECT_EQ(column(packet, "MB002C").first(), QString("生产入库单"));
    EXPECT_EQ(column(packet, "MB012C").first(), QString("库存商品"));
    EXPECT_EQ(column(packet, "MB007C")[1], QString());  // no account given
}

TEST_P(Providers, ConditionAndOrderRestrictAndSortTheRows)
{
    auto server = loggedIn();
    EXPECT_EQ(column(openProvider(server, "pvdMain", "KPVMB.MB001 = '5A'"), "MB002"), QStringList({"5101", "5102"}));
    EXPECT_EQ(column(openProvider(server, "pvdMain", "MB001 = '5A'", "KPVMB.MB002 desc"), "MB002"),
              QStringList({"5102", "5101"}));
    // "ALL" means no condition, as the clients send it.
    EXPECT_EQ(openProvider(server, "pvdMain", "ALL").rows.size(), 4);
    EXPECT_EQ(column(openProvider(server, "pvdMain", "KPVMB.MB007 = ''"), "MB002"), QStringList({"5102", "5301"}));
    EXPECT_EQ(column(openProvider(server, "pvdMain", "KPVMB.MB007 <> ''"), "MB002"), QStringList({"5101", "5201"}));

    // Conditions arrive converted to code page 936.
    const QByteArray gb = textToCodePageBytes("KPVMB.MB019 = '领料分录'", 936);
    call(server, "AS_DataRequest", {"pvdMain", Variant::array({Variant::fromCodePage(gb, 936), Variant()})});
    const DataPacket packet = DataPacket::fromVariant(call(server, "AS_GetRecords", {"pvdMain", -1, true}));
    EXPECT_EQ(column(packet, "MB002"), QStringList({"5201"}));
}

struct PagingCase {
    const char* order;
    int packetSize;
};

TEST_P(Providers, PacketsContinueWhereTheLastEndedInEveryOrder)
{
    addSettings(23);
    auto server = loggedIn();
    const PagingCase cases[] = {
        {"", 10},                                   // key order
        {"KPVMB.MB019 asc", 7},                     // one direction
        {"KPVMB.MB003 desc, KPVMB.MB019 desc", 4},  // one direction, two terms
        {"KPVMB.MB003 asc, KPVMB.MB019 desc", 5},   // mixed directions
        {"SUBSTRING(KPVMB.MB019, 6, 3) desc", 6},   // an expression with parameters
        {"KPVMB.MB007 asc, KPVMB.MB019 asc", 8},    // empty texts are values, not NULLs
    };
    for (const PagingCase& c : cases) {
        SCOPED_TRACE(c.order);
        const DataPacket all = openProvider(server, "pvdMain", "KPVMB.MB001 = 'ZZ'", c.order, -1);
        ASSERT_EQ(all.rows.size(), 23);
        DataPacket packet = openProvider(server, "pvdMain", "KPVMB.MB001 = 'ZZ'", c.order, c.packetSize);
        QStringList paged = column(packet, "MB002");
        int packets = 1;
        while (!packet.endOfData) {
            EXPECT_EQ(packet.rows.size(), c.packetSize);
            packet = nextPacket(server, "pvdMain", c.packetSize);
            paged << column(packet, "MB002");
            ++packets;
        }
        EXPECT_EQ(paged, column(all, "MB002"));
        EXPECT_EQ(packets, (23 + c.packetSize - 1) / c.packetSize);
        // After the end nothing more comes.
        EXPECT_TRUE(nextPacket(server, "pvdMain", c.packetSize).rows.isEmpty());
    }
    // The orders themselves are right.
    QStringList notes = column(openProvider(server, "pvdMain", "KPVMB.MB001 = 'ZZ'", "KPVMB.MB019 asc"), "MB019");
    QStringList sorted = notes;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(notes, sorted);
    const DataPacket mixed = openProvider(server, "pvdMain", "KPVMB.MB001 = 'ZZ'", "KPVMB.MB003 asc, KPVMB.MB019 desc");
    for (int i = 1; i < mixed.rows.size(); ++i) {
        const QString v0 = column(mixed, "MB003")[i - 1], v1 = column(mixed, "MB003")[i];
        EXPECT_LE(v0, v1);
        if (v0 == v1) {
            EXPECT_GT(column(mixed, "MB019")[i - 1], column(mixed, "MB019")[i]);
        }
    }
}

TEST_P(Providers, RowLimitAppliesToTheNextOpenOnly)
{
    addSettings(10);
    auto server = loggedIn();
    call(server, "SetTopRow", {3});
    DataPacket limited = openProvider(server, "pvdMain", "", {}, 2);
    EXPECT_EQ(limited.rows.size(), 2);
    EXPECT_FALSE(limited.endOfData);
    limited = nextPacket(server, "pvdMain", 2);
    EXPECT_EQ(limited.rows.size(), 1);
    EXPECT_TRUE(limited.endOfData);
    EXPECT_EQ(call(server, "GetRecCount").toInt(), 3);

    EXPECT_EQ(openProvider(server, "pvdMain", "").rows.size(), 14);
    EXPECT_EQ(call(server, "GetRecCount").toInt(), 14);
    EXPECT_THROW(call(server, "SetTopRow", {-1}), DispatchError);
}

TEST_P(Providers, RecordCountIsThatOfTheLastOpen)
{
    auto server = loggedIn();
    EXPECT_EQ(call(server, "GetRecCount").toInt(), 0);
    openProvider(server, "pvdMain", "KPVMB.MB001 = '5A'", {}, 1);
    EXPECT_EQ(call(server, "GetRecCount").toInt(), 2);
    openProvider(server, "pvdMain", "KPVMB.MB001 <> '5A'", {}, 1);
    EXPECT_EQ(call(server, "GetRecCount").toInt(), 2);
    openProvider(server, "pvdMain", "1=2", {}, 1);
    EXPECT_EQ(call(server, "GetRecCount").toInt(), 0);
}

TEST_P(Providers, RefusedTextsExecuteNothing)
{
    auto server = loggedIn();
    const QStringList before = tableRows(direct(), "KPVMB");
    const QStringList usersBefore = tableRows(direct(), "QRXMA");
    const char* conditions[] = {
        "1=1; DELETE FROM KPVMB",
        "MB001 = '5A'; DROP TABLE KPVMB",
        "MB001 = '5A' -- and more",
        "MB001 = '5A' /* comment */",
        "MB001 = '' OR 1=1) UNION SELECT MA004 FROM QRXMA --",
        "NOPE = 1",
        "QRXMA.MA004 <> ''",
        "MB001 IN (SELECT MA004 FROM QRXMA)",
        "EXEC xp_cmdshell 'dir'",
        "MB001 = '5A''; DELETE FROM KPVMB; --",
    };
    for (const char* condition : conditions) {
        SCOPED_TRACE(condition);
        EXPECT_THROW(call(server, "AS_DataRequest", {"pvdMain", Variant::array({condition, ""})}), DispatchError);
    }
    EXPECT_THROW(call(server, "AS_DataRequest", {"pvdMain", Variant::array({"", "MB001; DROP TABLE KPVMB"})}),
                 DispatchError);
    EXPECT_THROW(call(server, "AS_DataRequest", {"pvdMain", Variant::array({"", "NOPE desc"})}), DispatchError);
    // A quote inside a literal is data, not SQL.
    EXPECT_TRUE(openProvider(server, "pvdMain", "MB019 = 'x''; DELETE FROM KPVMB; --'").rows.isEmpty());

    EXPECT_EQ(tableRows(direct(), "KPVMB"), before);
    EXPECT_EQ(tableRows(direct(), "QRXMA"), usersBefore);
}

// AS_OpenRecords answers what AS_DataRequest and AS_GetRecords answer, with
// their checks and their refusals; a refused request leaves the last in force.
TEST_P(Providers, OpeningInOneCallAnswersWhatTheTwoCallsAnswer)
{
    direct().runAffected(
        "INSERT INTO \"KPVMB\" (\"COMPANY\", \"MB001\", \"MB002\", \"MB020\") VALUES ('OTHER', '5A', '5101', '5')");
    auto server = loggedIn();
    auto refusal = [&](const QString& member, const VariantList& args) {
        try {
            call(server, member, args);
        } catch (const DispatchError& e) {
            return e.message();
        }
        return QString();
    };
    const struct {
        const char* provider;
        const char* condition;
        const char* order;
        int count;
    } opened[] = {{"pvdMain", "", "", -1},
                  {"pvdColor", "KPVMB.MB001 = '5A'", "KPVMB.MB002 desc", -1},
                  {"pvdMain", "KPVMB.MB001 = '5A'", "", 1}};
    for (const auto& o : opened) {
        SCOPED_TRACE(o.condition);
        const OpenRecordsAnswer answer = OpenRecordsAnswer::fromVariant(
            call(server, kOpenRecordsMember, {o.provider, Variant::array({o.condition, o.order}), o.count}));
        ASSERT_TRUE(answer.fetched) << answer.fetchError.toStdString();
        const DataPacket inOne = DataPacket::fromVariant(answer.packet);
        const DataPacket inTwo = openProvider(server, o.provider, o.condition, o.order, o.count);
        EXPECT_EQ(inOne.fields, inTwo.fields);
        EXPECT_EQ(inOne.rows, inTwo.rows);
        EXPECT_EQ(inOne.endOfData, inTwo.endOfData);
        if (inOne.fieldIndex("COMPANY") >= 0) {
            EXPECT_EQ(column(inOne, "COMPANY"), QStringList(int(inOne.rows.size()), "DEMO"));
        }
    }

    const VariantList refused[] = {{"pvdMain", Variant::array({"NOPE = 1", ""})},
                                   {"pvdMain", Variant::array({"", "MB001; DROP TABLE KPVMB"})},
                                   {"pvdMissing", Variant::array({"", ""})}};
    for (const VariantList& args : refused) {
        const QString inTwo = refusal("AS_DataRequest", args);
        SCOPED_TRACE(inTwo.toStdString());
        EXPECT_FALSE(inTwo.isEmpty());
        EXPECT_EQ(refusal(kOpenRecordsMember, args + VariantList{-1}), inTwo);
    }
    EXPECT_FALSE(refusal(kOpenRecordsMember, {"pvdMain", Variant::array({"", ""})}).isEmpty());  // no count
    EXPECT_EQ(column(nextPacket(server, "pvdMain", -1), "MB002"), QStringList({"5102"}));        // 5A, after 5101

    // A request taken whose packet cannot be read: the answer says why.
    setMaxAnswerBytes(64);
    const OpenRecordsAnswer beyond = OpenRecordsAnswer::fromVariant(
        call(server, kOpenRecordsMember, {"pvdMain", Variant::array({"KPVMB.MB002 = '5201'", ""}), -1}));
    const QString fetchError = refusal("AS_GetRecords", {"pvdMain", -1, true});
    setMaxAnswerBytes(kDefaultMaxAnswerBytes);
    EXPECT_FALSE(beyond.fetched);
    EXPECT_FALSE(fetchError.isEmpty());
    EXPECT_EQ(beyond.fetchError, fetchError);
    const DataPacket requested = DataPacket::fromVariant(call(server, "AS_GetRecords", {"pvdMain", -1, true}));
    EXPECT_EQ(column(requested, "MB002"), QStringList({"5201"}));
}

TEST_P(Providers, ColourProviderGivesTheInstructionOfTheConditionMet)
{
    auto server = loggedIn();
    const DataPacket colours = openProvider(server, "pvdColor", "");
    EXPECT_EQ(column(colours, "MB002"), QStringList({"5101", "5102", "5201", "5301"}));
    const QString summary = "bkcolor=15132390;colorx=8388608;msg=汇总凭证";
    // The first condition a row meets gives its colours: 5301 has no credit
    // account, and is a summary voucher too.
    EXPECT_EQ(column(colours, "gdHead"), QStringList({"", summary, "", "colorx=255;bold=Y;msg=无贷方科目"}));
    EXPECT_TRUE(colours.fields[colours.fieldIndex("gdHead")].readOnly);
    EXPECT_EQ(colours.fieldIndex("MB019"), -1);
}

// A table that goes under a running server (its database restored) fails
// each read that needs it, saying which table, and nothing more: once it is
// back, the same login reads on where it was.
TEST_P(Providers, ATableGoneUnderTheServerFailsTheReadsThatNeedItAndNothingMore)
{
    auto rename = [this](const QString& from, const QString& to) {
        direct().runAffected(
            QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoteIdentifier(from), quoteIdentifier(to)));
    };
    auto expectFailureNaming = [](const QString& table, const std::function<void()>& read) {
        try {
            read();
            ADD_FAILURE() << "no error without " << table.toStdString();
        } catch (const DispatchError& e) {
            EXPECT_TRUE(e.message().startsWith("AS_GetRecords: ")) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(table)) << e.message().toStdString();
        }
    };
    auto server = loggedIn();
    EXPECT_EQ(column(openProvider(server, "pvdMain", "", {}, 2), "MB002"), QStringList({"5101", "5102"}));
    rename("KPVMB", "KPVMB_AWAY");
    expectFailureNaming("KPVMB", [&] { nextPacket(server, "pvdMain", 2); });
    rename("KPVMB_AWAY", "KPVMB");
    EXPECT_EQ(column(nextPacket(server, "pvdMain", 2), "MB002"), QStringList({"5201", "5301"}));

    // The colours' conditions, read with each open of the colours and of
    // the main rows they follow.
    rename("ADMNH", "ADMNH_AWAY");
    expectFailureNaming("ADMNH", [&] { openProvider(server, "pvdColor", ""); });
    expectFailureNaming("ADMNH", [&] { openProvider(server, "pvdMain", ""); });
    rename("ADMNH_AWAY", "ADMNH");
    EXPECT_EQ(column(openProvider(server, "pvdMain", ""), "MB002"), QStringList({"5101", "5102", "5201", "5301"}));
    EXPECT_EQ(column(openProvider(server, "pvdColor", ""), "gdHead").last(), "colorx=255;bold=Y;msg=无贷方科目");
}

// The screen asks its colours with the condition and order of its rows: the
// same texts give the same rows on either provider, and only for the table
// they were written for.
TEST_P(Providers, TheSameTextsGiveTheSameRowsOnEveryProviderOfTheirTable)
{
    auto server = loggedIn();
    const char* condition = "KPVMB.MB001 = '5A'";
    const char* order = "KPVMB.MB002 desc";
    EXPECT_EQ(column(openProvider(server, "pvdMain", condition, order), "MB002"), QStringList({"5102", "5101"}));
    EXPECT_EQ(column(openProvider(server, "pvdColor", condition, order), "MB002"), QStringList({"5102", "5101"}));
    EXPECT_EQ(column(openProvider(server, "pvdColor", condition), "MB002"), QStringList({"5101", "5102"}));
    // The scheme provider's table has no such column.
    EXPECT_THROW(call(server, "AS_DataRequest", {"pvdConSave", Variant::array({condition, ""})}), DispatchError);
    // A refused text leaves each provider's last request in force.
    EXPECT_THROW(call(server, "AS_DataRequest", {"pvdColor", Variant::array({"NOPE = 1", order})}), DispatchError);
    const DataPacket colours = DataPacket::fromVariant(call(server, "AS_GetRecords", {"pvdColor", -1, true}));
    EXPECT_EQ(column(colours, "MB002"), QStringList({"5101", "5102"}));
}

// A text names the same tables for every login, but what they hold depends
// on the login: after Connect as another user, a text is rendered for it.
TEST_P(Providers, ANewLoginRendersItsTextsForItself)
{
    direct().runAffected(
        "INSERT INTO \"DOCUS\" (\"NCONDITION\", \"CREATOR\", \"PROGRAMME\") VALUES ('mine', 'ADMIN', 'KPVI42')");
    auto server = loggedIn();
    const char* condition = "EXISTS (SELECT 1 FROM DOCUS WHERE DOCUS.NCONDITION = 'mine')";
    EXPECT_EQ(openProvider(server, "pvdMain", condition).rows.size(), 4);
    EXPECT_EQ(openProvider(server, "pvdMain", condition).rows.size(), 4);  // asked again
    ASSERT_EQ(call(server, "Connect", {loginArray("CLERK")}), Variant(0));
    EXPECT_TRUE(openProvider(server, "pvdMain", condition).rows.isEmpty());  // the scheme is not the clerk's
}

struct ColourPagingCase {
    const char* condition;
    const char* order;
    int packetSize;
};

// The colours of a packet of rows, by setting: MB002 and the instruction.
QStringList colourRows(const DataPacket& packet)
{
    QStringList rows;
    const QStringList types = column(packet, "MB002"), instructions = column(packet, "gdHead");
    for (int i = 0; i < types.size(); ++i) rows << types[i] + '=' + instructions[i];
    return rows;
}

// Once the screen asks for colours, the main query computes them along with
// its rows: the screen's packets, main then colours, give what the colour
// provider's own query gives, and a colour packet the main rows did not
// bring is read by that query, continuing where the last packet ended.
TEST_P(Providers, ColoursOfTheMainRowsAreThoseOfTheColourQueryPacketByPacket)
{
    addSettings(7);
    direct().runAffected("UPDATE \"KPVMB\" SET \"MB012\" = '' WHERE \"MB002\" IN ('T001', 'T004')");
    direct().runAffected("UPDATE \"KPVMB\" SET \"MB048\" = '2' WHERE \"MB002\" IN ('T002', 'T004', 'T005')");
    const ColourPagingCase cases[] = {
        {"", "", 3},
        {"KPVMB.MB001 = 'ZZ'", "KPVMB.MB019 desc", 2},
        {"", "KPVMB.MB003 asc, KPVMB.MB019 desc", 4},
        {"KPVMB.MB001 = '5A'", "", -1},
    };
    for (const ColourPagingCase& c : cases) {
        SCOPED_TRACE(std::string(c.condition) + " / " + c.order);
        const QStringList expected = colourRows(openProvider(loggedIn(), "pvdColor", c.condition, c.order));
        auto server = loggedIn();
        openProvider(server, "pvdColor", c.condition, c.order, c.packetSize);  // the screen now wants colours

        DataPacket main = openProvider(server, "pvdMain", c.condition, c.order, c.packetSize);
        DataPacket colours = openProvider(server, "pvdColor", c.condition, c.order, c.packetSize);
        QStringList paged = colourRows(colours);
        EXPECT_EQ(column(colours, "MB002"), column(main, "MB002"));
        while (!main.endOfData) {
            EXPECT_FALSE(colours.endOfData);
            main = nextPacket(server, "pvdMain", c.packetSize);
            colours = nextPacket(server, "pvdColor", c.packetSize);
            EXPECT_EQ(column(colours, "MB002"), column(main, "MB002"));
            paged << colourRows(colours);
        }
        EXPECT_TRUE(colours.endOfData);
        EXPECT_EQ(paged, expected);

        // Colour packets the main rows did not bring: asked for another
        // count, or beyond the main rows.
        if (c.packetSize < 0) continue;
        openProvider(server, "pvdMain", c.condition, c.order, c.packetSize);
        EXPECT_EQ(colourRows(openProvider(server, "pvdColor", c.condition, c.order, c.packetSize + 1)),
                  expected.mid(0, c.packetSize + 1));
        openProvider(server, "pvdMain", c.condition, c.order, c.packetSize);
        paged = colourRows(openProvider(server, "pvdColor", c.condition, c.order, c.packetSize));
        do {
            colours = nextPacket(server, "pvdColor", c.packetSize);
            paged << colourRows(colours);
        } while (!colours.endOfData);
        EXPECT_EQ(paged, expected);
    }
}

// The colours computed with the main rows describe those rows as they were
// read; once anything else ran in the session (a change may have been
// applied), the colours are read again.
TEST_P(Providers, ColoursOfTheMainRowsAreReadAgainAfterAnyOtherCall)
{
    auto server = loggedIn();
    openProvider(server, "pvdColor", "");
    const auto setCredit = [&](const char* account) {
        direct().runAffected("UPDATE \"KPVMB\" SET \"MB012\" = ? WHERE \"MB002\" = '5101'", {QString(account)});
    };

    openProvider(server, "pvdMain", "");
    setCredit("");
    EXPECT_EQ(colourRows(openProvider(server, "pvdColor", "")).first(), "5101=");

    setCredit("5502");
    openProvider(server, "pvdMain", "");
    call(server, "Whatis", {"TODAY"});
    setCredit("");
    EXPECT_EQ(colourRows(openProvider(server, "pvdColor", "")).first(), "5101=colorx=255;bold=Y;msg=无贷方科目");
}

// Neighbouring rows share most of their texts: a value equal to the one in
// the row before is that one, not a copy, and nothing else is made equal.
TEST_P(Providers, EqualTextsOfNeighbouringRowsAreSharedAndOthersKeptApart)
{
    auto server = loggedIn();
    const DataPacket packet = openProvider(server, "pvdMain", "");
    ASSERT_EQ(packet.rows.size(), 4);
    const auto text = [&](int row, const char* field) -> const QString& {
        const QString* value = packet.rows[row][packet.fieldIndex(field)].stringIf();
        if (!value) throw std::runtime_error(std::string(field) + " is not a text");
        return *value;
    };
    // Rows 1 and 2: 5102 and 5201, the same company, different codes.
    EXPECT_TRUE(text(2, "COMPANY").isSharedWith(text(1, "COMPANY")));
    EXPECT_EQ(text(2, "COMPANY"), QString("DEMO"));
    EXPECT_NE(text(2, "MB002"), text(1, "MB002"));
    // A NULL (no account to name) after a NULL, and after a name, stays NULL;
    // an empty text stays an empty text.
    const int credit = packet.fieldIndex("MB007C");
    EXPECT_TRUE(packet.rows[1][credit].isNull());
    EXPECT_TRUE(packet.rows[3][credit].isNull());
    EXPECT_TRUE(text(1, "MB007").isEmpty() && text(3, "MB007").isEmpty());
    EXPECT_FALSE(text(3, "MB007").isNull());
    EXPECT_FALSE(text(2, "MB007").isEmpty());
}

// A provider's columns are encoded once: its packets carry that one list
// while the columns stay the same, whatever the condition; colour packets
// computed with the main rows carry the colour provider's own columns.
TEST_P(Providers, PacketsOfTheSameColumnsCarryOneEncodedList)
{
    addSettings(5);
    auto server = loggedIn();
    const auto sameList = [](const DataPacket& a, const DataPacket& b) {
        return a.encodedFields.isArray() && &a.encodedFields.toArray() == &b.encodedFields.toArray();
    };
    const DataPacket first = openProvider(server, "pvdMain", "", "", 2);
    const DataPacket next = nextPacket(server, "pvdMain", 2);
    const DataPacket filtered = openProvider(server, "pvdMain", "KPVMB.MB001 = 'ZZ'", "", 2);
    EXPECT_TRUE(sameList(first, next));
    EXPECT_TRUE(sameList(first, filtered));
    EXPECT_EQ(filtered.rows.size(), 2);
    const DataPacket sorted = openProvider(server, "pvdMain", "", "KPVMB.MB019 desc", 2);
    EXPECT_EQ(sorted.fields, first.fields);

    const DataPacket ownColours = openProvider(loggedIn(), "pvdColor", "", "", 2);
    openProvider(server, "pvdColor", "", "", 2);  // the screen now wants colours
    openProvider(server, "pvdMain", "", "", 2);
    const DataPacket colours = openProvider(server, "pvdColor", "", "", 2);
    nextPacket(server, "pvdMain", 2);
    const DataPacket nextColours = nextPacket(server, "pvdColor", 2);
    EXPECT_EQ(colours.fields, ownColours.fields);
    EXPECT_TRUE(sameList(colours, nextColours));
    EXPECT_FALSE(sameList(colours, first));
}

TEST_P(Providers, UnknownProvidersAndRequestsBeforeLoginAreRefused)
{
    auto server = newServer();
    EXPECT_THROW(openProvider(server, "pvdMain", ""), DispatchError);
    call(server, "Connect", {loginArray("ADMIN")});
    EXPECT_THROW(openProvider(server, "pvdNothing", ""), DispatchError);
    const Variant names = call(server, "AS_GetProviderNames");
    EXPECT_EQ(names.toArray().toList(), VariantList({"pvdMain", "pvdConSave", "pvdColor"}));
}

INSTANTIATE_TEST_SUITE_P(Backends, Providers, ::testing::Values(Backend::SQLite, Backend::PostgreSQL), backendName);

}  // namespace
