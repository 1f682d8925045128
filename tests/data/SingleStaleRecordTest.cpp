// Saving a setting that another login saved or deleted since it was read:
// two single-table data modules on one application server, the user's
// decisions given by a resolver as the screen's dialog would give them.

#include "DataModuleFixture.h"

#include "data/SingleCD.h"
#include "platform/core/Component.h"

using namespace datatest;
using qx::MergeSide;

namespace {

// Lets the expectations compare and print plain std::string values.
std::string s(const QString& text)
{
    return text.toStdString();
}

// The user's decisions, in the order they are asked for.
struct ScriptedResolver : TStaleRecordResolver {
    // Returns one side per conflicting field, in the order of the record's conflicts; unset or
    // nullopt means the user gave up.
    std::function<std::optional<QList<MergeSide>>(const TStaleRecord&)> conflicts;
    // The answer to every deleted-record question; Keep leaves the save failed and the change in
    // place.
    TDeletedRecordChoice deleted = TDeletedRecordChoice::Keep;
    // Each record asked about, by either question, in order.
    QList<TStaleRecord> asked;

    std::optional<QList<MergeSide>> ResolveConflicts(const TStaleRecord& record) override
    {
        asked << record;
        return conflicts ? conflicts(record) : std::nullopt;
    }
    TDeletedRecordChoice AskDeletedRecord(const TStaleRecord& record) override
    {
        asked << record;
        return deleted;
    }
};

// The form: its error boxes, and a resolver only when it is on screen.
struct StaleHost : TestHost, TSingleModuleHost {
    QStringList errorBoxes;
    ScriptedResolver resolver;
    bool onScreen = true;
    void ShowErrorBox(const QString& text) override { errorBoxes << text; }
    // Off screen the module gets no resolver and reports the refusal in an error box instead.
    TStaleRecordResolver* StaleRecordResolver() override { return onScreen ? &resolver : nullptr; }
};

class TdmStaleSingle : public TdmSingle {
public:
    explicit TdmStaleSingle(QObject* owner) : TdmSingle(owner) { cdsMain->setProviderName("pvdMain"); }
};

// One login with a single-table data module, its browse set open.
struct Login {
    explicit Login(const QString& user) : services(user)
    {
        dm = new TdmStaleSingle(&form);
        dm->SetServices(&services);
        dm->SetHost(&host);
        dm->SetSingleHost(&host);
        // Connects in the constructor; the fixture asserts the result in SetUp.
        connected = dm->ConnectServer();
        dm->SetDateFormat(1, "/");
    }
    ~Login() { qx::freeComponent(dm); }
    // Changes fields of the setting of a document type and saves.
    bool save(const QString& type, const QList<QPair<const char*, QString>>& values)
    {
        change(type, values);
        return dm->ApplyDataSet(dm->cdsMain);
    }
    void change(const QString& type, const QList<QPair<const char*, QString>>& values)
    {
        qx::ClientDataSet& main = *dm->cdsMain;
        if (!main.locate("MB002", Variant(type))) ADD_FAILURE() << s(type) << " is not in the browse set";
        main.edit();
        // Stamped before the values are set; the stored MODIFIER is checked later as this login's
        // user.
        dm->StampAuditFields(&main);
        for (const auto& [field, value] : values) main.fieldByName(QLatin1String(field))->setAsString(value);
        // Posts locally only; ApplyDataSet sends it to the server.
        main.post();
    }
    QString field(const char* name) const { return dm->cdsMain->fieldByName(QLatin1String(name))->asString(); }

    QObject form;
    FakeServices services;
    StaleHost host;
    TdmStaleSingle* dm = nullptr;
    bool connected = false;
};

// A fresh demo database that the logins made after it connect to.
struct ServedDatabase : DemoDatabase {
    // Registering in the constructor means logins declared after it can connect in theirs.
    ServedDatabase() { registerServer(); }
};

class StaleSave : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(mine.connected && theirs.connected); }
    // The clerk saves a note on 5201, then this user changes the note too.
    void bothChangeTheNote(const QString& theirNote = "their note")
    {
        ASSERT_TRUE(theirs.save("5201", {{"MB019", theirNote}}));
        mine.change("5201", {{"MB019", "my note"}});
    }
    // This user's change is still there to be saved.
    void expectMyChangeKept()
    {
        EXPECT_EQ(mine.dm->cdsMain->changeCount(), 1);
        EXPECT_EQ(s(mine.field("MB019")), "my note");
    }
    QString stored(const char* column, const QString& type = "5201")
    {
        // Trimmed, so padded stored values compare with plain text.
        return db.direct()
            .selectValue(QStringLiteral("SELECT \"%1\" FROM \"KPVMB\" WHERE \"MB002\" = ?").arg(column), {type})
            .toString()
            .trimmed();
    }

    // Declared before the logins, so the server is registered before they connect.
    ServedDatabase db;
    // 5201 is the clerk's own setting: both may change it.
    Login mine{"ADMIN"};
    Login theirs{"CLERK"};
};

TEST_F(StaleSave, ChangesOfOtherFieldsMergeWithoutAQuestion)
{
    ASSERT_TRUE(theirs.save("5201", {{"MB019", "their note"}}));
    // The two logins changed different fields, so the save merges with no question and no error
    // box.
    ASSERT_TRUE(mine.save("5201", {{"MB022", "23"}}));
    EXPECT_TRUE(mine.host.resolver.asked.isEmpty());
    EXPECT_TRUE(mine.host.errorBoxes.isEmpty()) << s(mine.host.errorBoxes.join('\n'));
    EXPECT_EQ(s(stored("MB019")), "their note");
    EXPECT_EQ(s(stored("MB022")), "23");
    EXPECT_EQ(mine.dm->cdsMain->changeCount(), 0);
    EXPECT_EQ(s(mine.field("MB019")), "their note");
    // The record now is the server's, its counter included: the next change
    // is no stale one.
    EXPECT_EQ(s(mine.field("FLAG")), s(stored("FLAG")));
    // Off screen any stale refusal would fail the save, so success shows the merged record is
    // current.
    mine.host.onScreen = false;
    ASSERT_TRUE(mine.save("5201", {{"MB018", "4"}})) << s(mine.host.errorBoxes.join('\n'));
    EXPECT_EQ(s(stored("MB018")), "4");
    EXPECT_EQ(s(stored("MB019")), "their note");
}

TEST_F(StaleSave, ConflictsGoToTheUserWithBothValuesAndWhoSavedFirst)
{
    struct Case {
        const char* name;
        std::optional<QList<MergeSide>> sides;
        const char* note;     // MB019 stored afterwards
        const char* sources;  // MB022 stored afterwards
    };
    const Case cases[] = {
        {"mine", QList<MergeSide>{MergeSide::Mine, MergeSide::Mine}, "my note", "23"},
        {"theirs", QList<MergeSide>{MergeSide::Theirs, MergeSide::Theirs}, "their note", "12"},
        {"per field", QList<MergeSide>{MergeSide::Theirs, MergeSide::Mine}, "their note", "23"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own database and logins, so the saves of one case do not reach the
        // next.
        ServedDatabase fresh;
        Login me("ADMIN"), clerk("CLERK");
        ASSERT_TRUE(clerk.save("5201", {{"MB019", "their note"}, {"MB022", "12"}}));
        // MB018 is changed by this login alone, so it never becomes a conflict.
        me.change("5201", {{"MB019", "my note"}, {"MB022", "23"}, {"MB018", "4"}});
        me.host.resolver.conflicts = [&](const TStaleRecord&) { return c.sides; };
        ASSERT_TRUE(me.dm->ApplyDataSet(me.dm->cdsMain));

        ASSERT_EQ(me.host.resolver.asked.size(), 1);
        const TStaleRecord& asked = me.host.resolver.asked[0];
        EXPECT_EQ(s(asked.modifier), "CLERK");
        EXPECT_FALSE(asked.modifiedAt.isEmpty());
        EXPECT_TRUE(asked.key.contains("5201")) << s(asked.key);
        ASSERT_EQ(asked.conflicts.size(), 2);
        // Conflicts come MB019 first, then MB022, with the values both read; the "per field" sides
        // Theirs, Mine store "their note" and "23".
        EXPECT_EQ(s(asked.conflicts[0].original), "领料分录");
        EXPECT_EQ(s(asked.conflicts[0].theirs), "their note");
        EXPECT_EQ(s(asked.conflicts[0].mine), "my note");
        EXPECT_EQ(s(asked.conflicts[1].original), "14");

        auto value = [&](const char* column) {
            return s(
                fresh.direct()
                    .selectValue(QStringLiteral("SELECT \"%1\" FROM \"KPVMB\" WHERE \"MB002\" = '5201'").arg(column))
                    .toString()
                    .trimmed());
        };
        EXPECT_EQ(value("MB019"), c.note);
        EXPECT_EQ(value("MB022"), c.sources);
        EXPECT_EQ(value("MB018"), "4");  // mine alone: no question asked
        // The save stamps this login's user, whichever sides were chosen.
        EXPECT_EQ(value("MODIFIER"), "ADMIN");
    }
}

TEST_F(StaleSave, AGivenUpDecisionKeepsTheChangeAndStoresNothing)
{
    bothChangeTheNote();
    // No conflicts function gives nullopt, so the save is given up.
    EXPECT_FALSE(mine.dm->ApplyDataSet(mine.dm->cdsMain));
    EXPECT_EQ(mine.host.resolver.asked.size(), 1);
    EXPECT_EQ(s(stored("MB019")), "their note");
    expectMyChangeKept();
}

TEST_F(StaleSave, ASaveInBetweenIsMergedAgain)
{
    bothChangeTheNote();
    // While the user decides, the clerk saves once more.
    mine.host.resolver.conflicts = [&](const TStaleRecord&) -> std::optional<QList<MergeSide>> {
        EXPECT_TRUE(theirs.save("5201", {{"MB022", "12"}}));
        return QList<MergeSide>{MergeSide::Mine};
    };
    ASSERT_TRUE(mine.dm->ApplyDataSet(mine.dm->cdsMain));
    EXPECT_EQ(mine.host.resolver.asked.size(), 1);  // the second merge had no conflict
    EXPECT_EQ(s(stored("MB019")), "my note");
    EXPECT_EQ(s(stored("MB022")), "12");
}

TEST_F(StaleSave, MergingAgainAndAgainStopsAtTheBoundAndLosesNothing)
{
    // Two rounds at most; each answer provokes another clerk save, so each round conflicts again
    // and the second ends the save.
    mine.dm->SetMaxApplyRounds(2);
    bothChangeTheNote("their note 0");
    int round = 0;
    mine.host.resolver.conflicts = [&](const TStaleRecord&) -> std::optional<QList<MergeSide>> {
        EXPECT_TRUE(theirs.save("5201", {{"MB019", QStringLiteral("their note %1").arg(++round)}}));
        return QList<MergeSide>{MergeSide::Mine};
    };
    EXPECT_FALSE(mine.dm->ApplyDataSet(mine.dm->cdsMain));
    EXPECT_EQ(mine.host.resolver.asked.size(), 2);
    EXPECT_EQ(s(stored("MB019")), "their note 2");
    expectMyChangeKept();
}

TEST_F(StaleSave, ARecordTheOtherDeletedIsAddedAgainDroppedOrKept)
{
    struct Case {
        const char* name;
        TDeletedRecordChoice choice;
        bool saved;
        bool stored;       // the setting is on the server afterwards
        bool inBrowseSet;  // and in the user's list
    };
    const Case cases[] = {
        {"add again", TDeletedRecordChoice::AddAgain, true, true, true},
        {"drop", TDeletedRecordChoice::Drop, true, false, false},
        {"keep", TDeletedRecordChoice::Keep, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServedDatabase fresh;
        // Both logins are ADMIN; the other one deletes 5101 before this one saves its change.
        Login me("ADMIN"), other("ADMIN");
        ASSERT_TRUE(other.dm->cdsMain->locate("MB002", Variant("5101")));
        other.dm->cdsMain->deleteRecord();
        ASSERT_TRUE(other.dm->ApplyDataSet(other.dm->cdsMain));
        me.change("5101", {{"MB019", "my note"}});
        me.host.resolver.deleted = c.choice;
        // AddAgain stores the record again with this note, Drop saves by dropping it from the
        // browse set, and Keep fails with the change kept.
        EXPECT_EQ(me.dm->ApplyDataSet(me.dm->cdsMain), c.saved);
        ASSERT_EQ(me.host.resolver.asked.size(), 1);
        EXPECT_TRUE(me.host.resolver.asked[0].key.contains("5101")) << s(me.host.resolver.asked[0].key);
        const QList<QVariantList> rows =
            fresh.direct().selectRows("SELECT \"MB019\", \"FLAG\" FROM \"KPVMB\" WHERE \"MB002\" = '5101'");
        ASSERT_EQ(rows.size(), c.stored ? 1 : 0);
        if (c.stored) {
            EXPECT_EQ(s(rows[0][0].toString().trimmed()), "my note");
        }
        EXPECT_EQ(me.dm->cdsMain->locate("MB002", Variant("5101")), c.inBrowseSet);
        if (c.inBrowseSet) {
            EXPECT_EQ(s(me.field("MB019")), "my note");
        }
        EXPECT_EQ(me.dm->cdsMain->changeCount(), c.saved ? 0 : 1);
    }
}

TEST_F(StaleSave, OffScreenTheRefusalIsToldAndNothingChanges)
{
    // Without a resolver the stale save cannot be decided.
    mine.host.onScreen = false;
    ASSERT_TRUE(theirs.save("5201", {{"MB019", "their note"}}));
    EXPECT_FALSE(mine.save("5201", {{"MB022", "23"}}));
    ASSERT_EQ(mine.host.errorBoxes.size(), 1);
    const QString message = mine.host.errorBoxes[0];
    EXPECT_TRUE(message.contains("5201")) << s(message);
    EXPECT_TRUE(message.contains("CLERK")) << s(message);
    EXPECT_TRUE(message.contains("没有保存")) << s(message);
    EXPECT_EQ(s(stored("MB019")), "their note");
    // The server keeps the value both read, "14".
    EXPECT_EQ(s(stored("MB022")), "14");
    EXPECT_EQ(mine.dm->cdsMain->changeCount(), 1);
    EXPECT_EQ(s(mine.field("MB022")), "23");
    // The record still holds the value it read, not the clerk's note: a refused save merges
    // nothing in.
    EXPECT_EQ(s(mine.field("MB019")), "领料分录");
}

}  // namespace
