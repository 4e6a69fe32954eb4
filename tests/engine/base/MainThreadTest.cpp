#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/base/Log.h"
#include "engine/base/MainThread.h"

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
