// The cast crew: every worker number runs once per round, on as many
// workers as asked, also when the crew has grown more threads than a round
// needs; a round returns only when the crew threads in it have finished,
// also when they take longer than the caller's spin.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "render/CastCrew.h"

namespace {

struct Calls {
    std::mutex mutex;
    std::vector<std::pair<int, int>> seen;  // (worker, workers)
};

void note(void* context, int worker, int workers) {
    auto& calls = *static_cast<Calls*>(context);
    std::lock_guard<std::mutex> lock(calls.mutex);
    calls.seen.emplace_back(worker, workers);
}

}  // namespace

TEST(CastCrew, RunsEachWorkerOnceWithFewerWorkersThanThreads) {
    CastCrew crew;
    for (int workers : {3, 2, 1, 4, 2, 3, 1}) {
        Calls calls;
        crew.run(note, &calls, workers);
        std::sort(calls.seen.begin(), calls.seen.end());
        std::vector<std::pair<int, int>> expected;
        for (int w = 0; w < workers; ++w) expected.emplace_back(w, workers);
        EXPECT_EQ(calls.seen, expected) << workers << " workers";
    }
    EXPECT_EQ(crew.threadCount(), 3);  // grown to the most asked for, less the caller
}

namespace {

// Items taken from a common queue; worker 0 alone would take them all.
struct Queue {
    static constexpr int items = 5000;
    std::atomic<int> next{0};
    std::atomic<int> taken[items] = {};
};

void takeAll(void* context, int, int) {
    auto& queue = *static_cast<Queue*>(context);
    for (int i; (i = queue.next.fetch_add(1)) < Queue::items;) queue.taken[i].fetch_add(1);
}

}  // namespace

TEST(CastCrew, SharedRoundsDoAllTheWorkOnceWhoeverJoins) {
    CastCrew crew;
    for (int workers : {2, 3, 2, 1, 3}) {
        auto queue = std::make_unique<Queue>();
        crew.share(takeAll, queue.get(), workers);
        int once = 0;
        for (const auto& t : queue->taken) once += t.load() == 1;
        EXPECT_EQ(once, Queue::items) << workers << " workers";
    }
    // Ordinary rounds still run every worker after shared ones.
    Calls calls;
    crew.run(note, &calls, 3);
    EXPECT_EQ(calls.seen.size(), 3u);
}

namespace {

// Worker 0 returns at once, once worker 1 has started; worker 1 works on
// well past the caller's spin before it marks its part done.
struct SlowHelper {
    std::atomic<bool> started{false}, done{false};
};

void finishLate(void* context, int worker, int) {
    auto& slow = *static_cast<SlowHelper*>(context);
    if (worker == 0) {
        while (!slow.started.load()) std::this_thread::yield();
        return;
    }
    slow.started.store(true);
    std::this_thread::sleep_for(CastCrew::spinLimit * 20);
    slow.done.store(true);
}

}  // namespace

TEST(CastCrew, RoundsWaitForCrewThreadsThatOutlastTheSpin) {
    CastCrew crew;
    for (bool shared : {false, true, false, true}) {
        SlowHelper slow;
        if (shared) crew.share(finishLate, &slow, 2);
        else crew.run(finishLate, &slow, 2);
        EXPECT_TRUE(slow.done.load()) << (shared ? "shared" : "ordinary") << " round";
    }
}
