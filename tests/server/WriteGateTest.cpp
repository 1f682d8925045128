// Writers of one SQLite file in one process take turns at its gate in the
// order they came, instead of retrying in SQLite's sleeps; a writer that
// gives up or whose client left drops out of the queue without stopping it.

#include "ServerTestSupport.h"

#include "core/WriteGate.h"

#include <QDir>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

using namespace qx::server;
using namespace qx::server::test;
using namespace std::chrono_literals;

namespace {

const std::atomic_bool kNotCancelled{false};
constexpr int kLongWaitMs = 10000;

void waitUntilQueued(const WriteGate& gate, int writers)
{
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (gate.waiting() < writers && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(1ms);
    ASSERT_EQ(gate.waiting(), writers);
}

TEST(WriteGate, WritersEnterOneAtATimeInTheOrderTheyCame)
{
    QTemporaryDir dir;
    const auto gate = WriteGate::forFile(dir.filePath("orders.sqlite"));
    ASSERT_TRUE(gate->enter(kLongWaitMs, kNotCancelled));
    std::mutex mutex;
    std::vector<int> order;
    int inside = 0, mostInside = 0;
    std::vector<std::thread> writers;
    for (int w = 0; w < 5; ++w) {
        writers.emplace_back([&, w] {
            ASSERT_TRUE(gate->enter(kLongWaitMs, kNotCancelled));
            {
                std::lock_guard lock(mutex);
                order.push_back(w);
                mostInside = std::max(mostInside, ++inside);
            }
            std::this_thread::sleep_for(2ms);
            {
                std::lock_guard lock(mutex);
                --inside;
            }
            gate->leave();
        });
        waitUntilQueued(*gate, w + 1);
    }
    gate->leave();
    for (std::thread& t : writers) t.join();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(mostInside, 1);
    EXPECT_EQ(gate->waiting(), 0);
}

TEST(WriteGate, AWriterThatGivesUpOrWhoseClientLeftLeavesTheQueueMoving)
{
    QTemporaryDir dir;
    const auto gate = WriteGate::forFile(dir.filePath("give-up.sqlite"));
    ASSERT_TRUE(gate->enter(kLongWaitMs, kNotCancelled));

    bool timedOut = true;
    std::thread impatient([&] { timedOut = !gate->enter(50, kNotCancelled); });
    impatient.join();
    EXPECT_TRUE(timedOut);

    std::atomic_bool clientLeft{false};
    bool stopped = false;
    std::thread abandoned([&] { stopped = !gate->enter(kLongWaitMs, clientLeft); });
    waitUntilQueued(*gate, 1);
    clientLeft = true;
    abandoned.join();
    EXPECT_TRUE(stopped);
    EXPECT_EQ(gate->waiting(), 0);

    // The tickets of both stay behind; the next writer still gets its turn.
    bool entered = false;
    std::thread next([&] {
        entered = gate->enter(kLongWaitMs, kNotCancelled);
        if (entered) gate->leave();
    });
    waitUntilQueued(*gate, 1);
    gate->leave();
    next.join();
    EXPECT_TRUE(entered);
    EXPECT_TRUE(gate->enter(0, kNotCancelled));
    gate->leave();
}

TEST(WriteGate, OneGatePerFileHoweverItsPathIsSpelt)
{
    QTemporaryDir dir;
    QFile(dir.filePath("a.sqlite")).open(QIODevice::WriteOnly);
    QDir(dir.path()).mkdir("sub");
    const auto gate = WriteGate::forFile(dir.filePath("a.sqlite"));
    EXPECT_EQ(WriteGate::forFile(dir.filePath("sub/../a.sqlite")), gate);
    EXPECT_EQ(WriteGate::forFile(dir.filePath("./a.sqlite")), gate);
    EXPECT_NE(WriteGate::forFile(dir.filePath("b.sqlite")), gate);
    EXPECT_EQ(WriteGate::forFile(":memory:"), nullptr);
}

// Two connections of one file writing at once: the second waits for the
// first transaction to end, then sees its row, and nothing fails.
TEST(WriteGate, ASecondConnectionsTransactionWaitsForTheFirst)
{
    auto database = TestDatabase::createEmpty(Backend::SQLite);
    Database& first = database->direct();
    first.runAffected("CREATE TABLE T (N INTEGER)");
    first.begin();
    first.runAffected("INSERT INTO T VALUES (?)", {1});

    std::atomic_bool secondDone{false};
    int seen = -1;
    std::thread writer([&] {
        Database second(database->settings());
        second.begin();
        seen = second.selectValue("SELECT COUNT(*) FROM T").toInt();
        second.runAffected("INSERT INTO T VALUES (?)", {2});
        second.commit();
        secondDone = true;
    });
    const auto gate = WriteGate::forFile(database->settings().databaseName);
    waitUntilQueued(*gate, 1);
    EXPECT_FALSE(secondDone);
    first.commit();
    writer.join();
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(first.selectValue("SELECT COUNT(*) FROM T").toInt(), 2);

    // A rolled back transaction opens the gate as well.
    first.begin();
    first.rollback();
    EXPECT_EQ(gate->waiting(), 0);
    EXPECT_TRUE(gate->enter(0, kNotCancelled));
    gate->leave();
}

}  // namespace
