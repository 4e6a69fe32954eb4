#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/MainThread.h"

// Before the engine marks its thread (a host's start-up), no thread is main:
// what any thread hands over, the first to call in among them, waits for the
// first frame instead of running where it was called. Each test runs in a
// process of its own, so nothing has been marked here yet.
TEST(MainThread, NoThreadIsMainUntilOneIsMarked) {
    std::vector<std::string> ran;
    std::thread host([&] {
        EXPECT_FALSE(engine::isMainThread());
        engine::runOnMainThread([&] { ran.push_back("from the host"); });
    });
    host.join();
    EXPECT_FALSE(engine::isMainThread());
    engine::runOnMainThread([&] { ran.push_back("from here"); });
    EXPECT_TRUE(ran.empty());

    engine::markMainThread();
    EXPECT_TRUE(engine::isMainThread());
    EXPECT_EQ(engine::drainMainThreadQueue(), 2u);
    EXPECT_EQ(ran, (std::vector<std::string>{"from the host", "from here"}));
    engine::runOnMainThread([&] { ran.push_back("at once"); });
    EXPECT_EQ(ran.back(), "at once");
}

// The director marks the main thread again whenever animation restarts,
// while HTTP workers may be queueing completions and logging; neither side
// may race the other (run under -fsanitize=thread to see a race).
TEST(MainThread, RemarkingAndLevelChangesDoNotRaceWorkers) {
    engine::markMainThread();
    engine::setLogSink([](engine::LogLevel, const std::string&) {});
    constexpr int kQueued = 2000;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (int i = 0; i < kQueued; ++i) {
            engine::runOnMainThread([] {});
            engine::logDebug("worker %d", i);
        }
        done = true;
    });
    size_t ran = 0;
    while (!done) {
        engine::markMainThread();
        engine::setMinLogLevel(engine::LogLevel::Info);
        ran += engine::drainMainThreadQueue();
    }
    worker.join();
    ran += engine::drainMainThreadQueue();
    engine::setLogSink(nullptr);
    EXPECT_EQ(ran, static_cast<size_t>(kQueued));
    EXPECT_TRUE(engine::isMainThread());
}
