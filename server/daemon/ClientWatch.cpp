#include "daemon/ClientWatch.h"

#include "core/StatementCancel.h"

#include <poll.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace qx::daemon {

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(50);

struct Watched {
    int descriptor;
    QThread* thread;
    bool cancelled = false;
};

// Lives as long as the process: the watcher thread may outlive main().
// A busy daemon's watcher looks every kPollInterval; it sleeps until woken
// only after an interval without calls, so a call does not pay for waking a
// thread (calls shorter than the interval need no watching anyway).
struct Watcher {
    std::mutex lock;
    std::condition_variable changed;
    std::map<quint64, Watched> watched;
    quint64 nextId = 1;
    bool asleep = false;
    bool calledSinceLastLook = false;

    Watcher()
    {
        std::thread([this] { run(); }).detach();
    }

    [[noreturn]] void run()
    {
        std::unique_lock<std::mutex> guard(lock);
        for (;;) {
            if (watched.empty() && !calledSinceLastLook) {
                asleep = true;
                changed.wait(guard, [this] { return !watched.empty(); });
                asleep = false;
            } else {
                changed.wait_for(guard, kPollInterval);
            }
            calledSinceLastLook = false;
            checkAll();
        }
    }

    // Under the lock, so that a finished call cannot be cancelled afterwards.
    void checkAll()
    {
        std::vector<pollfd> fds;
        std::vector<Watched*> owners;
        for (auto& [id, w] : watched) {
            if (w.cancelled) continue;
            fds.push_back(pollfd{w.descriptor, POLLRDHUP, 0});
            owners.push_back(&w);
        }
        if (fds.empty() || ::poll(fds.data(), fds.size(), 0) <= 0) return;
        for (size_t i = 0; i < fds.size(); ++i) {
            if (!(fds[i].revents & (POLLRDHUP | POLLHUP | POLLERR))) continue;
            owners[i]->cancelled = true;
            qx::server::cancelStatementsOf(owners[i]->thread);
        }
    }
};

Watcher& watcher()
{
    static Watcher* instance = new Watcher;  // never destroyed, see above
    return *instance;
}

}  // namespace

ClientWatch::ClientWatch(qintptr socketDescriptor, QThread* callThread)
{
    Watcher& w = watcher();
    std::lock_guard<std::mutex> guard(w.lock);
    m_id = w.nextId++;
    w.watched.emplace(m_id, Watched{int(socketDescriptor), callThread});
    w.calledSinceLastLook = true;
    if (w.asleep) w.changed.notify_one();
}

ClientWatch::~ClientWatch()
{
    Watcher& w = watcher();
    std::lock_guard<std::mutex> guard(w.lock);
    w.watched.erase(m_id);
}

}  // namespace qx::daemon
