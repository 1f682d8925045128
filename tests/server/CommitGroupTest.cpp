// Writes of one SQLite file queued while a group of them runs form the next
// group: one transaction on the connection of the first of them, each write
// in a savepoint of its own, so that a failing one undoes only itself, each
// answered only once the transaction is committed. A queued write whose
// client left or that waited too long leaves the queue; the leading write's
// client leaving stops no other write.

#include "ServerTestSupport.h"

#include "core/StatementCancel.h"
#include "core/WriteGate.h"

#include <QSqlDriver>
#include <QThread>

#include <sqlite3.h>

#include <array>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

using namespace qx::server;
using namespace qx::server::test;
using namespace std::chrono_literals;

namespace {

constexpr int kLongWaitMs = 10000;
const std::atomic_bool kNotCancelled{false};

// A write that stores note `id` in a transaction of its own.
void storeNote(Database& writer, int id)
{
    writer.begin();
    writer.runAffected("INSERT INTO NOTES (ID) VALUES (?)", {id});
    writer.commit();
}

class CommitGroupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_database = TestDatabase::createEmpty(Backend::SQLite);
        m_database->direct().runAffected("CREATE TABLE NOTES (ID INTEGER PRIMARY KEY)");
        m_gate = WriteGate::forFile(m_database->settings().databaseName);
        ASSERT_NE(m_gate, nullptr);
    }
    void TearDown() override
    {
        releaseHeldGroup();
        joinAll();
    }
    void joinAll()
    {
        for (std::thread& t : m_threads) t.join();
        m_threads.clear();
    }

    // A write that holds its group open until the test lets it go; returns
    // once it runs, so that the writes started after it queue behind it.
    void startHeldGroup(int id)
    {
        std::promise<void> inside;
        std::future<void> running = inside.get_future();
        m_threads.emplace_back([this, id, inside = std::move(inside)]() mutable {
            Database own(m_database->settings());
            m_threadOf[size_t(id)] = QThread::currentThread();
            try {
                own.runGroupedWrite([&](Database& writer) {
                    storeNote(writer, id);
                    inside.set_value();
                    m_released.wait();
                });
            } catch (const std::exception& e) {
                m_heldError = e.what();
            }
        });
        running.wait();
    }
    // A write that runs `work` as its own connection's write, queued behind
    // the writes started before it; its answer (empty, or the error's text)
    // whether its note was stored when it was answered and the thread it ran
    // on come in `answer`.
    struct Answer {
        std::string error;
        bool storedWhenAnswered = false;
        QThread* ranOn = nullptr;
    };
    std::future<Answer> startWrite(int id, const std::function<void(Database&)>& work,
                                   const std::atomic_bool& cancelled = kNotCancelled, int waitMs = kLongWaitMs)
    {
        auto answer = std::make_shared<std::promise<Answer>>();
        std::future<Answer> result = answer->get_future();
        const int queuedBefore = m_gate->group().waiting();
        m_threads.emplace_back([this, id, work, answer, &cancelled, waitMs] {
            Database own(m_database->settings());
            m_threadOf[size_t(id)] = QThread::currentThread();
            Answer a;
            try {
                runWrite(own, work, cancelled, waitMs, a);
            } catch (const std::exception& e) {
                a.error = e.what();
            }
            a.storedWhenAnswered = noteStored(id);
            answer->set_value(a);
        });
        waitUntilQueued(queuedBefore + 1);
        return result;
    }
    void runWrite(Database& own, const std::function<void(Database&)>& work, const std::atomic_bool& cancelled,
                  int waitMs, Answer& a)
    {
        // Through the group itself where the test sets the wait or the client's leaving.
        auto body = [&](Database& writer) {
            a.ranOn = QThread::currentThread();
            work(writer);
        };
        if (&cancelled == &kNotCancelled && waitMs == kLongWaitMs)
            own.runGroupedWrite(body);
        else
            m_gate->group().run(own, body, waitMs, cancelled);
    }
    void waitUntilQueued(int writes)
    {
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (m_gate->group().waiting() < writes && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(1ms);
        ASSERT_EQ(m_gate->group().waiting(), writes);
    }
    void releaseHeldGroup()
    {
        if (!m_releasedOnce.exchange(true)) m_release.set_value();
    }
    // Read on a connection of its own: only what is committed.
    bool noteStored(int id)
    {
        Database reader(m_database->settings());
        return reader.selectValue("SELECT COUNT(*) FROM NOTES WHERE ID = ?", {id}).toInt() == 1;
    }

    std::unique_ptr<TestDatabase> m_database;
    std::shared_ptr<WriteGate> m_gate;
    std::promise<void> m_release;
    std::shared_future<void> m_released = m_release.get_future().share();
    std::atomic_bool m_releasedOnce{false};
    std::array<std::atomic<QThread*>, 8> m_threadOf{};  // by note
    std::string m_heldError;                            // read once the held write's thread ended
    std::vector<std::thread> m_threads;
};

TEST_F(CommitGroupTest, WritesQueuedMeanwhileRunOnTheConnectionOfTheFirstAndAreAnsweredOnceCommitted)
{
    startHeldGroup(1);
    std::vector<std::future<Answer>> answers;
    for (int id = 2; id <= 4; ++id) answers.push_back(startWrite(id, [id](Database& w) { storeNote(w, id); }));
    EXPECT_FALSE(noteStored(1));
    releaseHeldGroup();
    for (std::future<Answer>& answer : answers) {
        const Answer a = answer.get();
        EXPECT_EQ(a.error, "");
        EXPECT_EQ(a.ranOn, m_threadOf[2].load());
        EXPECT_TRUE(a.storedWhenAnswered);
    }
    EXPECT_TRUE(noteStored(1));
    EXPECT_EQ(m_gate->group().waiting(), 0);
}

TEST_F(CommitGroupTest, AFailingWriteUndoesOnlyItself)
{
    startHeldGroup(1);
    auto before = startWrite(2, [](Database& w) { storeNote(w, 2); });
    // Raises after writing, its transaction still open.
    auto raising = startWrite(3, [](Database& w) {
        w.begin();
        w.runAffected("INSERT INTO NOTES (ID) VALUES (3)");
        throw std::runtime_error("refused");
    });
    // Rolls its own transaction back and answers.
    auto rolledBack = startWrite(4, [](Database& w) {
        w.begin();
        w.runAffected("INSERT INTO NOTES (ID) VALUES (4)");
        w.rollback();
    });
    // A key stored earlier in the same group.
    auto duplicate = startWrite(5, [](Database& w) { storeNote(w, 2); });
    auto after = startWrite(6, [](Database& w) { storeNote(w, 6); });
    releaseHeldGroup();

    EXPECT_EQ(before.get().error, "");
    EXPECT_EQ(raising.get().error, "refused");
    EXPECT_EQ(rolledBack.get().error, "");
    EXPECT_NE(duplicate.get().error, "");
    EXPECT_EQ(after.get().error, "");
    for (const auto& [id, kept] :
         std::vector<std::pair<int, bool>>{{1, true}, {2, true}, {3, false}, {4, false}, {6, true}})
        EXPECT_EQ(noteStored(id), kept) << "note " << id;
}

TEST_F(CommitGroupTest, WhenTheSharedTransactionIsLostTheWritesInItAreToldAndTheRestGoOn)
{
    startHeldGroup(1);
    auto before = startWrite(2, [](Database& w) { storeNote(w, 2); });
    // As SQLite does after some failures (an interrupted change, a full disk).
    auto ending = startWrite(3, [](Database& w) { w.runAffected("ROLLBACK"); });
    auto after = startWrite(4, [](Database& w) { storeNote(w, 4); });
    releaseHeldGroup();

    const Answer lost = before.get();
    EXPECT_NE(lost.error, "");
    EXPECT_FALSE(lost.storedWhenAnswered);
    EXPECT_NE(ending.get().error, "");
    const Answer last = after.get();
    EXPECT_EQ(last.error, "");
    EXPECT_TRUE(last.storedWhenAnswered);
    joinAll();
    EXPECT_EQ(m_heldError, "");  // a group of its own, committed before
    EXPECT_TRUE(noteStored(1));
}

TEST_F(CommitGroupTest, AQueuedWriteWhoseClientLeftOrThatWaitedTooLongLeavesTheQueue)
{
    startHeldGroup(1);
    std::atomic_bool clientLeft{false};
    auto abandoned = startWrite(
        2, [](Database& w) { storeNote(w, 2); }, clientLeft);
    clientLeft = true;
    const Answer stopped = abandoned.get();
    EXPECT_NE(stopped.error.find("client left"), std::string::npos) << stopped.error;

    auto impatient = startWrite(
        3, [](Database& w) { storeNote(w, 3); }, kNotCancelled, 50);
    EXPECT_NE(impatient.get().error.find("busy"), std::string::npos);
    EXPECT_EQ(m_gate->group().waiting(), 0);

    auto next = startWrite(4, [](Database& w) { storeNote(w, 4); });
    releaseHeldGroup();
    EXPECT_EQ(next.get().error, "");
    EXPECT_FALSE(noteStored(2));
    EXPECT_FALSE(noteStored(3));
    EXPECT_TRUE(noteStored(1));
}

// A statement of the test that waits, while it runs, until the test says.
struct HeldStatement {
    std::promise<void> running;
    std::shared_future<void> goOn;
};

void holdStatement(sqlite3_context* context, int, sqlite3_value**)
{
    auto* held = static_cast<HeldStatement*>(sqlite3_user_data(context));
    held->running.set_value();
    held->goOn.wait();
    sqlite3_result_int(context, 0);
}

TEST_F(CommitGroupTest, TheClientOfTheFirstWriteLeavingStopsNoOtherWriteOfItsGroup)
{
    startHeldGroup(1);
    auto first = startWrite(2, [](Database& w) { storeNote(w, 2); });
    std::promise<void> cancelled;
    HeldStatement held{{}, cancelled.get_future().share()};
    std::future<void> running = held.running.get_future();
    auto other = startWrite(3, [&held](Database& w) {
        const QVariant handle = w.connection().driver()->handle();
        sqlite3* sqlite = *static_cast<sqlite3* const*>(handle.constData());
        sqlite3_create_function(sqlite, "HELD", 0, SQLITE_UTF8, &held, &holdStatement, nullptr, nullptr);
        w.begin();
        // Long enough after the hold for an interrupt to be noticed.
        w.runAffected(
            "WITH RECURSIVE C(N) AS (SELECT HELD() UNION ALL SELECT N + 1 FROM C WHERE N < 5000) "
            "INSERT INTO NOTES (ID) SELECT 3 FROM C WHERE N = 5000");
        w.commit();
    });
    releaseHeldGroup();
    running.wait();
    cancelStatementsOf(m_threadOf[2]);  // while the other write's statement runs on the first one's connection
    cancelled.set_value();
    const Answer a = other.get();
    EXPECT_EQ(a.error, "");
    EXPECT_EQ(a.ranOn, m_threadOf[2].load());
    EXPECT_EQ(first.get().error, "");
    for (int id : {1, 2, 3}) EXPECT_TRUE(noteStored(id)) << "note " << id;
}

}  // namespace
